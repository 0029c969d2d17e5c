// What the user takes away from a session: the screenshot (F12 or its
// button) and the record of the run (Ctrl+S or its button), which replays
// it.
const pageSaving = (function () {
  const canvas = veldamorDom.byId('screen');
  // The record as the program gives it: the keys settled, and the open end
  // (a key still held in the record's last line).
  let recordSettled = '';
  let recordOpen = '';

  function recordText() {
    const text = recordSettled + recordOpen;
    return text.endsWith('\n') ? text : text + '\n';
  }

  return {
    // The canvas holds the screen image unscaled: the picture is its pixels.
    screenshot: function () {
      canvas.toBlob(function (blob) {
        if (blob) veldamorFiles.download(blob, veldamorFiles.stampedName('veldamor', 'png'));
      }, 'image/png');
    },
    saveRecord: function () {
      veldamorFiles.download(new Blob([recordText()], { type: 'text/plain' }), veldamorFiles.stampedName('veldamor', 'keys'));
    },
    recordText: recordText,
    record: function (settled, open) {
      recordSettled += settled;
      recordOpen = open;
    },
    // The new run keeps a record of its own.
    startAfresh: function () {
      recordSettled = '';
      recordOpen = '';
    },
  };
})();
