// The workers: one per core, each replaying the sessions it is given with
// the program built with no screen (review_worker.js) and keeping their
// screens.
const reviewReplayers = (function () {
  // The worker's program (its script's text, and for the site its
  // WebAssembly compiled once for all), taken as the page loads: a worker
  // started later asks the network for nothing.
  let program = null;
  const cores = Math.max(1, Math.min(navigator.hardwareConcurrency || 4, 16));
  const replayers = [];
  let nextRequest = 1;

  async function loadProgram() {
    const inlined = veldamorDom.byId('workersource');
    if (inlined) return { source: inlined.textContent, module: null };
    const [source, bytes] = await Promise.all([fetch('review-worker.js').then((r) => r.text()),
      fetch('review-worker.wasm').then((r) => r.arrayBuffer())]);
    return { source: source, module: await WebAssembly.compile(bytes) };
  }

  // The review cannot go on without its program.
  function fail() {
    const box = veldamorDom.byId('failure');
    box.textContent = t('page, review: the failure box when the review\'s program cannot start or stops',
      'La revisió no pot continuar: el programa que reprodueix les sessions no ha pogut funcionar.');
    box.hidden = false;
  }

  // A worker and what it was asked: {worker, answers (the requests it has
  // not answered, by id), busy (replaying a session), ready (resolves with
  // its first message: the program's languages and its limit)}.
  function start() {
    const url = URL.createObjectURL(new Blob([program.source], { type: 'text/javascript' }));
    const worker = new Worker(url, program.module ? { name: 'program-given' } : {});
    if (program.module) worker.postMessage({ type: 'program', module: program.module });
    const replayer = { worker: worker, answers: new Map(), busy: false, ready: null };
    replayer.ready = new Promise(function (resolve) {
      worker.onmessage = function (event) {
        const m = event.data;
        if (m.type === 'ready') {
          URL.revokeObjectURL(url);
          resolve(m);
          return;
        }
        const waiting = replayer.answers.get(m.id);
        if (!waiting) return;
        replayer.answers.delete(m.id);
        if (m.type === 'failed') {
          waiting.reject(m);
        } else {
          waiting.resolve(m);
        }
      };
    });
    worker.onerror = function (event) {
      event.preventDefault();
      fail();
    };
    replayers.push(replayer);
    return replayer;
  }

  return {
    // Loads the program and starts the first worker: resolves with what it
    // said once ready.
    startFirst: function () {
      return loadProgram().then(function (loaded) {
        program = loaded;
        return start().ready;
      });
    },
    fail: fail,
    // Whether workers can start: the program is there.
    loaded: function () {
      return program !== null;
    },
    start: start,
    // How many more workers may start: one per core in all.
    room: function () {
      return cores - replayers.length;
    },
    idle: function () {
      return replayers.filter((r) => !r.busy);
    },
    allIdle: function () {
      return replayers.every((r) => !r.busy);
    },
    // A worker idle for a table's work, the first otherwise.
    any: function () {
      return replayers.find((r) => !r.busy) || replayers[0];
    },
    // A request to a worker: resolves with its answer, rejects with its
    // failure.
    ask: function (replayer, message, transfer) {
      return new Promise(function (resolve, reject) {
        message.id = nextRequest++;
        replayer.answers.set(message.id, { resolve: resolve, reject: reject });
        replayer.worker.postMessage(message, transfer || []);
      });
    },
    // A session the worker need no longer keep.
    forget: function (s) {
      if (s.state === 'done') s.replayer.worker.postMessage({ type: 'forget', session: s.id });
    },
  };
})();
