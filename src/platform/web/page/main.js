// The page around the program: the canvas, the keyboard, the pointer, the
// beep, full screen, the on-screen keys of a touch device, the end of a run
// and the start of the next, the text mirror for screen readers and its
// table of points (Alt+P or its button), the offline copy of the site, the
// lesson of ?play=, the screenshot (F12 or its button) and the saved record
// of the session (Ctrl+S or its button), the language (its select), the
// additions' switch (its F5 key on the touch row) and a teacher's file of
// data, checked by the program before it is taken; each in a script of its
// own, before this one. The web backend (web_backend.cpp) calls
// Module.veldamor; the page never runs the program itself, it only queues
// keys and pointer events and wakes a program that sleeps.
Module.veldamor = (function () {
  const canvas = veldamorDom.byId('screen');
  const draw = veldamorScreen.drawer(canvas);

  pagePointer.setUp();
  // A tool pressed with the pointer leaves the keys to the program; one
  // reached with Tab keeps the focus for the next.
  [['shot', pageSaving.screenshot], ['save', pageSaving.saveRecord], ['pointsbutton', pageScreenReading.showPoints]]
    .forEach(function ([id, action]) {
      const button = veldamorDom.byId(id);
      button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function (event) {
        action();
        if (event.detail > 0 && !pageRun.isEnded()) canvas.focus();
      });
    });
  pageLayout.setUp();
  pageKeyboard.setUp();
  pageTouchRow.setUp();
  pageFullscreen.setUp();
  pageRun.setUp();
  pageLanguages.setUp();
  pageAdditionsSwitch.setUp();
  pageData.setUp();
  pageOffline.keep();
  pageLanguages.showTexts();
  canvas.focus();

  return {
    present: function (rgba, border) {
      draw(rgba);
      const colour = veldamorScreen.colour(border);
      document.documentElement.style.background = colour;
      document.body.style.background = colour;
    },
    takeKey: pageInput.take,
    pointerScale: pageInput.pointerScale,
    nextKey: pageInput.next,
    nextKeyWithin: pageInput.nextWithin,
    sleeping: pageInput.sleeping,
    // A parameter of the page's address (?seed=, ?uniform=, ?pace=, ?play=),
    // or null.
    parameter: veldamorAddress.parameter,
    playing: pageRun.playing,
    record: pageSaving.record,
    recordText: pageSaving.recordText,
    keyTaken: pageInput.keyTaken,
    beep: pageSound.beep,
    // What the program reads of the screen, one line each, and the points
    // on the plot.
    mirror: pageScreenReading.follow,
    ended: pageRun.ended,
    restartWanted: pageRun.restartWanted,
    fail: pageRun.fail,
    offerLanguages: pageLanguages.offer,
    preferredLanguage: pageLanguages.preferred,
    speak: pageLanguages.speak,
    languageWanted: pageLanguages.wanted,
    restarted: pageRun.restarted,
    // The additions as the page's choice: remembered (1 on, 0 off, -1
    // none); those of the run that starts; those chosen for the next run.
    preferredAdditions: pageAdditionsSwitch.preferred,
    additions: pageAdditionsSwitch.show,
    additionsWanted: pageAdditionsSwitch.wanted,
    // A teacher's data: the most bytes the program takes; the bytes it
    // checks now, or else those taken for the next run, or null; and that
    // the program has those.
    dataLimit: pageData.setLimit,
    dataBytes: pageData.bytes,
    dataTaken: pageData.taken,
    // For tests and automation: a key script may send its next key once the
    // program has taken every queued key and waits again, as the headless
    // driver delivers keys (and no run is being ended for a language).
    status: function () {
      const input = pageInput.status();
      return { received: input.received, pointerEvents: input.pointerEvents, queued: input.queued,
        sleepsSinceKey: input.sleepsSinceKey, beeps: pageSound.beeps(), ended: pageRun.isEnded(),
        playing: pageRun.isPlaying(), switching: pageRun.isSwitching(), additions: pageAdditionsSwitch.isOn() };
    },
  };
})();
