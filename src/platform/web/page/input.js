// What the page gives the program: the keys and pointer events queued, in
// order, for the program to take once it waits for one; the program asleep
// until then.
const pageInput = (function () {
  const canvas = veldamorDom.byId('screen');

  // Queued input, in order: a character as its Unicode code point, an
  // extended key as minus its code, a pointer event as pointerBase plus its
  // device (0 mouse, 1 touch, 2 pen) << 22, its kind (0 press, 1 move,
  // 2 release) << 20, x << 10 and y (image pixels). Beside them, for each
  // pointer event, the canvas's CSS pixels per image pixel at that moment.
  const queue = [];
  const pointerScales = [];
  const pointerBase = 0x40000000;
  // Ends the run as closing the window does (a language chosen).
  const closeCode = 0x20000000;
  const devices = { mouse: 0, touch: 1, pen: 2 };
  let takenPointerScale = 0;
  let wake = null;
  let sleepsSinceKey = 0;
  let received = 0;  // keys and pointer events
  let pointerEvents = 0;

  function wakeProgram() {
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  function clear() {
    queue.length = 0;
    pointerScales.length = 0;
  }

  return {
    queueKey: function (code) {
      if (pageRun.isEnded() || pageRun.isSwitching() || code === null) return;
      pageMessages.hide();
      received++;
      queue.push(code);
      wakeProgram();
    },
    // The pixel of the 640 x 400 image under a pointer, wherever the canvas
    // stands and at whatever size.
    queuePointer: function (kind, event) {
      if (pageRun.isEnded() || pageRun.isSwitching()) return;
      const r = canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return;
      const x = Math.min(639, Math.max(0, Math.floor((event.clientX - r.left) * canvas.width / r.width)));
      const y = Math.min(399, Math.max(0, Math.floor((event.clientY - r.top) * canvas.height / r.height)));
      const device = Object.hasOwn(devices, event.pointerType) ? devices[event.pointerType] : devices.mouse;
      if (kind === 0) pageMessages.hide();
      received++;
      pointerEvents++;
      queue.push(pointerBase + device * 0x400000 + kind * 0x100000 + x * 0x400 + y);
      pointerScales.push(r.width / canvas.width);
      wakeProgram();
    },
    clear: clear,
    // Whatever is queued gives way to the end of the run.
    close: function () {
      clear();
      queue.push(closeCode);
      wakeProgram();
    },
    // Whether the program has taken every key queued and waits again.
    taken: function () {
      return queue.length === 0 && sleepsSinceKey > 0;
    },
    // A new run starts with nothing queued and no wait.
    startAfresh: function () {
      clear();
      sleepsSinceKey = 0;
    },
    // The program's side: the next input, or 0.
    take: function () {
      if (queue.length === 0) return 0;
      const code = queue.shift();
      if (code >= pointerBase) takenPointerScale = pointerScales.shift();
      return code;
    },
    // The CSS pixels per image pixel of the pointer event taken last.
    pointerScale: function () {
      return takenPointerScale;
    },
    // Resolves once a key is queued: a program that waits without limit
    // sleeps on it, with no timer.
    next: function () {
      sleepsSinceKey++;
      if (queue.length > 0) return Promise.resolve();
      return new Promise(function (resolve) {
        wake = resolve;
      });
    },
    // Resolves once a key is queued or the time has passed: the pause
    // before a key of a lesson.
    nextWithin: function (ms) {
      sleepsSinceKey++;
      if (queue.length > 0) return Promise.resolve();
      return new Promise(function (resolve) {
        const timer = setTimeout(function () {
          wake = null;
          resolve();
        }, ms);
        wake = function () {
          clearTimeout(timer);
          resolve();
        };
      });
    },
    sleeping: function () {
      sleepsSinceKey++;
    },
    keyTaken: function () {
      sleepsSinceKey = 0;
    },
    status: function () {
      return { received: received, pointerEvents: pointerEvents, queued: queue.length, sleepsSinceKey: sleepsSinceKey };
    },
  };
})();
