// The review's worker, around the program built with no screen
// (app/review_worker_main.cpp): the page posts records, the worker answers
// with each session and, when asked, the screen of a step. The page runs
// one on each core. Nothing here reaches the network or any storage.
//
//   page -> worker                           worker -> page
//   {program, module} (a worker named        (its program from the page's
//     "program-given", first of all)          compiled WebAssembly)
//   {review, id, name, bytes, tooLarge}      {reviewed, id, session, packed, words}
//   {screen, id, session, step}              {screen, id, step, shown, rgba, border}
//   {csv, id, rows}                          {csv, id, text}
//   {classRow, id, rows}                     {classRow, id, row}
//   {forget, session}
//   (once ready)                             {ready, languages: [[code, name]...], maxBytes}
//   (a request that failed)                  {failed, id, request, message, why}
//
// `packed` is a session's row as the program packs it (ArrayBuffer); `rows`
// a list of them, for a table in any worker's hands; `words` the row's
// error in each of the page's languages by code (null without one). The
// program's list of languages is read as the pages read it
// (shared/languages.js, before this script).

(function () {
  const waiting = [];
  let ready = false;
  let languages = [];

  // A worker the page gives its program to: no fetch, no compiling here.
  if (self.name === 'program-given') {
    let given;
    const program = new Promise((resolve) => {
      given = resolve;
    });
    Module.instantiateWasm = function (imports, receive) {
      program.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance));
      return {};
    };
    Module.programGiven = given;
  }

  function text(pointer) {
    return UTF8ToString(pointer);
  }

  // Bytes in the program's memory for a call, freed after.
  function withBytes(bytes, call) {
    const at = Module._malloc(Math.max(1, bytes.length));
    if (at === 0) throw new Error('out of memory');
    HEAPU8.set(bytes, at);
    try {
      return call(at, bytes.length);
    } finally {
      Module._free(at);
    }
  }

  // Packed rows, each after its length (4 bytes, little-endian).
  function joined(rows) {
    const size = rows.reduce((sum, r) => sum + 4 + r.byteLength, 0);
    const all = new Uint8Array(size);
    const view = new DataView(all.buffer);
    let at = 0;
    for (const r of rows) {
      view.setUint32(at, r.byteLength, true);
      all.set(new Uint8Array(r), at + 4);
      at += 4 + r.byteLength;
    }
    return all;
  }

  function handle(message) {
    switch (message.type) {
      case 'review': {
        const nameBytes = new TextEncoder().encode(message.name + '\0');
        const record = new Uint8Array(message.bytes || new ArrayBuffer(0));
        const session = JSON.parse(withBytes(nameBytes, (name) => withBytes(record,
          (data, length) => text(Module._reviewSession(name, data, length, message.tooLarge ? 1 : 0)))));
        if (session.failed) {
          postMessage({ type: 'failed', id: message.id, request: 'review', message: session.failed,
            why: session.why || '' });
          break;
        }
        const packed = HEAPU8.slice(Module._packedRow(), Module._packedRow() + Module._packedRowSize()).buffer;
        let words = null;
        if (session.row.error) {
          words = {};
          languages.forEach(([code], index) => {
            const said = text(Module._errorText(session.id, index));
            if (said) words[code] = said;
          });
        }
        postMessage({ type: 'reviewed', id: message.id, session: session, packed: packed, words: words }, [packed]);
        break;
      }
      case 'screen': {
        const at = Module._screenImage(message.session, message.step);
        if (at === 0) {
          postMessage({ type: 'screen', id: message.id, step: message.step, shown: null, rgba: null, border: 0 });
          break;
        }
        const rgba = HEAPU8.slice(at, at + 640 * 400 * 4);
        postMessage({ type: 'screen', id: message.id, step: message.step, shown: Module._shownStep(), rgba: rgba,
          border: Module._screenBorder() }, [rgba.buffer]);
        break;
      }
      case 'csv':
        postMessage({ type: 'csv', id: message.id,
          text: withBytes(joined(message.rows), (at, size) => text(Module._classCsv(at, size))) });
        break;
      case 'classRow':
        postMessage({ type: 'classRow', id: message.id,
          row: JSON.parse(withBytes(joined(message.rows), (at, size) => text(Module._classJson(at, size)))) });
        break;
      case 'forget':
        Module._forgetSession(message.session);
        break;
    }
  }

  // A message the program could not answer (memory ran out) is answered
  // with why, so that the page can say so where the answer would go.
  function answer(message) {
    try {
      handle(message);
    } catch (error) {
      postMessage({ type: 'failed', id: message.id, request: message.type, message: String(error), why: '' });
    }
  }

  self.onmessage = function (event) {
    if (event.data.type === 'program') {
      Module.programGiven(event.data.module);
    } else if (ready) {
      answer(event.data);
    } else {
      waiting.push(event.data);
    }
  };

  Module.onRuntimeInitialized = function () {
    ready = true;
    languages = veldamorLanguages.list(text(Module._languages()));
    postMessage({ type: 'ready', languages: languages, maxBytes: Module._maxRecordBytes() });
    while (waiting.length > 0) answer(waiting.shift());
  };
})();
