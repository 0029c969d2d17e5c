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
  // ('waiting', 'done' or 'failed'), id (the worker's), session (row,
  // outcomes), steps (keys taken at each screen), problem (its words in
  // the page's language now)}.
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

  // The table's columns: the row's field (the CSV's name), its heading, and
  // whether it holds text; the class row's share beside the count.
  function columns() {
    const sets = usesDataSets() ? [
      { key: 'dataSets', text: true, name: t('page, review: the heading of the class table\'s column of the data sets the session\'s activities used (their ids)', 'Conjunts de dades') },
    ] : [];
    return [
      { key: 'file', text: true, name: t('page, review: the heading of the class table\'s column of the file\'s name', 'Fitxer') },
      { key: 'language', text: true, name: t('page, review: the heading of the class table\'s column of the session\'s language', 'Llengua') },
      { key: 'date', text: true, name: t('page, review: the heading of the class table\'s column of the date the session was saved', 'Data') },
      { key: 'keys', name: t('page, review: the heading of the class table\'s column of the keys the program took', 'Tecles') },
      { key: 'activities', name: t('page, review: the heading of the class table\'s column of the activities entered', 'Activitats') },
      { key: 'signQuestions', name: t('page, review: the heading of the class table\'s column of exercise 1\'s questions on the sign of r', '1: signes') },
      { key: 'signRight', share: 'signShare', name: t('page, review: the heading of the class table\'s column of exercise 1\'s signs right', '1: signe bé') },
      { key: 'classQuestions', name: t('page, review: the heading of the class table\'s column of exercise 1\'s questions on the interval of |r|', '1: intervals') },
      { key: 'classRightFirst', share: 'classShare', name: t('page, review: the heading of the class table\'s column of exercise 1\'s intervals right at the first try', '1: interval al primer intent') },
      { key: 'linesJudged', name: t('page, review: the heading of the class table\'s column of exercise 2\'s lines judged (HOME)', '2: rectes jutjades') },
      { key: 'linesFitted', share: 'fittedShare', name: t('page, review: the heading of the class table\'s column of exercise 2\'s lines fitted', '2: ajustades') },
      { key: 'linesGivenUp', name: t('page, review: the heading of the class table\'s column of exercise 2\'s lines given up (F3)', '2: abandonades') },
      { key: 'turns', name: t('page, review: the heading of the class table\'s column of exercise 2\'s turns of the line', '2: girs') },
      { key: 'predictions', name: t('page, review: the heading of the class table\'s column of exercise 3\'s predictions', '3: prediccions') },
      { key: 'predictionsRight', share: 'predictionShare', name: t('page, review: the heading of the class table\'s column of exercise 3\'s predictions right', '3: encerts') },
      { key: 'pointsMoved', name: t('page, review: the heading of the class table\'s column of the points moved with F4', 'Punts moguts') },
      ...sets,
      { key: 'error', text: true, name: t('page, review: the heading of the class table\'s column of the error of a file not reviewed', 'Error') },
    ];
  }

  // ---- the worker ----

  let worker = null;
  let nextRequest = 1;
  const answers = new Map();

  function ask(message) {
    return new Promise(function (resolve, reject) {
      message.id = nextRequest++;
      answers.set(message.id, { resolve: resolve, reject: reject });
      worker.postMessage(message, message.bytes ? [message.bytes] : []);
    });
  }

  let workerReady;
  function startWorker() {
    // The single file holds the worker's program; the site serves it.
    const inlined = $('workersource');
    const url = inlined
      ? URL.createObjectURL(new Blob([inlined.textContent], { type: 'text/javascript' }))
      : 'review-worker.js';
    worker = new Worker(url);
    workerReady = new Promise(function (resolve) {
      worker.onmessage = function (event) {
        const m = event.data;
        if (m.type === 'ready') {
          resolve(m.languages);
          return;
        }
        const waiting = answers.get(m.id);
        if (!waiting) return;
        answers.delete(m.id);
        if (m.type === 'failed') {
          waiting.reject(new Error(m.message));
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

  // A folder gives its records (.keys); a file given by itself is
  // reviewed whatever its name, so that its row says what it is.
  async function add(given) {
    const files = given.filter((g) => !g.fromFolder || /\.keys$/i.test(g.name));
    if (files.length === 0) {
      setProgress(() => t('page, review: the status line when what was given holds no .keys file',
        'No hi ha cap fitxer .keys en el que heu donat.'));
      return;
    }
    const added = [];
    for (const g of files) {
      const old = sessions.findIndex((s) => s.name === g.name);
      if (old >= 0) {
        if (sessions[old].state === 'done') worker.postMessage({ type: 'forget', session: sessions[old].id });
        sessions.splice(old, 1);
        if (open && open.name === g.name) closeStudent();
      }
      const s = { name: g.name, file: g.file, state: 'waiting' };
      sessions.push(s);
      added.push(s);
    }
    sortSessions();
    showTable();
    await workerReady;
    for (const [k, s] of added.entries()) {
      setProgress(() => filled(t('page, review: the status line while the sessions are replayed (%s: the one being replayed, %s: how many)',
        'Es reprodueixen les sessions: %s de %s…'), k + 1, added.length));
      let bytes;
      try {
        bytes = await s.file.arrayBuffer();
      } catch (e) {
        s.state = 'failed';
        s.problem = () => t('page, review: the error of a file the browser could not read', 'No s\'ha pogut llegir el fitxer.');
        continue;
      }
      try {
        const m = await ask({ type: 'review', name: s.name, bytes: bytes });
        s.state = 'done';
        s.id = m.session.id;
        s.session = m.session;
        s.steps = m.steps;
      } catch (e) {
        s.state = 'failed';
        s.problem = () => filled(t('page, review: the error of a file the review could not replay (%s: why, in English)',
          'No s\'ha pogut reproduir: %s'), e.message);
      }
      delete s.file;
      if (sessions.includes(s)) showRow(s);
    }
    await showClassRow();
    const reviewed = sessions.length;
    setProgress(() => filled(t('page, review: the status line once the sessions are replayed (%s: how many in the table)',
      'Sessions revisades: %s.'), reviewed));
    document.body.dataset.reviewed = String(sessions.filter((s) => s.state !== 'waiting').length);
  }

  function setUpFiles() {
    for (const id of ['pickfiles', 'pickfolder']) {
      const input = $(id);
      input.addEventListener('change', function () {
        const fromFolder = id === 'pickfolder';
        const given = Array.from(input.files, (file) => ({
          file: file, name: fromFolder && file.webkitRelativePath ? file.webkitRelativePath : file.name, fromFolder: fromFolder,
        }));
        input.value = '';
        add(given);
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
      for (const s of sessions) if (s.state === 'done') worker.postMessage({ type: 'forget', session: s.id });
      sessions = [];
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

  function rowValue(s, key) {
    if (key === 'file') return s.name;
    if (s.state === 'failed') return key === 'error' ? s.problem() : null;
    if (s.state !== 'done') return null;
    const row = s.session.row;
    if (key === 'error') return row.error ? row.error.message : '';
    if (!row.replayed && key !== 'language' && key !== 'date') return null;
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

  function showHeadings() {
    setsShown = usesDataSets();
    const headings = $('headings');
    headings.replaceChildren();
    for (const c of columns()) {
      const th = document.createElement('th');
      th.scope = 'col';
      if (c.text) th.className = 'text';
      if (c.key === sortKey) th.setAttribute('aria-sort', sortDown ? 'descending' : 'ascending');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = c.key;
      button.textContent = c.name;
      button.title = t('page, review: the tip of a heading of the class table', 'Ordena la taula per aquesta columna');
      button.addEventListener('click', function () {
        sortDown = sortKey === c.key ? !sortDown : false;
        sortKey = c.key;
        sortSessions();
        showTable();
      });
      th.append(button);
      headings.append(th);
    }
  }

  function rowCells(tr, s) {
    tr.replaceChildren();
    // A file not replayed has nothing to open.
    if (s.state === 'waiting' || replayed(s)) {
      tr.tabIndex = 0;
      tr.title = t('page, review: the tip of a student\'s row in the class table', 'Obre la sessió d\'aquest alumne');
    } else {
      tr.removeAttribute('tabindex');
      tr.removeAttribute('title');
    }
    const all = columns();
    for (const [k, c] of all.entries()) {
      if (c.key === 'keys' && s.state !== 'waiting' && !replayed(s)) {
        // No counts: the error across their columns, in sight without
        // scrolling sideways.
        const cell = document.createElement('td');
        cell.className = 'error';
        cell.colSpan = all.length - k;
        cell.textContent = rowValue(s, 'error');
        tr.append(cell);
        break;
      }
      const value = rowValue(s, c.key);
      const cell = c.key === 'file' ? document.createElement('th') : document.createElement('td');
      if (c.key === 'file') cell.scope = 'row';
      cell.className = c.key === 'error' ? 'error' : c.text ? 'text' : '';
      if (value === null) {
        cell.textContent = c.key === 'keys' && s.state === 'waiting' ? '…' : '';
      } else if (c.key === 'language') {
        const at = languageCodes.indexOf(value);
        cell.textContent = at >= 0 ? languageNames[at] : value;
      } else {
        cell.textContent = String(value);
      }
      tr.append(cell);
    }
  }

  function showRow(s) {
    // The first session on a data set brings its column to every row.
    if (usesDataSets() !== setsShown) {
      showTable();
      return;
    }
    const tr = $('rows').querySelector(`tr[data-index="${sessions.indexOf(s)}"]`);
    if (tr) rowCells(tr, s);
  }

  function showTable() {
    showHeadings();
    const body = $('rows');
    body.replaceChildren();
    sessions.forEach(function (s, index) {
      const tr = document.createElement('tr');
      tr.dataset.index = String(index);
      if (open === s) tr.classList.add('open');
      rowCells(tr, s);
      const openIt = function () {
        if (replayed(s)) openStudent(s);
      };
      tr.addEventListener('click', openIt);
      tr.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          openIt();
        }
      });
      body.append(tr);
    });
    $('exportcsv').disabled = sessions.length === 0;
    $('clear').disabled = sessions.length === 0;
    showClassRowCells();
  }

  let classRowShown = null;

  async function showClassRow() {
    const done = sessions.filter((s) => s.state === 'done');
    classRowShown = done.length === 0 && sessions.length === 0
      ? null
      : (await ask({ type: 'classRow', sessions: done.map((s) => s.id) })).row;
    showClassRowCells();
  }

  function showClassRowCells() {
    const foot = $('classrow');
    foot.replaceChildren();
    if (classRowShown === null || sessions.length === 0) return;
    const row = classRowShown;
    const others = sessions.filter((s) => s.state !== 'done').length;
    const tr = document.createElement('tr');
    const percent = new Intl.NumberFormat(pageLanguage, { style: 'percent' });
    for (const c of columns()) {
      const cell = c.key === 'file' ? document.createElement('th') : document.createElement('td');
      if (c.key === 'file') {
        cell.scope = 'row';
        cell.className = 'text';
        cell.textContent = filled(t('page, review: the class row\'s name in the class table (%s: how many sessions)',
          'Classe (sessions: %s)'), sessions.length);
      } else if (c.key === 'error') {
        cell.className = 'error';
        const failed = row.failed + others;
        if (failed > 0) {
          cell.textContent = filled(t('page, review: the class row\'s note of the files not reviewed (%s: how many)',
            'No revisades: %s'), failed);
        }
      } else if (c.key === 'dataSets') {
        cell.className = 'text';
        cell.textContent = row.dataSets.join(', ');
      } else if (!c.text) {
        const share = c.share ? row[c.share] : null;
        cell.textContent = String(row[c.key]) + (share === null || share === undefined ? '' : ' (' + percent.format(share) + ')');
      }
      tr.append(cell);
    }
    foot.append(tr);
  }

  async function exportCsv() {
    const done = sessions.filter((s) => s.state === 'done');
    const m = await ask({ type: 'csv', sessions: done.map((s) => s.id) });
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

  // The screen kept at or after an outcome's key.
  function screenOfStep(steps, step) {
    let low = 0;
    let high = steps.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (steps[mid] < step) low = mid + 1; else high = mid;
    }
    return Math.min(low, steps.length - 1);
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
    const last = Math.max(1, open.steps.length - 1);
    for (const e of open.session.outcomes) {
      const index = screenOfStep(open.steps, e.step);
      const tr = document.createElement('tr');
      tr.dataset.screen = String(index);
      if (e.right !== undefined) tr.className = e.right ? 'right' : 'wrong';
      const verdict = [verdictOf(e), judgementOf(e)].filter(Boolean).join(': ');
      for (const [text, name] of [[String(e.step), ''], [activityName(e.activity), 'text'], [eventName(e), 'text'],
        [e.answer || '', 'text'], [verdict, 'text verdict']]) {
        const td = document.createElement('td');
        td.className = name;
        td.textContent = text;
        tr.append(td);
      }
      tr.addEventListener('click', () => showScreen(index, true));
      body.append(tr);
      if (e.event === 'entered') continue;
      const mark = document.createElement('button');
      mark.type = 'button';
      mark.tabIndex = -1;
      mark.dataset.screen = String(index);
      if (e.right !== undefined) mark.className = e.right ? 'right' : 'wrong';
      mark.style.left = (100 * index / last) + '%';
      mark.title = activityName(e.activity) + ': ' + eventName(e) + (verdict ? ' — ' + verdict : '');
      mark.setAttribute('aria-label', mark.title);
      mark.addEventListener('click', () => showScreen(index, true));
      marks.append(mark);
    }
    showStepInfo();
  }

  function showStepInfo() {
    if (!open) return;
    const index = Number(slider.value);
    $('stepinfo').textContent = filled(t('page, review: the line under the screen (%s: the step shown, %s: the steps, %s: the keys taken by then)',
      'Pas %s de %s (tecles preses: %s)'), index, open.steps.length - 1, open.steps[index]);
    for (const tr of $('outcomerows').children) tr.classList.toggle('current', Number(tr.dataset.screen) === index);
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
      const m = await ask({ type: 'screen', session: wanted.session.id, index: wanted.index });
      if (m.rgba && open === wanted.session) {
        image.data.set(m.rgba);
        context.putImageData(image, 0, 0);
        canvas.style.borderColor = '#' + (m.border | 0x1000000).toString(16).slice(1);
        canvas.dataset.shown = String(wanted.index);
      }
    }
    screenBusy = false;
  }

  function showScreen(index, moveSlider) {
    if (!open) return;
    if (moveSlider) slider.value = String(index);
    showStepInfo();
    screenWanted = { session: open, index: Number(slider.value) };
    drawScreen();
  }

  function openStudent(s) {
    open = s;
    for (const tr of $('rows').children) tr.classList.toggle('open', sessions[Number(tr.dataset.index)] === s);
    $('student').hidden = false;
    slider.max = String(Math.max(0, s.steps.length - 1));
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

  startWorker();
  setUpFiles();
  workerReady.then(function (list) {
    setUpLanguage(list);
    document.body.dataset.ready = 'true';
  });
})();
