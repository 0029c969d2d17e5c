// The review's worker, around the program built with no screen
// (app/review_worker_main.cpp): the page posts records, the worker answers
// with each session and, when asked, the screen of a step. Nothing here
// reaches the network or any storage.
//
//   page -> worker                     worker -> page
//   {review, id, name, bytes}          {reviewed, id, session, steps}
//   {screen, id, session, index}       {screen, id, index, rgba, border}
//   {csv, id, sessions}                {csv, id, text}
//   {classRow, id, sessions}           {classRow, id, row}
//   {forget, session}
//   (once ready)                       {ready, languages: [[code, name]...]}
//   (a request that failed)            {failed, id, request, message}

(function () {
  const waiting = [];
  let ready = false;

  function text(pointer) {
    return UTF8ToString(pointer);
  }

  // A list of session ids in the program's memory for a call, freed after.
  function withIds(ids, call) {
    const list = Module._malloc(Math.max(1, ids.length) * 4);
    HEAP32.set(ids, list >> 2);
    try {
      return call(list, ids.length);
    } finally {
      Module._free(list);
    }
  }

  function handle(message) {
    switch (message.type) {
      case 'review': {
        const bytes = new Uint8Array(message.bytes);
        const name = Module._malloc(lengthBytesUTF8(message.name) + 1);
        stringToUTF8(message.name, name, lengthBytesUTF8(message.name) + 1);
        const data = Module._malloc(Math.max(1, bytes.length));
        HEAPU8.set(bytes, data);
        let session;
        try {
          session = JSON.parse(text(Module._reviewSession(name, data, bytes.length)));
        } finally {
          Module._free(name);
          Module._free(data);
        }
        if (session.failed) throw new Error(session.failed);
        const count = Module._screenCount(session.id);
        const at = Module._screenSteps(session.id) >> 2;
        const steps = new Uint32Array(count);
        if (count > 0) steps.set(HEAPU32.subarray(at, at + count));
        postMessage({ type: 'reviewed', id: message.id, session: session, steps: steps }, [steps.buffer]);
        break;
      }
      case 'screen': {
        const at = Module._screenImage(message.session, message.index);
        if (at === 0) {
          postMessage({ type: 'screen', id: message.id, index: message.index, rgba: null, border: 0 });
          break;
        }
        const rgba = HEAPU8.slice(at, at + 640 * 400 * 4);
        postMessage({ type: 'screen', id: message.id, index: message.index, rgba: rgba, border: Module._screenBorder() },
          [rgba.buffer]);
        break;
      }
      case 'csv':
        postMessage({ type: 'csv', id: message.id, text: withIds(message.sessions, (l, n) => text(Module._classCsv(l, n))) });
        break;
      case 'classRow':
        postMessage({ type: 'classRow', id: message.id,
          row: JSON.parse(withIds(message.sessions, (l, n) => text(Module._classJson(l, n)))) });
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
      postMessage({ type: 'failed', id: message.id, request: message.type, message: String(error) });
    }
  }

  self.onmessage = function (event) {
    if (ready) {
      answer(event.data);
    } else {
      waiting.push(event.data);
    }
  };

  Module.onRuntimeInitialized = function () {
    ready = true;
    const languages = text(Module._languages()).split('\n').map(function (line) {
      const space = line.indexOf(' ');
      return [line.slice(0, space), line.slice(space + 1)];
    });
    postMessage({ type: 'ready', languages: languages });
    while (waiting.length > 0) answer(waiting.shift());
  };
})();
