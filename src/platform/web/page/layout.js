// Where the page's parts stand: the screen, the controls and the touch
// row, and the page's line of its own.
const pageLayout = (function () {
  const canvas = veldamorDom.byId('screen');
  const stage = veldamorDom.byId('stage');
  const bar = veldamorDom.byId('bar');
  const touchKeys = veldamorDom.byId('touchkeys');
  const messageBox = veldamorDom.byId('message');

  // The page's controls go above the screen or beside it, whichever leaves
  // the screen more room with every control and key in view. Where neither
  // has them all (the smallest screens, where they scroll), the screen's
  // room decides.
  function layout() {
    stage.style.padding = '';
    let best = null;
    for (const side of [false, true]) {
      document.body.classList.toggle('side', side);
      const width = screenWidthIn(stage);
      const seen = [bar, touchKeys].every((e) => e.scrollHeight <= e.clientHeight && e.scrollWidth <= e.clientWidth);
      if (best === null || seen > best.seen || (seen === best.seen && width > best.width)) best = { side, seen, width };
    }
    document.body.classList.toggle('side', best.side);
    const w = screenWidthIn(stage);
    canvas.style.width = w + 'px';
    canvas.style.height = (w * 3 / 4) + 'px';
    // Without the touch row the screen stands in the middle of the window as
    // far as its room allows.
    if (!document.body.classList.contains('touch')) {
      const room = stage.getBoundingClientRect();
      if (best.side)
        stage.style.paddingLeft = Math.min(bar.offsetWidth, room.width - w) + 'px';
      else
        stage.style.paddingBottom = Math.min(bar.offsetHeight, room.height - w * 3 / 4) + 'px';
    }
    placeMessage();
  }

  // The PC monitor shows 640 x 400 at 4:3.
  function screenWidthIn(room) {
    const box = room.getBoundingClientRect();
    return Math.min(box.width, box.height * 4 / 3);
  }

  // The page's line stands at the bottom, or with the touch row (which it
  // must not hide) at the top of the screen's part of the page.
  function placeMessage() {
    const touch = document.body.classList.contains('touch');
    const room = stage.getBoundingClientRect();
    messageBox.style.top = touch ? (room.top + 6) + 'px' : '';
    messageBox.style.left = touch ? room.left + 'px' : '';
    messageBox.style.right = touch ? (window.innerWidth - room.right) + 'px' : '';
    messageBox.style.maxWidth = touch ? (room.width - 24) + 'px' : '';
  }

  return {
    layout: layout,
    placeMessage: placeMessage,
    setUp: function () {
      window.addEventListener('resize', layout);
    },
  };
})();
