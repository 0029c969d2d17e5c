// What a screen reader reads of the page: the text mirror of the program's
// screen, one line per text on it, and the table of the cloud's points
// (Alt+P or its button).
const pageScreenReading = (function () {
  const mirror = veldamorDom.byId('screentext');
  const mirrorLines = veldamorDom.byId('screenlines');

  // The mirror follows the program's list a moment after the list last
  // changed, so that a screen being drawn is read once it stands, and only
  // the lines that are new are added (a polite live region reads what is
  // added).
  const mirrorDelay = 150;
  let mirrorTimer = 0;

  // The old lines kept: those of a longest common run of both, in order.
  function keptLines(old, lines) {
    const n = old.length;
    const m = lines.length;
    const longest = Array.from({ length: n + 1 }, function () {
      return new Array(m + 1).fill(0);
    });
    for (let i = n - 1; i >= 0; i--) {
      for (let j = m - 1; j >= 0; j--) {
        longest[i][j] = old[i] === lines[j] ? longest[i + 1][j + 1] + 1 : Math.max(longest[i + 1][j], longest[i][j + 1]);
      }
    }
    const kept = new Map();  // index in lines -> index in old
    for (let i = 0, j = 0; i < n && j < m;) {
      if (old[i] === lines[j]) {
        kept.set(j, i);
        i++;
        j++;
      } else if (longest[i + 1][j] >= longest[i][j + 1]) {
        i++;
      } else {
        j++;
      }
    }
    return kept;
  }

  function showScreenTexts(lines) {
    const nodes = Array.from(mirrorLines.children);
    const kept = keptLines(nodes.map(function (node) {
      return node.textContent;
    }), lines);
    const keptNodes = new Set();
    kept.forEach(function (i) {
      keptNodes.add(nodes[i]);
    });
    nodes.forEach(function (node) {
      if (!keptNodes.has(node)) node.remove();
    });
    let next = mirrorLines.firstElementChild;
    lines.forEach(function (line, j) {
      if (kept.has(j)) {
        next = nodes[kept.get(j)].nextElementSibling;
        return;
      }
      mirrorLines.insertBefore(veldamorDom.element('div', { textContent: line }), next);
    });
  }

  // The points of the cloud on the plot as the program last told them (JSON:
  // an array of [x, y], or null with no cloud on the screen), and those the
  // table in the mirror shows.
  let shownPoints = 'null';
  let tablePoints = null;

  function forgetPointTable() {
    const table = veldamorDom.byId('points');
    if (table) table.remove();
    tablePoints = null;
  }

  // The cloud on the plot as a table under a heading, added to the mirror
  // (and read, as the region is live). Only the points: never what an
  // exercise asks about them.
  function showPoints() {
    forgetPointTable();
    const points = JSON.parse(shownPoints);
    const section = veldamorDom.element('section', { id: 'points' });
    section.append(veldamorDom.element('h2', {
      textContent: t('page, the heading of the table of points read by screen readers (Alt+P)', 'Punts del núvol'),
    }));
    const count = document.createElement('p');
    section.append(count);
    if (points === null) {
      count.textContent = t('page, the table of points (Alt+P) with no cloud on the screen', 'No hi ha cap núvol a la pantalla.');
    } else if (points.length === 0) {
      count.textContent = t('page, the table of points (Alt+P) while a cloud is built and has no point yet',
        'Encara no hi ha cap punt al gràfic.');
    } else {
      count.textContent = points.length === 1 ? t('page, the table of points (Alt+P): a cloud of one point', '1 punt')
        : filled(t('page, the table of points (Alt+P): the number of points of the cloud, %s (2 to 20)', '%s punts'),
          points.length);
      const table = document.createElement('table');
      const head = table.createTHead().insertRow();
      // x and y are the variables' names, as the plot's axes name them.
      for (const name of [t("page, the table of points (Alt+P): the heading of the column of the points' numbers", 'Punt'),
        'x', 'y']) {
        head.append(veldamorDom.element('th', { scope: 'col', textContent: name }));
      }
      const body = table.createTBody();
      points.forEach(function ([x, y], i) {
        const row = body.insertRow();
        row.append(veldamorDom.element('th', { scope: 'row', textContent: String(i + 1) }));
        row.insertCell().textContent = String(x);
        row.insertCell().textContent = String(y);
      });
      section.append(table);
    }
    mirror.append(section);
    tablePoints = shownPoints;
  }

  return {
    // What the program reads of the screen, one line each, and the points
    // on the plot.
    follow: function (joined, points) {
      const lines = joined === '' ? [] : joined.split('\n');
      clearTimeout(mirrorTimer);
      mirrorTimer = setTimeout(function () {
        showScreenTexts(lines);
      }, mirrorDelay);
      shownPoints = points;
      // A table of points that have changed would mislead.
      if (tablePoints !== null && tablePoints !== points) forgetPointTable();
    },
    // The page's own lines in place of the program's, at once.
    say: function (lines) {
      clearTimeout(mirrorTimer);
      showScreenTexts(lines);
    },
    showPoints: showPoints,
    // A new run: nothing read of the one before.
    startAfresh: function () {
      clearTimeout(mirrorTimer);
      showScreenTexts([]);
      shownPoints = 'null';
      forgetPointTable();
    },
  };
})();
