// The class table: a row for each session, sortable by any heading, the
// class row under them, and its CSV, the command line's.
const reviewTable = (function () {
  const $ = veldamorDom.byId;
  const element = veldamorDom.element;
  // Whether the table on the page has the data sets' column.
  let setsShown = false;
  // The class row as the worker last gave it, null without sessions.
  let classRowShown = null;

  function columns() {
    return reviewColumns.list(reviewSessions.usesDataSets());
  }

  // Two rows of headings: a group's name over its columns, each column's
  // short name under it (or across both rows where it has no group).
  function showHeadings() {
    setsShown = reviewSessions.usesDataSets();
    const top = $('headings');
    const under = $('subheadings');
    top.replaceChildren();
    under.replaceChildren();
    const all = columns();
    const sorting = reviewSessions.sorting();
    const sortTip = t('page, review: the tip of a heading of the class table, after the column\'s whole name',
      'Ordena la taula per aquesta columna.');
    for (const [k, c] of all.entries()) {
      if (c.group && (k === 0 || all[k - 1].group !== c.group)) {
        top.append(element('th', { scope: 'colgroup', className: 'group',
          colSpan: all.filter((d) => d.group === c.group).length, textContent: c.group }));
      }
      const th = element('th', { scope: 'col', className: [c.text ? 'text' : '', c.key === 'file' ? 'file' : ''].join(' ').trim() });
      if (!c.group) th.rowSpan = 2;
      if (c.key === sorting.key) th.setAttribute('aria-sort', sorting.down ? 'descending' : 'ascending');
      const button = element('button', { type: 'button' });
      button.dataset.key = c.key;
      button.textContent = c.name;
      button.title = c.tip + '\n' + sortTip;
      button.setAttribute('aria-label', c.tip);
      button.addEventListener('click', function () {
        reviewSessions.sortBy(c.key);
        show();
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
      cell.append(element('span', { className: 'whole', textContent: part }));
    });
  }

  // A cell across the columns after the file's, its text kept in sight
  // beside the file's name however far the table is scrolled.
  function errorCell(text, columnCount) {
    const cell = element('td', { className: 'error', colSpan: columnCount - 1 });
    cell.append(element('div', { className: 'errortext', textContent: text }));
    return cell;
  }

  // A session's rows: its counts, and its error on a line of its own under
  // them where it broke mid-way; a file not replayed has its error in
  // place of its counts.
  function sessionRows(group, s) {
    group.replaceChildren();
    const tr = document.createElement('tr');
    group.append(tr);
    const replayed = reviewSessions.replayed(s);
    // A file not replayed has nothing to open.
    if (s.state === 'waiting' || replayed) {
      tr.tabIndex = 0;
      tr.title = t('page, review: the tip of a student\'s row in the class table', 'Obre la sessió d\'aquest alumne');
      group.classList.remove('unopened');
    } else {
      group.classList.add('unopened');
    }
    // What the worker keeps of its screens, for the tests and the benchmark.
    if (s.state === 'done') group.dataset.screenBytes = String(s.session.screenBytes);
    const all = columns();
    const error = reviewSessions.errorOf(s);
    const name = element('th', { scope: 'row', className: 'text file', textContent: s.name });
    tr.append(name);
    if (s.state !== 'waiting' && !replayed) {
      tr.append(errorCell(error, all.length));
      return;
    }
    for (const c of all.slice(1)) {
      const value = reviewSessions.rowValue(s, c.key);
      const cell = element('td', {
        className: [c.text ? 'text' : '', c.key === 'date' ? 'date' : '', c.key === 'dataSets' ? 'sets' : ''].join(' ').trim(),
      });
      if (value === null) {
        cell.textContent = c.key === 'keys' && s.state === 'waiting' ? '…' : '';
      } else if (c.key === 'language') {
        cell.textContent = reviewLanguage.nameOf(value);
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
      const line = element('tr', { className: 'errorline' });
      line.append(errorCell(error, all.length));
      group.append(line);
    }
  }

  function show() {
    showHeadings();
    for (const old of $('classtable').querySelectorAll('tbody')) old.remove();
    const foot = $('classrow');
    const sessions = reviewSessions.all();
    sessions.forEach(function (s, index) {
      const group = element('tbody', { className: 'session' });
      group.dataset.index = String(index);
      if (reviewStudent.shown() === s) group.classList.add('open');
      sessionRows(group, s);
      const openIt = function () {
        if (reviewSessions.replayed(s)) reviewStudent.open(s);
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

  // The sessions of the table, and of them those not reviewed: the class
  // row's files with an error and those the page could not replay.
  function counts() {
    const row = classRowShown;
    const sessions = reviewSessions.all();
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
    if (classRowShown === null || reviewSessions.all().length === 0) return;
    const row = classRowShown;
    const tr = document.createElement('tr');
    const percent = new Intl.NumberFormat(pageLanguage, { style: 'percent' });
    const { all, failed } = counts();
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

  return {
    show: show,
    counts: counts,
    showRow: function (s) {
      // The first session on a data set brings its column to every row.
      if (reviewSessions.usesDataSets() !== setsShown) {
        show();
        return;
      }
      const group = $('classtable').querySelector(`tbody[data-index="${reviewSessions.all().indexOf(s)}"]`);
      if (group) sessionRows(group, s);
    },
    showClassRow: async function () {
      classRowShown = reviewSessions.all().length === 0
        ? null
        : (await reviewReplayers.ask(reviewReplayers.any(), { type: 'classRow', rows: reviewSessions.packedRows() })).row;
      showClassRowCells();
    },
    exportCsv: async function () {
      const m = await reviewReplayers.ask(reviewReplayers.any(), { type: 'csv', rows: reviewSessions.packedRows() });
      veldamorFiles.download(new Blob([m.text], { type: 'text/csv' }), veldamorFiles.stampedName('veldamor-review', 'csv'));
    },
  };
})();
