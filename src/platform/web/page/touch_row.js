// The row of on-screen keys of a touch screen: shown with every touch and
// hidden with every key of a keyboard; a held arrow, + or - repeats.
const pageTouchRow = (function () {
  const touchKeys = veldamorDom.byId('touchkeys');

  function show(shown) {
    if (document.body.classList.contains('touch') === shown) return;
    document.body.classList.toggle('touch', shown);
    pageLayout.layout();
  }

  // The on-screen keys come with every touch and go with every key of a
  // keyboard, for tablets with a keyboard cover and 2-in-1 laptops. They
  // come once the touch ends: the screen must not move under a finger that
  // presses or drags on it, and the release is placed first (this listener
  // runs as the event bubbles, after the canvas's own).
  function setUpShowing() {
    window.addEventListener('pointerup', function (event) {
      if (event.pointerType === 'touch') show(true);
    });
    window.addEventListener('keydown', function () {
      show(false);
    }, true);
  }

  // A held arrow, + or - repeats as a keyboard does: once after
  // firstRepeatDelay, then every repeatInterval. A repeat waits until the
  // program has taken the key before and waits again, so nothing runs on
  // once the finger is lifted.
  const firstRepeatDelay = 400;
  const repeatInterval = 40;
  let heldButton = null;
  let repeatTimer = 0;

  function release() {
    clearTimeout(repeatTimer);
    repeatTimer = 0;
    if (heldButton) heldButton.classList.remove('held');
    heldButton = null;
  }

  function repeat(code, delay) {
    repeatTimer = setTimeout(function () {
      if (pageInput.taken()) pageInput.queueKey(code);
      repeat(code, repeatInterval);
    }, delay);
  }

  function press(button, pointerId) {
    release();
    const code = pageKeyboard.keyCode(button.dataset.key);
    pageInput.queueKey(code);
    if (!button.hasAttribute('data-repeat')) return;
    heldButton = button;
    button.classList.add('held');
    // The release reaches the button even if the finger slides off it.
    if (pointerId !== undefined && button.setPointerCapture) {
      try {
        button.setPointerCapture(pointerId);
      } catch (e) {
        // The pointer is gone already: pointerup has come or will not.
      }
    }
    repeat(code, firstRepeatDelay);
  }

  function setUp() {
    // The on-screen keys are for fingers: Tab passes them by.
    for (const button of touchKeys.querySelectorAll('button')) button.tabIndex = -1;
    setUpShowing();
    touchKeys.addEventListener('pointerdown', function (event) {
      const button = event.target.closest('button');
      if (!button) return;
      event.preventDefault();
      pageSound.start();
      press(button, event.pointerId);
    });
    // A touch counts as the user's gesture only once it ends.
    touchKeys.addEventListener('pointerup', function () {
      release();
      pageSound.start();
    });
    touchKeys.addEventListener('pointercancel', release);
    touchKeys.addEventListener('lostpointercapture', release);
    // A long press opens no menu.
    touchKeys.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });
    document.addEventListener('visibilitychange', release);
  }

  return {
    setUp: setUp,
    release: release,
    // A key's button, by the key it gives (its data-key).
    key: function (name) {
      return touchKeys.querySelector(`button[data-key="${name}"]`);
    },
    // F5 is there while the additions are on, between F4 and F9.
    offerF5: function (on) {
      const f5 = touchKeys.querySelector('button[data-key="F5"]');
      if (on && !f5) {
        const key = document.createElement('button');
        key.dataset.key = 'F5';
        key.textContent = 'F5';
        key.tabIndex = -1;
        touchKeys.querySelector('button[data-key="F4"]').after(key);
      } else if (!on && f5) {
        f5.remove();
      }
    },
    // The language's keys for yes and no.
    answers: function (yes, no) {
      [['yeskey', yes], ['nokey', no]].forEach(function ([id, key]) {
        const button = veldamorDom.byId(id);
        button.dataset.key = key;
        button.textContent = key;
      });
    },
  };
})();
