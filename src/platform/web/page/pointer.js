// The mouse, a finger or a pen on the screen, as the program's pointer
// events; and the focus a press leaves.
const pagePointer = (function () {
  const canvas = veldamorDom.byId('screen');
  let activePointer = null;

  function setUp() {
    // Mouse, touch and pen alike: one pointer at a time, the first finger of
    // a touch. Only pointer events count (no click or touch events), so a tap
    // acts once.
    canvas.addEventListener('pointerdown', function (event) {
      if (!event.isPrimary || activePointer !== null) return;
      if (event.pointerType === 'mouse' && event.button !== 0) return;
      activePointer = event.pointerId;
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (e) {
        // Capture refused: moves outside the canvas are then not followed.
      }
      event.preventDefault();
      pageSound.start();
      pageInput.queuePointer(0, event);
    });
    canvas.addEventListener('pointermove', function (event) {
      if (event.pointerId !== activePointer) return;
      event.preventDefault();
      pageInput.queuePointer(1, event);
    });
    function pointerEnd(event) {
      if (event.pointerId !== activePointer) return;
      activePointer = null;
      pageInput.queuePointer(2, event);
    }
    // On the window, so that a release outside the canvas still ends the
    // press even where the canvas could not capture the pointer.
    window.addEventListener('pointerup', pointerEnd);
    window.addEventListener('pointercancel', pointerEnd);
    canvas.addEventListener('lostpointercapture', pointerEnd);
    // A touch that lingers must not open a context menu.
    canvas.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });

    window.addEventListener('pointerdown', function (event) {
      // The buttons of the page and the language's select keep the focus they
      // take, and after the end the button that starts again keeps it (a
      // click on the screen may have ended the program).
      if (!pageRun.isEnded() && !event.target.closest('#end, #fullscreen, #language')) canvas.focus();
    });
  }

  return { setUp: setUp };
})();
