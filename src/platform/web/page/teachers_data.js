// A teacher's file of data: nothing of it leaves the machine. The program
// checks it with its own reader (one line in the message area if refused,
// and nothing of it is used); taken, it starts the program again at the
// title with it and the additions on. A file too large is refused unread.
const pageData = (function () {
  const canvas = veldamorDom.byId('screen');
  const dataButton = veldamorDom.byId('opendata');
  const dataChooser = veldamorDom.byId('datafile');
  // The most bytes the program takes, the bytes it is checking, and those
  // it took for the next run.
  let dataLimit = 0;
  let dataChecked = null;
  let dataWanted = null;

  // The program's refusal of the bytes, in the page's language, or ''.
  function check(size, bytes) {
    dataChecked = bytes;
    try {
      return UTF8ToString(Module['_veldamor_check_data'](size));
    } finally {
      dataChecked = null;
    }
  }

  function offer(file) {
    pageMessages.hide();
    veldamorFiles.readUpTo(file, dataLimit).then(function (buffer) {
      if (buffer === null) {
        pageMessages.show(check(file.size, null));
        return;
      }
      const bytes = new Uint8Array(buffer);
      const refusal = check(bytes.length, bytes);
      if (refusal !== '') {
        pageMessages.show(refusal);
        return;
      }
      if (pageRun.isFailed()) return;
      dataWanted = bytes;
      pageAdditionsSwitch.wantOn();
      veldamorAddress.follow([['extensions', '1'], ['data', new TextDecoder().decode(bytes)]]);
      if (document.activeElement !== dataButton) canvas.focus();
      pageRun.startAgainForChoice();
    }, function () {
      pageMessages.show(t("page, message area: the teacher's file of data could not be read", "No s'ha pogut llegir el fitxer."));
    });
  }

  function setUp() {
    // A press with the pointer leaves the keys to the program; the button
    // reached with Tab keeps the focus for the next.
    dataButton.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    dataButton.addEventListener('click', function () {
      dataChooser.click();
    });
    dataChooser.addEventListener('change', function () {
      const file = dataChooser.files[0];
      // The same file chosen again is a choice again.
      dataChooser.value = '';
      if (file) offer(file);
    });
  }

  return {
    setUp: setUp,
    // The button is there while the additions are on, and never after a
    // failure.
    offerButton: function (on) {
      dataButton.hidden = !on || pageRun.isFailed();
    },
    // Switched off, the additions forget a teacher's data.
    forget: function () {
      dataWanted = null;
    },
    // The program's side: the most bytes it takes; the bytes it checks
    // now, or else those taken for the next run, or null; and that it has
    // those.
    setLimit: function (bytes) {
      dataLimit = bytes;
    },
    bytes: function () {
      return dataChecked !== null ? dataChecked : dataWanted;
    },
    taken: function () {
      if (dataChecked === null) dataWanted = null;
    },
  };
})();
