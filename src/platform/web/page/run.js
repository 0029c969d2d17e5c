// A run of the program and the next: its end, the button that starts it
// again, a choice on the page that ends it for the next, a failure that no
// run goes past, and the lesson it plays.
const pageRun = (function () {
  const canvas = veldamorDom.byId('screen');
  const endBox = veldamorDom.byId('end');
  const restartButton = veldamorDom.byId('restart');
  const title = document.title;
  let ended = false;
  let failed = false;
  // Whether the run is being ended for a choice made on the page.
  let switching = false;
  // Resolves the program's wait at the end, once the user asks for a new
  // run.
  let restartWanted = null;
  let lessonPlaying = false;

  const endMessage = () => t('page, the message at the end of a run (and its reading in the mirror)', 'El programa ha acabat.');

  // The end of a run: the page says so and offers to start again, as the
  // page was opened (the same ?seed and ?uniform).
  function showEnd() {
    pageTouchRow.release();
    document.body.classList.add('ended');
    restartPressed = false;
    endBox.hidden = false;
    pageLayout.layout();
    restartButton.focus();
    // The mirror says it, not only the button when the focus reaches it.
    pageScreenReading.say([endMessage()]);
  }

  // A tap that ends the program must not also press the button that then
  // stands under the finger: a pointer counts only with a press that began
  // on the button.
  let restartPressed = false;

  function setUp() {
    restartButton.addEventListener('pointerdown', function () {
      restartPressed = true;
    });
    restartButton.addEventListener('click', function (event) {
      if (!restartWanted || (event.detail > 0 && !restartPressed)) return;
      restartFromEnd();
      canvas.focus();
    });
  }

  // What a new run starts from: no key, beep, record or reading of the run
  // before.
  function startAfresh() {
    ended = false;
    switching = false;
    pageInput.startAfresh();
    pageSound.startAfresh();
    pageSaving.startAfresh();
    pageScreenReading.startAfresh();
    pageMessages.hide();
  }

  function restartFromEnd() {
    endBox.hidden = true;
    document.body.classList.remove('ended');
    pageLayout.layout();
    startAfresh();
    const resolve = restartWanted;
    restartWanted = null;
    resolve();
  }

  return {
    setUp: setUp,
    endMessage: endMessage,
    isEnded: function () {
      return ended;
    },
    isFailed: function () {
      return failed;
    },
    isSwitching: function () {
      return switching;
    },
    isPlaying: function () {
      return lessonPlaying;
    },
    // A choice on the page (a language, the additions, a teacher's data)
    // takes effect at the title of the next run: a run that goes on is ended
    // first, at the end the choice starts the next run.
    startAgainForChoice: function () {
      if (restartWanted) {
        restartFromEnd();
      } else if (!switching) {
        pageTouchRow.release();
        switching = true;
        pageInput.close();
      }
    },
    // The program's side: the run ended for a choice, and the next starts
    // afresh.
    restarted: startAfresh,
    // The program's title while a lesson plays, or null.
    playing: function (lessonTitle) {
      lessonPlaying = lessonTitle !== null;
      document.title = lessonPlaying ? lessonTitle : title;
    },
    ended: function () {
      ended = true;
      pageInput.clear();
      if (!failed) showEnd();
    },
    // Resolves once the user asks for a new run at the end.
    restartWanted: function () {
      return new Promise(function (resolve) {
        restartWanted = resolve;
      });
    },
    fail: function (message) {
      ended = true;
      failed = true;
      pageInput.clear();
      pageTouchRow.release();
      pageMessages.fail(message);
      pageData.offerButton(false);
    },
  };
})();
