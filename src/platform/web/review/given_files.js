// The files the teacher gives: dropped anywhere on the page, picked, or a
// folder picked, its subfolders too; and the buttons that empty the table
// and export it.
const reviewGivenFiles = (function () {
  const $ = veldamorDom.byId;

  // Files of a folder (dropped), its subfolders too.
  function filesOfEntry(entry) {
    if (entry.isFile) {
      return new Promise(function (resolve) {
        entry.file(function (file) {
          resolve([{ file: file, name: entry.fullPath.replace(/^\//, ''), fromFolder: true }]);
        }, function () {
          resolve([]);
        });
      });
    }
    const reader = entry.createReader();
    return new Promise(function (resolve) {
      const found = [];
      const more = function () {
        reader.readEntries(function (entries) {
          if (entries.length === 0) {
            Promise.all(found).then((lists) => resolve(lists.flat()));
            return;
          }
          for (const e of entries) found.push(filesOfEntry(e));
          more();
        }, function () {
          Promise.all(found).then((lists) => resolve(lists.flat()));
        });
      };
      more();
    });
  }

  function setUp() {
    const add = reviewSessions.add;
    for (const id of ['pickfiles', 'pickfolder']) {
      const input = $(id);
      input.addEventListener('change', function () {
        const fromFolder = id === 'pickfolder';
        const files = Array.from(input.files, (file) => ({
          file: file, name: fromFolder && file.webkitRelativePath ? file.webkitRelativePath : file.name, fromFolder: fromFolder,
        }));
        input.value = '';
        add(files);
      });
    }
    const drop = $('drop');
    // Dropped anywhere on the page: a file the browser would open instead
    // would leave the page.
    document.addEventListener('dragover', function (event) {
      event.preventDefault();
      drop.classList.add('over');
    });
    document.addEventListener('dragleave', function (event) {
      if (event.relatedTarget === null) drop.classList.remove('over');
    });
    document.addEventListener('drop', function (event) {
      event.preventDefault();
      drop.classList.remove('over');
      const items = Array.from(event.dataTransfer.items || []);
      const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
      if (entries.length > 0 && entries.every((e) => e !== null)) {
        Promise.all(entries.map((e) => (e.isFile
          ? new Promise((resolve) => e.file((file) => resolve([{ file: file, name: file.name, fromFolder: false }]), () => resolve([])))
          : filesOfEntry(e)))).then((lists) => add(lists.flat()));
      } else {
        add(Array.from(event.dataTransfer.files, (file) => ({ file: file, name: file.name, fromFolder: false })));
      }
    });
    $('clear').addEventListener('click', reviewSessions.clear);
    $('exportcsv').addEventListener('click', reviewTable.exportCsv);
  }

  return { setUp: setUp };
})();
