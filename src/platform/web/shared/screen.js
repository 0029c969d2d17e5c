// The program's screen on a page's canvas: its frames (640 x 400 RGBA, as
// the program renders them) drawn unscaled, so that the canvas's pixels
// are the screen's, and the colour of its border.
const veldamorScreen = {
  // Draws each frame it is given on the canvas.
  drawer: function (canvas) {
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.createImageData(canvas.width, canvas.height);
    return function (rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    };
  },
  // The border's colour (0xRRGGBB) as CSS writes it.
  colour: function (border) {
    return '#' + (border | 0x1000000).toString(16).slice(1);
  },
};
