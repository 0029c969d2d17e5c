// The sessions given, replayed by the workers, in the order the table
// shows them; and the status line that says how far they are.
const reviewSessions = (function () {
  // Each session is {name, state ('waiting', 'done' or 'failed'), replayer
  // (the worker that holds it), id (its id there), session (row,
  // outcomes), packed (its row as the program packs it), words (its error
  // in each language), problem (the page's own words for a file it could
  // not have replayed)}.
  let sessions = [];
  let sortKey = 'file';
  let sortDown = false;
  // The sessions waiting for a worker, and how many of those given since
  // the workers were last idle are done.
  const queue = [];
  let given = 0;
  let replayedSoFar = 0;

  // The status line, written again in a language chosen after it.
  let progress = null;
  function setProgress(text) {
    progress = text;
    veldamorDom.byId('progress').textContent = text();
  }

  // Whether the program ran the session: a file it did not (no record, a
  // fault of its own or of the page) has no counts, only its error.
  function replayed(s) {
    return s.state === 'done' && s.session.row.replayed;
  }

  function rowValue(s, key) {
    if (key === 'file') return s.name;
    if (!replayed(s)) return null;
    const row = s.session.row;
    if (key === 'dataSets') return row.dataSets.join(', ');
    return row[key];
  }

  function sort() {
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
        reviewReplayers.forget(sessions[old]);
        const queued = queue.indexOf(sessions[old]);
        if (queued >= 0) queue.splice(queued, 1);
        const open = reviewStudent.shown();
        if (open && open.name === g.name) reviewStudent.close();
        sessions.splice(old, 1);
      }
      const s = { name: g.name, file: g.file, state: 'waiting' };
      sessions.push(s);
      queue.push(s);
      given++;
    }
    sort();
    reviewTable.show();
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
    if (!reviewReplayers.loaded()) return;
    const idle = reviewReplayers.idle();
    let starting = Math.min(queue.length - idle.length, reviewReplayers.room());
    while (starting-- > 0) idle.push(reviewReplayers.start());
    for (const r of idle) {
      if (queue.length === 0) break;
      const s = queue.shift();
      r.busy = true;
      replay(s, r).finally(function () {
        r.busy = false;
        replayedSoFar++;
        if (sessions.includes(s)) reviewTable.showRow(s);
        if (queue.length > 0) {
          showReplaying();
          startReplays();
        } else if (reviewReplayers.allIdle()) {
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
    let bytes;
    try {
      bytes = await veldamorFiles.readUpTo(file, maxBytes);
    } catch (e) {
      s.state = 'failed';
      s.problem = () => t('page, review: the error of a file the browser could not read', 'No s\'ha pogut llegir el fitxer.');
      return;
    }
    const tooLarge = bytes === null;
    try {
      const m = await reviewReplayers.ask(replayer, { type: 'review', name: s.name, bytes: bytes, tooLarge: tooLarge },
        bytes ? [bytes] : []);
      s.state = 'done';
      s.replayer = replayer;
      s.id = m.session.id;
      s.session = m.session;
      s.packed = m.packed;
      s.words = m.words;
      // Replaced or taken out of the table while it was replayed.
      if (!sessions.includes(s)) reviewReplayers.forget(s);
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
    await reviewTable.showClassRow();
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
      const { all, failed } = reviewTable.counts();
      if (failed === 0) {
        return filled(t('page, review: the status line once the sessions are replayed, none with an error (%s: how many)',
          'Sessions revisades: %s.'), all);
      }
      return filled(t('page, review: the status line once the sessions are replayed, some with an error (%s: how many in the table, %s: how many reviewed, %s: how many not, each with its error in its row)',
        'Sessions: %s; revisades: %s; no revisades: %s (cadascuna amb l\'error a la seva fila).'), all, all - failed, failed);
    });
  }

  return {
    add: add,
    startReplays: startReplays,
    replayed: replayed,
    rowValue: rowValue,
    all: function () {
      return sessions;
    },
    // The table without a session.
    clear: function () {
      for (const s of sessions) reviewReplayers.forget(s);
      sessions = [];
      queue.length = 0;
      reviewStudent.close();
      reviewTable.show();
      reviewTable.showClassRow();
      setProgress(() => '');
    },
    // Whether a session reviewed used a data set: the table then names them,
    // as the command line's does.
    usesDataSets: function () {
      return sessions.some((s) => s.state === 'done' && s.session.row.dataSets.length > 0);
    },
    // A session's error in the page's language: the program's words where it
    // has them, the page's for a file it could not have replayed; empty for
    // none.
    errorOf: function (s) {
      if (s.state === 'failed') return s.problem();
      if (s.state !== 'done' || !s.session.row.error) return '';
      return (s.words && s.words[pageLanguage]) || s.session.row.error.message;
    },
    // The rows of the sessions replayed, for the class row and the CSV.
    packedRows: function () {
      return sessions.filter((s) => s.state === 'done').map((s) => s.packed);
    },
    // The column the table is sorted by, and which way.
    sorting: function () {
      return { key: sortKey, down: sortDown };
    },
    // Sorted by a column, the other way if it was already.
    sortBy: function (key) {
      sortDown = sortKey === key ? !sortDown : false;
      sortKey = key;
      sort();
    },
    // The status line in the page's language.
    showProgress: function () {
      if (progress) veldamorDom.byId('progress').textContent = progress();
    },
  };
})();
