// The review page: the teacher drops the students' records (.keys files),
// picks them or a folder; a Web Worker replays each with the program built
// with no screen (review_worker.js) and the page shows the class's table,
// sortable, the CSV of `veldamor --review --csv`, and for one student the
// outcomes and the screen at any step of the session. Nothing is sent
// anywhere and nothing about the sessions is kept: the files are read in
// the browser, and only the language chosen is remembered, as the
// program's page remembers it.

// The page's texts in its language, from the program's catalogues
// (page_texts.js, inlined before this script); t(where it stands, its
// Catalan) as on the program's page.
let pageLanguage = 'ca';

function t(context, catalan) {
  const texts = Object.hasOwn(veldamorTexts, pageLanguage) ? veldamorTexts[pageLanguage] : {};
  const key = context + '\u0004' + catalan;
  return Object.hasOwn(texts, key) ? texts[key] : catalan;
}

function filled(text, ...values) {
  let next = 0;
  return text.replace(/%s/g, function () {
    return next < values.length ? String(values[next++]) : '%s';
  });
}

(function () {
  const $ = (id) => document.getElementById(id);
  const languageSelect = $('language');
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(canvas.width, canvas.height);
  const slider = $('slider');
  const query = new URLSearchParams(window.location.search);

  // The sessions, in the order the table shows them; each {name, state
  // ('waiting', 'done' or 'failed'), replayer (the worker that holds it),
  // id (its id there), session (row, outcomes), packed (its row as the
  // program packs it), words (its error in each language), problem (the
  // page's own words for a file it could not have replayed)}.
  let sessions = [];
  let sortKey = 'file';
  let sortDown = false;
  let open = null;  // the session shown below the table
  let languageCodes = [];
  let languageNames = [];

  // Whether a session reviewed used a data set: the table then names them,
  // as the command line's does.
  function usesDataSets() {
    return sessions.some((s) => s.state === 'done' && s.session.row.dataSets.length > 0);
  }

  // The table's columns, in the command line's order: the row's field (the
  // CSV's name), the group of columns it heads with others, its short
  // heading and its tip (the whole name), whether it holds text, the class
  // row's share beside its count and the counts it is a share of. A later
  // count is one more entry here.
  function columns() {
    const exercise1 = t('page, review: the class table\'s heading over the columns of exercise 1', 'Exercici 1');
    const exercise2 = t('page, review: the class table\'s heading over the columns of exercise 2', 'Exercici 2');
    const exercise3 = t('page, review: the class table\'s heading over the columns of exercise 3', 'Exercici 3');
    const sets = usesDataSets() ? [{
      key: 'dataSets', text: true,
      name: t('page, review: the class table\'s short heading of the data sets the session\'s activities used (their ids)',
        'Conjunts de dades'),
      tip: t('page, review: the tip of the class table\'s heading of the data sets the session\'s activities used',
        'Els conjunts de dades de les activitats de la sessió'),
    }] : [];
    return [
      { key: 'file', text: true,
        name: t('page, review: the class table\'s short heading of the file\'s name', 'Fitxer'),
        tip: t('page, review: the tip of the class table\'s heading of the file\'s name', 'El fitxer de la sessió') },
      { key: 'language', text: true,
        name: t('page, review: the class table\'s short heading of the session\'s language', 'Llengua'),
        tip: t('page, review: the tip of the class table\'s heading of the session\'s language', 'La llengua de la sessió') },
      { key: 'date', text: true,
        name: t('page, review: the class table\'s short heading of the date the session was saved', 'Data'),
        tip: t('page, review: the tip of the class table\'s heading of the date the session was saved',
          'La data en què es va començar a desar la sessió') },
      { key: 'keys',
        name: t('page, review: the class table\'s short heading of the keys the program took', 'Tecles'),
        tip: t('page, review: the tip of the class table\'s heading of the keys the program took',
          'Les tecles que ha pres el programa: els passos de la sessió') },
      { key: 'activities',
        name: t('page, review: the class table\'s short heading of the activities entered', 'Activitats'),
        tip: t('page, review: the tip of the class table\'s heading of the activities entered',
          'Les activitats en què ha entrat l\'alumne') },
      { key: 'signQuestions', group: exercise1,
        name: t('page, review: the class table\'s short heading of exercise 1\'s signs of r answered (under "Exercici 1")', 'signes'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 1\'s signs of r answered',
          'Exercici 1: signes de r contestats') },
      { key: 'signRight', group: exercise1, share: 'signShare', of: ['signQuestions'],
        name: t('page, review: the class table\'s short heading of exercise 1\'s signs right (under "Exercici 1")', 'bé'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 1\'s signs right',
          'Exercici 1: signes de r encertats') },
      { key: 'classQuestions', group: exercise1,
        name: t('page, review: the class table\'s short heading of exercise 1\'s intervals of |r| asked (under "Exercici 1")', 'intervals'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 1\'s intervals of |r| asked',
          'Exercici 1: intervals de |r| preguntats') },
      { key: 'classRightFirst', group: exercise1, share: 'classShare', of: ['classQuestions'],
        name: t('page, review: the class table\'s short heading of exercise 1\'s intervals right at the first try (under "Exercici 1")',
          'al 1r intent'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 1\'s intervals right at the first try',
          'Exercici 1: intervals de |r| encertats al primer intent') },
      { key: 'linesJudged', group: exercise2,
        name: t('page, review: the class table\'s short heading of exercise 2\'s lines judged with HOME (under "Exercici 2")', 'jutjades'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 2\'s lines judged with HOME',
          'Exercici 2: rectes jutjades (HOME)') },
      { key: 'linesFitted', group: exercise2, share: 'fittedShare', of: ['linesFitted', 'linesGivenUp'],
        name: t('page, review: the class table\'s short heading of exercise 2\'s lines fitted (under "Exercici 2")', 'ajustades'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 2\'s lines fitted',
          'Exercici 2: rectes ajustades prou a prop de la de regressió') },
      { key: 'linesGivenUp', group: exercise2,
        name: t('page, review: the class table\'s short heading of exercise 2\'s lines given up with F3 (under "Exercici 2")', 'F3'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 2\'s lines given up with F3',
          'Exercici 2: rectes abandonades amb F3') },
      { key: 'turns', group: exercise2,
        name: t('page, review: the class table\'s short heading of exercise 2\'s turns of the line (under "Exercici 2")', 'girs'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 2\'s turns of the line',
          'Exercici 2: girs de la recta (+ i -)') },
      { key: 'predictions', group: exercise3,
        name: t('page, review: the class table\'s short heading of exercise 3\'s predictions (under "Exercici 3")', 'prediccions'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 3\'s predictions',
          'Exercici 3: prediccions de com canvien |r| i el |pendent|') },
      { key: 'predictionsRight', group: exercise3, share: 'predictionShare', of: ['predictions'],
        name: t('page, review: the class table\'s short heading of exercise 3\'s predictions right (under "Exercici 3")', 'bé'),
        tip: t('page, review: the tip of the class table\'s heading of exercise 3\'s predictions right',
          'Exercici 3: prediccions encertades') },
      { key: 'pointsMoved',
        name: t('page, review: the class table\'s short heading of the points moved with F4 in the visualisation', 'Punts F4'),
        tip: t('page, review: the tip of the class table\'s heading of the points moved with F4',
          'Visualització: punts moguts amb F4') },
      ...sets,
    ];
  }

  // ---- the workers: one per core, each replaying the sessions it is
  // given and keeping their screens ----

  // The worker's program (its script's text, and for the site its
  // WebAssembly compiled once for all), taken as the page loads: a worker
  // started later asks the network for nothing.
  let program = null;
  const cores = Math.max(1, Math.min(navigator.hardwareConcurrency || 4, 16));
  const replayers = [];
  let nextRequest = 1;

  function ask(replayer, message, transfer) {
    return new Promise(function (resolve, reject) {
      message.id = nextRequest++;
      replayer.answers.set(message.id, { resolve: resolve, reject: reject });
      replayer.worker.postMessage(message, transfer || []);
    });
  }

  async function loadProgram() {
    const inlined = $('workersource');
    if (inlined) return { source: inlined.textContent, module: null };
    const [source, bytes] = await Promise.all([fetch('review-worker.js').then((r) => r.text()),
      fetch('review-worker.wasm').then((r) => r.arrayBuffer())]);
    return { source: source, module: await WebAssembly.compile(bytes) };
  }

  function startReplayer() {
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
      fail(t('page, review: the failure box when the review\'s program cannot start or stops',
        'La revisió no pot continuar: el programa que reprodueix les sessions no ha pogut funcionar.'));
    };
    replayers.push(replayer);
    return replayer;
  }

  function fail(message) {
    const box = $('failure');
    box.textContent = message;
    box.hidden = false;
  }

  // ---- the files ----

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

  // The sessions waiting for a worker, and how many of those given since
  // the workers were last idle are done.
  const queue = [];
  let given = 0;
  let replayedSoFar = 0;

  function forget(s) {
    if (s.state === 'done') s.replayer.worker.postMessage({ type: 'forget', session: s.id });
  }

  // A folder gives its records (.keys); a file given by itself is
  // reviewed whatever its name, so that its row says what it is.
  function add(files) {
    const records = files.filter((g) => !g.fromFolder || /\.keys$/i.test(g.name));
    if (records.length === 0) {
      setProgress(() => t('page, review: the status line when what was given holds no .keys file',
        'No hi ha cap fitxer .keys en el que heu donat.'));
      return;
    }
    for (const g of records) {
      const old = sessions.findIndex((s) => s.name === g.name);
      if (old >= 0) {
        forget(sessions[old]);
        const queued = queue.indexOf(sessions[old]);
        if (queued >= 0) queue.splice(queued, 1);
        if (open && open.name === g.name) closeStudent();
        sessions.splice(old, 1);
      }
      const s = { name: g.name, file: g.file, state: 'waiting' };
      sessions.push(s);
      queue.push(s);
      given++;
    }
    sortSessions();
    showTable();
    showReplaying();
    startReplays();
  }

  function showReplaying() {
    setProgress(() => filled(t('page, review: the status line while the sessions are replayed (%s: how many are done, %s: how many were given)',
      'Es reprodueixen les sessions: %s de %s…'), replayedSoFar, given));
  }

  // Each idle worker takes the next session waiting; more workers start,
  // up to one per core, while sessions wait.
  function startReplays() {
    if (!program) return;
    const idle = replayers.filter((r) => !r.busy);
    let starting = Math.min(queue.length - idle.length, cores - replayers.length);
    while (starting-- > 0) idle.push(startReplayer());
    for (const r of idle) {
      if (queue.length === 0) break;
      const s = queue.shift();
      r.busy = true;
      replay(s, r).finally(function () {
        r.busy = false;
        replayedSoFar++;
        if (sessions.includes(s)) showRow(s);
        if (queue.length > 0) {
          showReplaying();
          startReplays();
        } else if (replayers.every((w) => !w.busy)) {
          allReplayed();
        } else {
          showReplaying();
        }
      });
    }
  }

  async function replay(s, replayer) {
    const file = s.file;
    delete s.file;
    const maxBytes = (await replayer.ready).maxBytes;
    let bytes = null;
    const tooLarge = file.size > maxBytes;
    if (!tooLarge) {
      try {
        // No more than a record may hold is ever read.
        bytes = await file.slice(0, maxBytes).arrayBuffer();
      } catch (e) {
        s.state = 'failed';
        s.problem = () => t('page, review: the error of a file the browser could not read', 'No s\'ha pogut llegir el fitxer.');
        return;
      }
    }
    try {
      const m = await ask(replayer, { type: 'review', name: s.name, bytes: bytes, tooLarge: tooLarge }, bytes ? [bytes] : []);
      s.state = 'done';
      s.replayer = replayer;
      s.id = m.session.id;
      s.session = m.session;
      s.packed = m.packed;
      s.words = m.words;
      // Replaced or taken out of the table while it was replayed.
      if (!sessions.includes(s)) forget(s);
    } catch (m) {
      s.state = 'failed';
      s.problem = m.message === 'out of memory'
        ? () => t('page, review: the error of a file whose replay ran out of memory',
          'No s\'ha pogut reproduir: no hi ha prou memòria.')
        : () => filled(t('page, review: the error of a file whose replay failed inside the program (%s: why, in English)',
          'No s\'ha pogut reproduir: error intern (%s).'), m.why || m.message);
    }
  }

  async function allReplayed() {
    await showClassRow();
    if (sessions.length > 0) {
      showReviewedCount();
    } else {
      setProgress(() => '');
    }
    given = 0;
    replayedSoFar = 0;
    document.body.dataset.reviewed = String(sessions.filter((s) => s.state !== 'waiting').length);
  }

  // The status line says what the class row says: the sessions, and of
  // them those not reviewed (not replayed, or broken mid-way).
  function showReviewedCount() {
    setProgress(function () {
      const { all, failed } = tableCounts();
      if (failed === 0) {
        return filled(t('page, review: the status line once the sessions are replayed, none with an error (%s: how many)',
          'Sessions revisades: %s.'), all);
      }
      return filled(t('page, review: the status line once the sessions are replayed, some with an error (%s: how many in the table, %s: how many reviewed, %s: how many not, each with its error in its row)',
        'Sessions: %s; revisades: %s; no revisades: %s (cadascuna amb l\'error a la seva fila).'), all, all - failed, failed);
    });
  }

  // A worker idle for a table's work, the first otherwise.
  function anyReplayer() {
    return replayers.find((r) => !r.busy) || replayers[0];
  }

  function setUpFiles() {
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
    $('clear').addEventListener('click', function () {
      for (const s of sessions) forget(s);
      sessions = [];
      queue.length = 0;
      closeStudent();
      showTable();
      showClassRow();
      setProgress(() => '');
    });
    $('exportcsv').addEventListener('click', exportCsv);
  }

  // ---- the class table ----

  // Whether the program ran the session: a file it did not (no record, a
  // fault of its own or of the page) has no counts, only its error.
  function replayed(s) {
    return s.state === 'done' && s.session.row.replayed;
  }

  // A session's error in the page's language: the program's words where it
  // has them, the page's for a file it could not have replayed; empty for
  // none.
  function errorOf(s) {
    if (s.state === 'failed') return s.problem();
    if (s.state !== 'done' || !s.session.row.error) return '';
    return (s.words && s.words[pageLanguage]) || s.session.row.error.message;
  }

  function rowValue(s, key) {
    if (key === 'file') return s.name;
    if (!replayed(s)) return null;
    const row = s.session.row;
    if (key === 'dataSets') return row.dataSets.join(', ');
    return row[key];
  }

  function sortSessions() {
    const collator = new Intl.Collator(pageLanguage, { numeric: true });
    sessions.sort(function (a, b) {
      const x = rowValue(a, sortKey);
      const y = rowValue(b, sortKey);
      // An empty cell after the others, whichever the way.
      if ((x === null) !== (y === null)) return x === null ? 1 : -1;
      let order;
      if (x === null) {
        order = 0;
      } else if (typeof x === 'number' && typeof y === 'number') {
        order = x - y;
      } else {
        order = collator.compare(String(x), String(y));
      }
      if (order === 0) order = collator.compare(a.name, b.name);
      return sortDown ? -order : order;
    });
  }

  // Whether the table on the page has the data sets' column.
  let setsShown = false;

  // Two rows of headings: a group's name over its columns, each column's
  // short name under it (or across both rows where it has no group).
  function showHeadings() {
    setsShown = usesDataSets();
    const top = $('headings');
    const under = $('subheadings');
    top.replaceChildren();
    under.replaceChildren();
    const all = columns();
    const sortTip = t('page, review: the tip of a heading of the class table, after the column\'s whole name',
      'Ordena la taula per aquesta columna.');
    for (const [k, c] of all.entries()) {
      if (c.group && (k === 0 || all[k - 1].group !== c.group)) {
        const th = document.createElement('th');
        th.scope = 'colgroup';
        th.className = 'group';
        th.colSpan = all.filter((d) => d.group === c.group).length;
        th.textContent = c.group;
        top.append(th);
      }
      const th = document.createElement('th');
      th.scope = 'col';
      th.className = [c.text ? 'text' : '', c.key === 'file' ? 'file' : ''].join(' ').trim();
      if (!c.group) th.rowSpan = 2;
      if (c.key === sortKey) th.setAttribute('aria-sort', sortDown ? 'descending' : 'ascending');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = c.key;
      button.textContent = c.name;
      button.title = c.tip + '\n' + sortTip;
      button.setAttribute('aria-label', c.tip);
      button.addEventListener('click', function () {
        sortDown = sortKey === c.key ? !sortDown : false;
        sortKey = c.key;
        sortSessions();
        showTable();
      });
      th.append(button);
      (c.group ? under : top).append(th);
    }
  }

  // Parts that a narrow table may put one under the other, each kept whole
  // (a date and its time; the ids of data sets, which hold hyphens).
  function unbroken(cell, parts, between) {
    parts.forEach(function (part, k) {
      if (k > 0) cell.append(between);
      const span = document.createElement('span');
      span.className = 'whole';
      span.textContent = part;
      cell.append(span);
    });
  }

  // A cell across the columns after the file's, its text kept in sight
  // beside the file's name however far the table is scrolled.
  function errorCell(text, columnCount) {
    const cell = document.createElement('td');
    cell.className = 'error';
    cell.colSpan = columnCount - 1;
    const words = document.createElement('div');
    words.className = 'errortext';
    words.textContent = text;
    cell.append(words);
    return cell;
  }

  // A session's rows: its counts, and its error on a line of its own under
  // them where it broke mid-way; a file not replayed has its error in
  // place of its counts.
  function sessionRows(group, s) {
    group.replaceChildren();
    const tr = document.createElement('tr');
    group.append(tr);
    // A file not replayed has nothing to open.
    if (s.state === 'waiting' || replayed(s)) {
      tr.tabIndex = 0;
      tr.title = t('page, review: the tip of a student\'s row in the class table', 'Obre la sessió d\'aquest alumne');
      group.classList.remove('unopened');
    } else {
      group.classList.add('unopened');
    }
    // What the worker keeps of its screens, for the tests and the benchmark.
    if (s.state === 'done') group.dataset.screenBytes = String(s.session.screenBytes);
    const all = columns();
    const error = errorOf(s);
    const name = document.createElement('th');
    name.scope = 'row';
    name.className = 'text file';
    name.textContent = s.name;
    tr.append(name);
    if (s.state !== 'waiting' && !replayed(s)) {
      tr.append(errorCell(error, all.length));
      return;
    }
    for (const c of all.slice(1)) {
      const value = rowValue(s, c.key);
      const cell = document.createElement('td');
      cell.className = [c.text ? 'text' : '', c.key === 'date' ? 'date' : '', c.key === 'dataSets' ? 'sets' : '']
        .join(' ').trim();
      if (value === null) {
        cell.textContent = c.key === 'keys' && s.state === 'waiting' ? '…' : '';
      } else if (c.key === 'language') {
        const at = languageCodes.indexOf(value);
        cell.textContent = at >= 0 ? languageNames[at] : value;
      } else if (c.key === 'date') {
        unbroken(cell, value.split(' '), ' ');
      } else if (c.key === 'dataSets') {
        unbroken(cell, s.session.row.dataSets, ', ');
      } else {
        cell.textContent = String(value);
      }
      tr.append(cell);
    }
    if (error) {
      name.rowSpan = 2;
      const line = document.createElement('tr');
      line.className = 'errorline';
      line.append(errorCell(error, all.length));
      group.append(line);
    }
  }

  function showRow(s) {
    // The first session on a data set brings its column to every row.
    if (usesDataSets() !== setsShown) {
      showTable();
      return;
    }
    const group = $('classtable').querySelector(`tbody[data-index="${sessions.indexOf(s)}"]`);
    if (group) sessionRows(group, s);
  }

  function showTable() {
    showHeadings();
    for (const old of $('classtable').querySelectorAll('tbody')) old.remove();
    const foot = $('classrow');
    sessions.forEach(function (s, index) {
      const group = document.createElement('tbody');
      group.className = 'session';
      group.dataset.index = String(index);
      if (open === s) group.classList.add('open');
      sessionRows(group, s);
      const openIt = function () {
        if (replayed(s)) openStudent(s);
      };
      group.addEventListener('click', openIt);
      group.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          openIt();
        }
      });
      foot.before(group);
    });
    $('exportcsv').disabled = sessions.length === 0;
    $('clear').disabled = sessions.length === 0;
    showClassRowCells();
  }

  let classRowShown = null;

  function packedRows() {
    return sessions.filter((s) => s.state === 'done').map((s) => s.packed);
  }

  async function showClassRow() {
    classRowShown = sessions.length === 0
      ? null
      : (await ask(anyReplayer(), { type: 'classRow', rows: packedRows() })).row;
    showClassRowCells();
  }

  // The sessions of the table, and of them those not reviewed: the class
  // row's files with an error and those the page could not replay.
  function tableCounts() {
    const row = classRowShown;
    const others = sessions.filter((s) => s.state !== 'done').length;
    return { all: sessions.length, failed: (row ? row.failed : 0) + others };
  }

  // A share of the class row in whole percent, rounded half up from its two
  // counts as the command line's table rounds it: the four decimals of the
  // JSON would round a second time (1 of 201 is 0.0050, and 0 %).
  function wholePercent(row, c) {
    const whole = c.of.reduce((sum, key) => sum + row[key], 0);
    return Math.floor((200 * row[c.key] + whole) / (2 * whole));
  }

  function showClassRowCells() {
    const foot = $('classrow');
    foot.replaceChildren();
    if (classRowShown === null || sessions.length === 0) return;
    const row = classRowShown;
    const tr = document.createElement('tr');
    const percent = new Intl.NumberFormat(pageLanguage, { style: 'percent' });
    const { all, failed } = tableCounts();
    for (const c of columns()) {
      const cell = c.key === 'file' ? document.createElement('th') : document.createElement('td');
      if (c.key === 'file') {
        cell.scope = 'row';
        cell.className = 'text file';
        cell.textContent = failed === 0
          ? filled(t('page, review: the class row\'s name in the class table, no session with an error (%s: how many sessions)',
            'Classe (sessions: %s)'), all)
          : filled(t('page, review: the class row\'s name in the class table, some sessions with an error (%s: how many sessions, %s: how many reviewed, %s: how many not, left out of the totals)',
            'Classe (sessions: %s; revisades: %s; no revisades: %s)'), all, all - failed, failed);
      } else if (c.key === 'dataSets') {
        cell.className = 'text';
        unbroken(cell, row.dataSets, ', ');
      } else if (!c.text) {
        const shared = c.share && row[c.share] !== null && row[c.share] !== undefined;
        cell.textContent = String(row[c.key]) + (shared ? ' (' + percent.format(wholePercent(row, c) / 100) + ')' : '');
      }
      tr.append(cell);
    }
    foot.append(tr);
  }

  async function exportCsv() {
    const m = await ask(anyReplayer(), { type: 'csv', rows: packedRows() });
    const t0 = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const name = 'veldamor-review-' + t0.getFullYear() + two(t0.getMonth() + 1) + two(t0.getDate()) + '-' +
      two(t0.getHours()) + two(t0.getMinutes()) + two(t0.getSeconds()) + '.csv';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([m.text], { type: 'text/csv' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // ---- one student ----

  function activityName(code) {
    switch (code) {
      case 'visualisation': return t('page, review: an outcome\'s activity, the visualisation mode', 'Visualització');
      case 'exercise1': return t('page, review: an outcome\'s activity, exercise 1 (the sign and the interval of r)', 'Exercici 1');
      case 'exercise2': return t('page, review: an outcome\'s activity, exercise 2 (fitting the line)', 'Exercici 2');
      case 'exercise3': return t('page, review: an outcome\'s activity, exercise 3 (moving a point)', 'Exercici 3');
    }
    return code;
  }

  function eventName(e) {
    switch (e.event) {
      case 'entered':
        if (e.dataSetId) {
          return filled(t('page, review: an outcome, the student entered the activity on a data set\'s cloud (%s: the set\'s id, as the class table names it)',
            'Hi entra amb el conjunt de dades %s'), e.dataSetId);
        }
        return t('page, review: an outcome, the student entered the activity', 'Hi entra');
      case 'sign': return t('page, review: an outcome of exercise 1, the sign of r answered', 'Signe de r');
      case 'class': return filled(t('page, review: an outcome of exercise 1, the interval of |r| answered (%s: the try, 1 for the first)',
        'Interval de |r|, intent %s'), e.attempt);
      case 'judged': return filled(t('page, review: an outcome of exercise 2, the line judged with HOME (%s: the turns so far)',
        'Recta jutjada (%s girs)'), e.turns);
      case 'gaveUp': return filled(t('page, review: an outcome of exercise 2, the line given up with F3 (%s: the turns so far)',
        'Abandona amb F3 (%s girs)'), e.turns);
      case 'predictR': return t('page, review: an outcome of exercise 3, how |r| changed, predicted', 'Com canvia |r|');
      case 'predictSlope': return t('page, review: an outcome of exercise 3, how the |slope| changed, predicted', 'Com canvia el |pendent|');
      case 'pointMoved': return t('page, review: an outcome of the visualisation, a point moved with F4', 'Punt mogut amb F4');
    }
    return e.event;
  }

  function verdictName(code) {
    switch (code) {
      case 'positive': return t('page, review: a verdict, r is positive', 'r positiu');
      case 'negative': return t('page, review: a verdict, r is negative', 'r negatiu');
      case 'null': return t('page, review: a verdict, r is zero', 'r nul');
      case 'close': return t('page, review: a verdict, the line is close enough to the regression line', 'prou a prop');
      case 'raise': return t('page, review: a verdict, the line must turn up (the hint +)', 'cal augmentar el pendent (+)');
      case 'lower': return t('page, review: a verdict, the line must turn down (the hint -)', 'cal disminuir el pendent (-)');
      case 'gaveUp': return t('page, review: a verdict, the line given up', 'abandonada');
      case 'greater': return t('page, review: a verdict, the absolute value has increased', 'ha augmentat');
      case 'smaller': return t('page, review: a verdict, the absolute value has decreased', 'ha disminuït');
      case 'equal': return t('page, review: a verdict, the absolute value has not changed', 'no ha variat');
    }
    if (/^[1-5]$/.test(code)) {
      return filled(t('page, review: a verdict, the interval of |r| (%s: its number, 1 to 5)', 'interval %s'), code);
    }
    return code;
  }

  function verdictOf(e) {
    if (e.event === 'pointMoved') {
      return filled(t('page, review: the verdict of a point moved (%s: how |r| changed, %s: how the |slope| changed)',
        '|r| %s, |pendent| %s'), verdictName(e.verdictR), verdictName(e.verdictSlope));
    }
    return e.verdict ? verdictName(e.verdict) : '';
  }

  function showOutcomeHeadings() {
    const tr = $('outcomeheadings');
    tr.replaceChildren();
    for (const name of [
      t('page, review: the heading of the outcomes\' column of the key they came at', 'Tecla'),
      t('page, review: the heading of the outcomes\' column of the activity', 'Activitat'),
      t('page, review: the heading of the outcomes\' column of what happened', 'Què'),
      t('page, review: the heading of the outcomes\' column of the student\'s answer', 'Resposta'),
      t('page, review: the heading of the outcomes\' column of the program\'s verdict', 'Veredicte'),
    ]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.className = 'text';
      th.textContent = name;
      tr.append(th);
    }
  }

  function judgementOf(e) {
    if (e.right === undefined) return '';
    return e.right ? t('page, review: an outcome judged right', 'correcte') : t('page, review: an outcome judged wrong', 'incorrecte');
  }

  function showStudentTexts() {
    if (!open) return;
    const row = open.session.row;
    $('studentname').textContent = row.file;
    const at = languageCodes.indexOf(row.language);
    $('studentinfo').textContent = filled(t('page, review: the line under a student\'s name (%s: the session\'s language, %s: its date or nothing, %s: the keys)',
      'Llengua: %s. Data: %s. Tecles: %s.'), at >= 0 ? languageNames[at] : row.language, row.date || '—', row.keys);
    canvas.setAttribute('aria-label', t('page, review: the screen\'s description for screen readers',
      'La pantalla del programa en el pas triat de la sessió.'));
    slider.setAttribute('aria-label', t('page, review: the name of the slider over the session\'s steps', 'Pas de la sessió'));
    showOutcomeHeadings();
    const body = $('outcomerows');
    body.replaceChildren();
    const marks = $('marks');
    marks.replaceChildren();
    const last = Math.max(1, row.keys);
    rowsOfStep = new Map();
    currentRows = [];
    for (const e of open.session.outcomes) {
      // A record's k-th key is its k-th step.
      const step = e.step;
      const tr = document.createElement('tr');
      tr.dataset.step = String(step);
      if (e.right !== undefined) tr.className = e.right ? 'right' : 'wrong';
      const verdict = [verdictOf(e), judgementOf(e)].filter(Boolean).join(': ');
      for (const [text, name] of [[String(e.step), ''], [activityName(e.activity), 'text'], [eventName(e), 'text'],
        [e.answer || '', 'text'], [verdict, 'text verdict']]) {
        const td = document.createElement('td');
        td.className = name;
        td.textContent = text;
        tr.append(td);
      }
      tr.addEventListener('click', () => showScreen(step, true));
      body.append(tr);
      if (!rowsOfStep.has(step)) rowsOfStep.set(step, []);
      rowsOfStep.get(step).push(tr);
      if (e.event === 'entered') continue;
      const mark = document.createElement('button');
      mark.type = 'button';
      mark.tabIndex = -1;
      mark.dataset.step = String(step);
      if (e.right !== undefined) mark.className = e.right ? 'right' : 'wrong';
      mark.style.left = (100 * Math.min(step, last) / last) + '%';
      mark.title = activityName(e.activity) + ': ' + eventName(e) + (verdict ? ' — ' + verdict : '');
      mark.setAttribute('aria-label', mark.title);
      mark.addEventListener('click', () => showScreen(step, true));
      marks.append(mark);
    }
    showStepInfo();
  }

  // The step shown, and the keys the program had taken at its screen (a
  // script's click stands for keys taken with no wait between them, whose
  // screen is the next one's); while the worker replays the session to a
  // step whose screen it let go, that it does.
  let shownKeys = null;
  let replaying = false;
  // The outcomes' rows by their step, and those marked as the step shown.
  let rowsOfStep = new Map();
  let currentRows = [];

  function showStepInfo() {
    if (!open) return;
    const step = Number(slider.value);
    $('stepinfo').textContent = replaying
      ? filled(t('page, review: the line under the screen while the session is replayed to the step asked for (%s: the step, %s: the steps)',
        'Pas %s de %s: es reprodueix la sessió fins a aquest pas…'), step, open.session.row.keys)
      : filled(t('page, review: the line under the screen (%s: the step shown, %s: the steps, %s: the keys taken by then)',
        'Pas %s de %s (tecles preses: %s)'), step, open.session.row.keys, shownKeys === null ? step : shownKeys);
    for (const tr of currentRows) tr.classList.remove('current');
    currentRows = rowsOfStep.get(step) || [];
    for (const tr of currentRows) tr.classList.add('current');
  }

  // The slider asks for one screen at a time: the last one wanted while an
  // answer is on its way comes next.
  let screenBusy = false;
  let screenWanted = null;

  async function drawScreen() {
    if (screenBusy) return;
    screenBusy = true;
    while (screenWanted !== null) {
      const wanted = screenWanted;
      screenWanted = null;
      const s = wanted.session;
      // An answer that takes long is a replay.
      const slow = setTimeout(function () {
        replaying = true;
        showStepInfo();
      }, 250);
      const m = await ask(s.replayer, { type: 'screen', session: s.id, step: wanted.step });
      clearTimeout(slow);
      replaying = false;
      if (m.rgba && open === s) {
        image.data.set(m.rgba);
        context.putImageData(image, 0, 0);
        canvas.style.borderColor = '#' + (m.border | 0x1000000).toString(16).slice(1);
        shownKeys = m.shown;
        canvas.dataset.shown = String(wanted.step);
      }
      if (open === s && screenWanted === null) showStepInfo();
    }
    screenBusy = false;
  }

  function showScreen(step, moveSlider) {
    if (!open) return;
    if (moveSlider) slider.value = String(step);
    shownKeys = null;
    showStepInfo();
    screenWanted = { session: open, step: Number(slider.value) };
    drawScreen();
  }

  function openStudent(s) {
    open = s;
    for (const group of $('classtable').querySelectorAll('tbody')) {
      group.classList.toggle('open', sessions[Number(group.dataset.index)] === s);
    }
    $('student').hidden = false;
    slider.max = String(s.session.row.keys);
    slider.value = '0';
    delete canvas.dataset.shown;
    showStudentTexts();
    showScreen(0, true);
    $('student').scrollIntoView({ block: 'nearest' });
  }

  function closeStudent() {
    open = null;
    $('student').hidden = true;
  }

  // ---- the page's language ----

  const rememberedLanguage = 'veldamor-language';

  function remembered() {
    try {
      return window.localStorage.getItem(rememberedLanguage);
    } catch (e) {
      return null;
    }
  }

  // As the program's page: ?lang=, the choice remembered, the browser's
  // languages by their primary subtag, Catalan.
  function firstLanguage() {
    for (const wanted of [query.get('lang'), remembered()]) {
      if (languageCodes.includes(wanted)) return wanted;
    }
    const browser = navigator.languages && navigator.languages.length > 0 ? navigator.languages : [navigator.language];
    for (const tag of browser) {
      const code = String(tag).split('-')[0].toLowerCase();
      if (languageCodes.includes(code)) return code;
    }
    return 'ca';
  }

  // The status line, written again in a language chosen after it.
  let progress = null;
  function setProgress(text) {
    progress = text;
    $('progress').textContent = text();
  }

  function showPageTexts() {
    if (progress) $('progress').textContent = progress();
    document.documentElement.lang = pageLanguage;
    document.title = t('page, review: the page\'s title, in the browser\'s tab', 'Veldamor: revisió de les sessions');
    $('heading').textContent = t('page, review: the page\'s heading', 'Revisió de les sessions de la classe');
    document.querySelector('meta[name="description"]').content = t('page, review: the page\'s description for search engines',
      'Revisió de les sessions desades amb Veldamor, al mateix ordinador: res no surt de la màquina.');
    $('dropintro').textContent = t('page, review: the text of the area where files are dropped',
      'Deixeu aquí els fitxers .keys dels alumnes (els que desa «Desa la sessió»), o trieu-los o trieu-ne la carpeta. Res no surt d\'aquest ordinador.');
    $('pickfileslabel').textContent = t('page, review: the button that picks files', 'Tria fitxers');
    $('pickfolderlabel').textContent = t('page, review: the button that picks a folder', 'Tria una carpeta');
    $('exportcsv').textContent = t('page, review: the button that downloads the class table as CSV', 'Exporta CSV');
    $('clear').textContent = t('page, review: the button that empties the table', 'Buida la taula');
    languageSelect.setAttribute('aria-label', t('page, review: the language select\'s name', 'Llengua'));
    $('classtable').setAttribute('aria-label', t('page, review: the class table\'s name for screen readers', 'Taula de la classe'));
    $('outcomes').setAttribute('aria-label', t('page, review: the outcomes table\'s name for screen readers', 'Resultats de l\'alumne'));
    showTable();
    showStudentTexts();
  }

  function setUpLanguage(list) {
    languageCodes = list.map((l) => l[0]);
    languageNames = list.map((l) => l[1]);
    languageSelect.replaceChildren();
    for (const [code, name] of list) {
      const option = document.createElement('option');
      option.value = code;
      option.lang = code;
      option.textContent = name;
      languageSelect.append(option);
    }
    pageLanguage = firstLanguage();
    languageSelect.value = pageLanguage;
    languageSelect.addEventListener('change', function () {
      pageLanguage = languageSelect.value;
      try {
        window.localStorage.setItem(rememberedLanguage, pageLanguage);
      } catch (e) {
        // Not remembered: this visit goes on in it all the same.
      }
      if (query.has('lang')) {
        query.set('lang', pageLanguage);
        history.replaceState(history.state, '', '?' + query.toString() + window.location.hash);
      }
      showPageTexts();
    });
    showPageTexts();
  }

  slider.addEventListener('input', () => showScreen(Number(slider.value), false));

  setUpFiles();
  loadProgram().then(function (loaded) {
    program = loaded;
    return startReplayer().ready;
  }).then(function (ready) {
    setUpLanguage(ready.languages);
    document.body.dataset.ready = 'true';
    startReplays();
  }).catch(function () {
    fail(t('page, review: the failure box when the review\'s program cannot start or stops',
      'La revisió no pot continuar: el programa que reprodueix les sessions no ha pogut funcionar.'));
  });
})();
