// The page around the program: the canvas, the keyboard, the pointer, the
// beep, full screen, the on-screen keys of a touch device, the end of a run
// and the start of the next, the text mirror for screen readers and its
// table of points (Alt+P or its button), the offline copy of the site, the
// lesson of ?play=, the screenshot (F12 or its button) and the saved record
// of the session (Ctrl+S or its button), the language (its select), the
// additions' switch (its F5 key on the touch row) and a teacher's file of
// data, checked by the program before it is taken. The web backend (web_backend.cpp) calls Module.veldamor; the page never runs
// the program itself, it only queues keys and pointer events and wakes a
// program that sleeps.

// The page's texts in the language the program speaks: each written as
// t(where it stands, its Catalan), which scripts/update-catalogues gathers
// into the catalogues; their translations come from page_texts.js (loaded
// before this script). A text without one stays Catalan.
let pageLanguage = 'ca';

function t(context, catalan) {
  const texts = Object.hasOwn(veldamorTexts, pageLanguage) ? veldamorTexts[pageLanguage] : {};
  const key = context + '\u0004' + catalan;
  return Object.hasOwn(texts, key) ? texts[key] : catalan;
}

// A text's %s, in order, by the values.
function filled(text, ...values) {
  let next = 0;
  return text.replace(/%s/g, function () {
    return next < values.length ? String(values[next++]) : '%s';
  });
}

// The site's web app manifest in a language (cmake/web_manifest.cmake
// writes one for each): the Catalan one is what the page links at first.
function manifestOf(language) {
  return language === 'ca' ? 'manifest.webmanifest' : `manifest-${language}.webmanifest`;
}

Module.veldamor = (function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const touchKeys = document.getElementById('touchkeys');
  const fullscreenButton = document.getElementById('fullscreen');
  const endBox = document.getElementById('end');
  const restartButton = document.getElementById('restart');
  const mirror = document.getElementById('screentext');
  const mirrorLines = document.getElementById('screenlines');
  const languageSelect = document.getElementById('language');
  const additionsLabel = document.getElementById('additions');
  const additionsBox = document.getElementById('extensions');
  const dataButton = document.getElementById('opendata');
  const dataChooser = document.getElementById('datafile');
  const messageBox = document.getElementById('message');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(canvas.width, canvas.height);

  // The browser's names of the keys that the program names otherwise; the
  // program's names and codes come from its own table (key_names.js, loaded
  // before this script). F11 and F12 are the page's own.
  const browserKeys = {
    ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT', Home: 'HOME', End: 'END',
    PageUp: 'PGUP', PageDown: 'PGDN', Insert: 'INS', Delete: 'DEL', Enter: 'ENTER', Escape: 'ESC',
    Backspace: 'BKSP', Tab: 'TAB',
  };

  // Queued input, in order: a character as its Unicode code point, an
  // extended key as minus its code, a pointer event as pointerBase plus its
  // device (0 mouse, 1 touch, 2 pen) << 22, its kind (0 press, 1 move,
  // 2 release) << 20, x << 10 and y (image pixels). Beside them, for each
  // pointer event, the canvas's CSS pixels per image pixel at that moment.
  const queue = [];
  const pointerScales = [];
  const pointerBase = 0x40000000;
  // Ends the run as closing the window does (a language chosen).
  const closeCode = 0x20000000;
  const devices = { mouse: 0, touch: 1, pen: 2 };
  let takenPointerScale = 0;
  let activePointer = null;
  let wake = null;
  let ended = false;
  let failed = false;
  let restartWanted = null;
  let sleepsSinceKey = 0;
  let received = 0;  // keys and pointer events
  let pointerEvents = 0;
  let beeps = 0;
  let audio = null;
  let tone = null;
  let lessonPlaying = false;
  let recordSettled = '';
  let recordOpen = '';
  // The languages the program offers, by code in its order; the one chosen
  // on the page while a run goes on (its index), until the program starts
  // the next run in it; and whether the run is being ended for it.
  let languageCodes = [];
  let languageWanted = -1;
  let switching = false;
  // The additions in the run (the switch shows them), those chosen on the
  // page for the next run (1 on, 0 off, -1 no choice), and a teacher's data:
  // the most bytes the program takes, the bytes it is checking, and those
  // it took for the next run.
  let additionsOn = false;
  let additionsWanted = -1;
  let dataLimit = 0;
  let dataChecked = null;
  let dataWanted = null;
  const query = new URLSearchParams(window.location.search);
  const title = document.title;

  // The page's controls go above the screen or beside it, whichever leaves
  // the screen more room with every control and key in view. Where neither
  // has them all (the smallest screens, where they scroll), the screen's
  // room decides.
  function layout() {
    const bar = document.getElementById('bar');
    stage.style.padding = '';
    let best = null;
    for (const side of [false, true]) {
      document.body.classList.toggle('side', side);
      const width = screenWidthIn(stage);
      const seen = [bar, touchKeys].every((e) => e.scrollHeight <= e.clientHeight && e.scrollWidth <= e.clientWidth);
      if (best === null || seen > best.seen || (seen === best.seen && width > best.width)) best = { side, seen, width };
    }
    document.body.classList.toggle('side', best.side);
    const w = screenWidthIn(stage);
    canvas.style.width = w + 'px';
    canvas.style.height = (w * 3 / 4) + 'px';
    // Without the touch row the screen stands in the middle of the window as
    // far as its room allows.
    if (!document.body.classList.contains('touch')) {
      const room = stage.getBoundingClientRect();
      if (best.side)
        stage.style.paddingLeft = Math.min(bar.offsetWidth, room.width - w) + 'px';
      else
        stage.style.paddingBottom = Math.min(bar.offsetHeight, room.height - w * 3 / 4) + 'px';
    }
    placeMessage();
  }

  // The PC monitor shows 640 x 400 at 4:3.
  function screenWidthIn(room) {
    const box = room.getBoundingClientRect();
    return Math.min(box.width, box.height * 4 / 3);
  }

  // The page's line stands at the bottom, or with the touch row (which it
  // must not hide) at the top of the screen's part of the page.
  function placeMessage() {
    const touch = document.body.classList.contains('touch');
    const room = stage.getBoundingClientRect();
    messageBox.style.top = touch ? (room.top + 6) + 'px' : '';
    messageBox.style.left = touch ? room.left + 'px' : '';
    messageBox.style.right = touch ? (window.innerWidth - room.right) + 'px' : '';
    messageBox.style.maxWidth = touch ? (room.width - 24) + 'px' : '';
  }

  function wakeProgram() {
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  function queueKey(code) {
    if (ended || switching || code === null) return;
    hideMessage();
    received++;
    queue.push(code);
    wakeProgram();
  }

  // The pixel of the 640 x 400 image under a pointer, wherever the canvas
  // stands and at whatever size.
  function queuePointer(kind, event) {
    if (ended || switching) return;
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const x = Math.min(639, Math.max(0, Math.floor((event.clientX - r.left) * canvas.width / r.width)));
    const y = Math.min(399, Math.max(0, Math.floor((event.clientY - r.top) * canvas.height / r.height)));
    const device = Object.hasOwn(devices, event.pointerType) ? devices[event.pointerType] : devices.mouse;
    if (kind === 0) hideMessage();
    received++;
    pointerEvents++;
    queue.push(pointerBase + device * 0x400000 + kind * 0x100000 + x * 0x400 + y);
    pointerScales.push(r.width / canvas.width);
    wakeProgram();
  }

  function clearQueue() {
    queue.length = 0;
    pointerScales.length = 0;
  }

  // Named keys and one-character keys as the program's key codes; null
  // for a key the program does not use.
  function keyCode(name) {
    const named = Object.hasOwn(browserKeys, name) ? browserKeys[name] : name;
    if (named !== 'F11' && named !== 'F12' && Object.hasOwn(veldamorKeys, named)) {
      return veldamorKeys[named];
    }
    const c = name.codePointAt(0);
    if (c !== undefined && c >= 32 && name.length === String.fromCodePoint(c).length) return c;
    return null;
  }

  // The AudioContext may only start on a user's gesture: the first key.
  function startAudio() {
    if (audio === null) {
      try {
        audio = new AudioContext();
      } catch (e) {
        audio = false;
      }
    }
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
  }

  function beep() {
    beeps++;
    if (!audio || audio.state !== 'running') return;
    // A beep while one sounds starts it again.
    if (tone) tone.stop();
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = 900;
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(audio.destination);
    const now = audio.currentTime;
    oscillator.start(now);
    oscillator.stop(now + 1 / 3);
    oscillator.onended = function () {
      if (tone === oscillator) tone = null;
    };
    tone = oscillator;
  }

  // veldamor-YYYYMMDD-HHMMSS.EXT, in local time.
  function fileName(extension) {
    const t = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return 'veldamor-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
      two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.' + extension;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The canvas holds the screen image unscaled: the picture is its pixels.
  function screenshot() {
    canvas.toBlob(function (blob) {
      if (blob) download(blob, fileName('png'));
    }, 'image/png');
  }

  function recordText() {
    const text = recordSettled + recordOpen;
    return text.endsWith('\n') ? text : text + '\n';
  }

  function saveRecord() {
    download(new Blob([recordText()], { type: 'text/plain' }), fileName('keys'));
  }

  function toggleFullscreen() {
    const done = document.fullscreenElement
      ? document.exitFullscreen()
      : document.documentElement.requestFullscreen();
    // Refused (no gesture, not allowed here): the page stays as it is.
    if (done) done.catch(function () {});
  }

  // Full screen only when asked for: F11, Alt+Enter or the button, never a
  // double click (a student double-clicks a point).
  function setUpFullscreenButton() {
    if (!document.fullscreenEnabled) {
      fullscreenButton.hidden = true;
      return;
    }
    fullscreenButton.addEventListener('click', function (event) {
      toggleFullscreen();
      if (event.detail > 0 && !ended) canvas.focus();
    });
    document.addEventListener('fullscreenchange', function () {
      labelFullscreenButton();
      layout();
    });
  }

  function labelFullscreenButton() {
    if (document.fullscreenElement) {
      fullscreenButton.setAttribute('aria-label', t("page, the full screen button's name while the page fills the screen",
        'Surt de la pantalla completa'));
      fullscreenButton.title = t("page, the full screen button's tip while the page fills the screen",
        'Surt de la pantalla completa (F11)');
    } else {
      fullscreenButton.setAttribute('aria-label', t("page, the full screen button's name", 'Pantalla completa'));
      fullscreenButton.title = t("page, the full screen button's tip", 'Pantalla completa (F11)');
    }
  }

  function showTouchKeys(shown) {
    if (document.body.classList.contains('touch') === shown) return;
    document.body.classList.toggle('touch', shown);
    layout();
  }

  // The on-screen keys come with every touch and go with every key of a
  // keyboard, for tablets with a keyboard cover and 2-in-1 laptops. They
  // come once the touch ends: the screen must not move under a finger that
  // presses or drags on it, and the release is placed first (this listener
  // runs as the event bubbles, after the canvas's own).
  function setUpTouchKeysShowing() {
    window.addEventListener('pointerup', function (event) {
      if (event.pointerType === 'touch') showTouchKeys(true);
    });
    window.addEventListener('keydown', function () {
      showTouchKeys(false);
    }, true);
  }

  // A held arrow, + or - repeats as a keyboard does: once after
  // firstRepeatDelay, then every repeatInterval. A repeat waits until the
  // program has taken the key before and waits again, so nothing runs on
  // once the finger is lifted.
  const firstRepeatDelay = 400;
  const repeatInterval = 40;
  let heldButton = null;
  let repeatTimer = 0;

  function releaseTouchKey() {
    clearTimeout(repeatTimer);
    repeatTimer = 0;
    if (heldButton) heldButton.classList.remove('held');
    heldButton = null;
  }

  function repeatTouchKey(code, delay) {
    repeatTimer = setTimeout(function () {
      if (queue.length === 0 && sleepsSinceKey > 0) queueKey(code);
      repeatTouchKey(code, repeatInterval);
    }, delay);
  }

  function pressTouchKey(button, pointerId) {
    releaseTouchKey();
    const code = keyCode(button.dataset.key);
    queueKey(code);
    if (!button.hasAttribute('data-repeat')) return;
    heldButton = button;
    button.classList.add('held');
    // The release reaches the button even if the finger slides off it.
    if (pointerId !== undefined && button.setPointerCapture) {
      try {
        button.setPointerCapture(pointerId);
      } catch (e) {
        // The pointer is gone already: pointerup has come or will not.
      }
    }
    repeatTouchKey(code, firstRepeatDelay);
  }

  function setUpTouchKeys() {
    touchKeys.addEventListener('pointerdown', function (event) {
      const button = event.target.closest('button');
      if (!button) return;
      event.preventDefault();
      startAudio();
      pressTouchKey(button, event.pointerId);
    });
    // A touch counts as the user's gesture only once it ends.
    touchKeys.addEventListener('pointerup', function () {
      releaseTouchKey();
      startAudio();
    });
    touchKeys.addEventListener('pointercancel', releaseTouchKey);
    touchKeys.addEventListener('lostpointercapture', releaseTouchKey);
    // A long press opens no menu.
    touchKeys.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });
    document.addEventListener('visibilitychange', releaseTouchKey);
  }

  // P, or the key where P is when Alt makes it type something else (a Mac's
  // Option).
  function isKeyP(event) {
    return event.key.toLowerCase() === 'p' || (event.code === 'KeyP' && !/^[a-z]$/i.test(event.key));
  }

  function setUpKeyboard() {
    window.addEventListener('keydown', function (event) {
      startAudio();
      if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
        event.preventDefault();
        if (!event.repeat) toggleFullscreen();
        return;
      }
      if (event.key === 'F12') {
        event.preventDefault();
        if (!event.repeat) screenshot();
        return;
      }
      // Ctrl+S saves the session, Alt+P reads the points: the page's own,
      // never the program's nor the record's.
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 's') {
        event.preventDefault();
        if (!event.repeat) saveRecord();
        return;
      }
      if (event.altKey && !event.ctrlKey && !event.metaKey && isKeyP(event)) {
        event.preventDefault();
        if (!event.repeat) showPoints();
        return;
      }
      // The language's select takes its own keys, to be chosen from.
      if (event.target === languageSelect) return;
      // A line of the page's own goes with the next key.
      hideMessage();
      // Once the program has ended the keys are the page's again: Tab and
      // Enter reach the button that starts it again.
      if (ended) return;
      // Tab moves the focus among the page's buttons, and Enter and space
      // press the one that has it.
      if (event.key === 'Tab') return;
      if (event.target instanceof Element && event.target.closest('button, #extensions') &&
        (event.key === 'Enter' || event.key === ' ')) {
        return;
      }
      // Browser shortcuts (Ctrl or Cmd with a key) stay the browser's; AltGr
      // comes as Ctrl+Alt and types a character.
      if (event.metaKey || (event.ctrlKey && !event.altKey)) return;
      const code = keyCode(event.key);
      if (code === null) return;
      event.preventDefault();
      queueKey(code);
    }, true);
  }

  // The end of a run: the page says so and offers to start again, as the
  // page was opened (the same ?seed and ?uniform).
  function showEnd() {
    releaseTouchKey();
    document.body.classList.add('ended');
    restartPressed = false;
    endBox.hidden = false;
    layout();
    restartButton.focus();
    // The mirror says it, not only the button when the focus reaches it.
    clearTimeout(mirrorTimer);
    showScreenTexts([endMessage()]);
  }

  // A tap that ends the program must not also press the button that then
  // stands under the finger: a pointer counts only with a press that began
  // on the button.
  let restartPressed = false;

  function setUpRestart() {
    restartButton.addEventListener('pointerdown', function () {
      restartPressed = true;
    });
    restartButton.addEventListener('click', function (event) {
      if (!restartWanted || (event.detail > 0 && !restartPressed)) return;
      restartFromEnd();
      canvas.focus();
    });
  }

  // What a new run starts from: no key, beep, record or reading of the run
  // before.
  function startAfresh() {
    ended = false;
    switching = false;
    clearQueue();
    sleepsSinceKey = 0;
    beeps = 0;
    // The new run keeps a record of its own.
    recordSettled = '';
    recordOpen = '';
    clearTimeout(mirrorTimer);
    showScreenTexts([]);
    shownPoints = 'null';
    forgetPointTable();
    hideMessage();
  }

  function restartFromEnd() {
    endBox.hidden = true;
    document.body.classList.remove('ended');
    layout();
    startAfresh();
    const resolve = restartWanted;
    restartWanted = null;
    resolve();
  }

  // The text mirror for screen readers: one line per text on the screen.
  // It follows the program's list a moment after the list last changed, so
  // that a screen being drawn is read once it stands, and only the lines
  // that are new are added (a polite live region reads what is added).
  const mirrorDelay = 150;
  let mirrorTimer = 0;
  const endMessage = () => t('page, the message at the end of a run (and its reading in the mirror)', 'El programa ha acabat.');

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
      const node = document.createElement('div');
      node.textContent = line;
      mirrorLines.insertBefore(node, next);
    });
  }

  // The points of the cloud on the plot as the program last told them (JSON:
  // an array of [x, y], or null with no cloud on the screen), and those the
  // table in the mirror shows.
  let shownPoints = 'null';
  let tablePoints = null;

  function mirrorScreen(joined, points) {
    const lines = joined === '' ? [] : joined.split('\n');
    clearTimeout(mirrorTimer);
    mirrorTimer = setTimeout(function () {
      showScreenTexts(lines);
    }, mirrorDelay);
    shownPoints = points;
    // A table of points that have changed would mislead.
    if (tablePoints !== null && tablePoints !== points) forgetPointTable();
  }

  function forgetPointTable() {
    const table = document.getElementById('points');
    if (table) table.remove();
    tablePoints = null;
  }

  // The cloud on the plot as a table under a heading, added to the mirror
  // (and read, as the region is live). Only the points: never what an
  // exercise asks about them.
  function showPoints() {
    forgetPointTable();
    const points = JSON.parse(shownPoints);
    const section = document.createElement('section');
    section.id = 'points';
    const heading = document.createElement('h2');
    heading.textContent = t('page, the heading of the table of points read by screen readers (Alt+P)', 'Punts del núvol');
    section.append(heading);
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
        const cell = document.createElement('th');
        cell.scope = 'col';
        cell.textContent = name;
        head.append(cell);
      }
      const body = table.createTBody();
      points.forEach(function ([x, y], i) {
        const row = body.insertRow();
        const number = document.createElement('th');
        number.scope = 'row';
        number.textContent = String(i + 1);
        row.append(number);
        row.insertCell().textContent = String(x);
        row.insertCell().textContent = String(y);
      });
      section.append(table);
    }
    mirror.append(section);
    tablePoints = shownPoints;
  }

  // Every text of the page but those the program gives (the mirror's lines,
  // the failure's reason, the title while a lesson plays), in the language.
  function showPageTexts() {
    document.documentElement.lang = pageLanguage;
    // What a browser installs: the name and description in the language.
    const manifest = document.querySelector('link[rel="manifest"]');
    if (manifest) manifest.setAttribute('href', manifestOf(pageLanguage));
    const key = (name) => touchKeys.querySelector(`button[data-key="${name}"]`);
    const texts = [
      [document.querySelector('meta[name="description"]'), 'content', t("page, the page's description for search engines and link previews",
        "Correlació i regressió lineals d'un núvol de punts, de forma gràfica i numèrica.")],
      [canvas, 'aria-label', t("page, the screen's description for screen readers",
        'Pantalla del programa Veldamor. El text que mostra es llegeix a continuació.')],
      [touchKeys, 'aria-label', t('page, the name of the row of on-screen keys for screen readers', 'Tecles')],
      [key('ArrowUp'), 'aria-label', t('page, the on-screen up arrow key, for screen readers', 'Amunt')],
      [key('ArrowLeft'), 'aria-label', t('page, the on-screen left arrow key, for screen readers', 'Esquerra')],
      [key('ArrowDown'), 'aria-label', t('page, the on-screen down arrow key, for screen readers', 'Avall')],
      [key('ArrowRight'), 'aria-label', t('page, the on-screen right arrow key, for screen readers', 'Dreta')],
      [key('+'), 'aria-label', t('page, the on-screen + key, for screen readers', 'Més')],
      [key('-'), 'aria-label', t('page, the on-screen - key, for screen readers', 'Menys')],
      [key('='), 'aria-label', t('page, the on-screen = key, for screen readers', 'Igual')],
      [key(' '), null, t('page, the on-screen space bar: one short word, about 7 letters at most', 'espai')],
      [key('Enter'), null,
        t("page, the on-screen Enter key: its name on the language's keyboards, about 7 letters at most", 'Intro')],
      [languageSelect, 'aria-label', t("page, the language select's name", 'Llengua')],
      [languageSelect, 'title', t("page, the language select's tip", 'Llengua: el programa torna a començar en la que trieu')],
      [document.getElementById('shot'), 'aria-label', t("page, the screenshot button's name", 'Captura')],
      [document.getElementById('shot'), 'title', t("page, the screenshot button's tip", 'Captura: desa una imatge de la pantalla (F12)')],
      [document.getElementById('save'), 'aria-label', t("page, the button's name that saves the record of the session", 'Desa la sessió')],
      [document.getElementById('save'), 'title', t("page, the tip of the button that saves the record of the session",
        "Desa la sessió: les tecles d'aquesta sessió, per tornar-la a veure (Ctrl+S)")],
      [document.getElementById('pointsbutton'), 'aria-label', t("page, the name of the button that reads the points", 'Punts')],
      [document.getElementById('pointsbutton'), 'title', t("page, the tip of the button that reads the points",
        'Punts: llegeix els punts del núvol (Alt+P)')],
      [document.getElementById('additionsname'), null,
        t("page, the name of the additions' switch beside the language select: one word, about 10 letters at most", 'Addicions')],
      [additionsLabel, 'title', t("page, the tip of the additions' switch",
        'Addicions: els residus (F5), les dades reals i les vostres dades; el programa torna a començar')],
      [dataButton, null,
        t("page, the button that opens a teacher's file of data, shown while the additions are on: about 12 characters at most", 'Obre dades…')],
      [dataButton, 'title', t('page, the tip of the button that opens a file of data',
        "Obre dades: un fitxer de dues columnes d'aquest ordinador, que no en surt")],
      [document.getElementById('endmessage'), null, endMessage()],
      [restartButton, null, t("page, the button at the end of a run that starts the program again", 'Torna a començar')],
    ];
    // forEach, not for-of: the build's optimiser drops the names that a
    // for-of destructures inside a function.
    texts.forEach(function ([element, attribute, text]) {
      if (attribute === null) {
        element.textContent = text;
      } else {
        element.setAttribute(attribute, text);
      }
    });
    labelFullscreenButton();
    // The controls' words take their room.
    layout();
  }

  // The choice remembered from an earlier visit.
  const rememberedLanguage = 'veldamor-language';

  function remembered() {
    try {
      return window.localStorage.getItem(rememberedLanguage);
    } catch (e) {
      return null;  // storage refused (a sandbox, a private mode)
    }
  }

  function remember(code) {
    try {
      window.localStorage.setItem(rememberedLanguage, code);
    } catch (e) {
      // Not remembered: this visit goes on in it all the same.
    }
  }

  // The page's choice of a language: the one remembered from an earlier
  // visit, else the first of the browser's languages that the program
  // speaks (by its primary subtag: ca-ES-valencia is ca); its index, or -1.
  function preferredLanguage() {
    const kept = languageCodes.indexOf(remembered());
    if (kept >= 0) return kept;
    const browser = navigator.languages && navigator.languages.length > 0 ? navigator.languages : [navigator.language];
    for (const tag of browser) {
      const found = languageCodes.indexOf(String(tag).split('-')[0].toLowerCase());
      if (found >= 0) return found;
    }
    return -1;
  }

  // A language chosen on the page starts the program again in it, at the
  // title, and is remembered; an address's ?lang= then names it, so that
  // a reload keeps it. A run that goes on is ended first, as closing the
  // window ends it; at the end the choice starts the next run; after a
  // failure, which no run goes past, the page is loaded again.
  function setUpLanguageChoice() {
    let byPointer = false;
    languageSelect.addEventListener('pointerdown', function () {
      byPointer = true;
    });
    languageSelect.addEventListener('keydown', function () {
      byPointer = false;
    });
    languageSelect.addEventListener('change', function () {
      const chosen = languageSelect.selectedIndex;
      const code = languageCodes[chosen];
      remember(code);
      if (query.has('lang')) {
        query.set('lang', code);
        history.replaceState(history.state, '', '?' + query.toString() + window.location.hash);
      }
      // Chosen with the pointer, the keys go to the program again; one
      // chosen with the keys keeps them for the next.
      if (byPointer) canvas.focus();
      if (failed) {
        window.location.reload();
        return;
      }
      languageWanted = chosen;
      startAgainForChoice();
    });
  }

  // A choice on the page (a language, the additions, a teacher's data)
  // takes effect at the title of the next run: a run that goes on is ended
  // first, at the end the choice starts the next run.
  function startAgainForChoice() {
    if (restartWanted) {
      restartFromEnd();
    } else if (!switching) {
      releaseTouchKey();
      switching = true;
      clearQueue();
      queue.push(closeCode);
      wakeProgram();
    }
  }

  // The additions' choice remembered from an earlier visit, as the
  // language's is: '1' on, '0' off.
  const rememberedAdditions = 'veldamor-extensions';

  function preferredAdditions() {
    try {
      const kept = window.localStorage.getItem(rememberedAdditions);
      return kept === '1' ? 1 : kept === '0' ? 0 : -1;
    } catch (e) {
      return -1;
    }
  }

  function rememberAdditions(on) {
    try {
      window.localStorage.setItem(rememberedAdditions, on ? '1' : '0');
    } catch (e) {
      // Not remembered: this visit goes on with the choice all the same.
    }
  }

  // The address says what a reload should start with: a choice replaces
  // the parts of it that it changes.
  function addressFollows(changes) {
    const before = query.toString();
    changes.forEach(function ([name, value]) {
      if (!query.has(name)) return;
      if (value === null) {
        query.delete(name);
      } else {
        query.set(name, value);
      }
    });
    if (query.toString() !== before) history.replaceState(history.state, '', '?' + query.toString() + window.location.hash);
  }

  // The switch starts the program again at the title with the additions on
  // or off, and is remembered; off forgets a teacher's data.
  function setUpAdditions() {
    // A press with the pointer leaves the keys to the program; the switch
    // or the button reached with Tab keeps the focus for the next.
    let byPointer = false;
    additionsLabel.addEventListener('pointerdown', function (event) {
      byPointer = true;
      event.preventDefault();
    });
    additionsLabel.addEventListener('keydown', function () {
      byPointer = false;
    });
    dataButton.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    additionsBox.addEventListener('change', function () {
      const on = additionsBox.checked;
      rememberAdditions(on);
      addressFollows(on ? [['extensions', '1']] : [['extensions', '0'], ['data', null]]);
      if (byPointer) canvas.focus();
      if (failed) {
        window.location.reload();
        return;
      }
      additionsWanted = on ? 1 : 0;
      if (!on) dataWanted = null;
      startAgainForChoice();
    });
    dataButton.addEventListener('click', function () {
      dataChooser.click();
    });
    dataChooser.addEventListener('change', function () {
      const file = dataChooser.files[0];
      // The same file chosen again is a choice again.
      dataChooser.value = '';
      if (file) offerData(file);
    });
  }

  // A teacher's file: nothing of it leaves the machine. The program checks
  // it with its own reader (one line in the message area if refused, and
  // nothing of it is used); taken, it starts the program again at the title
  // with it and the additions on. A file too large is refused unread.
  function offerData(file) {
    hideMessage();
    if (file.size > dataLimit) {
      showMessage(checkData(file.size, null));
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      const bytes = new Uint8Array(buffer);
      const refusal = checkData(bytes.length, bytes);
      if (refusal !== '') {
        showMessage(refusal);
        return;
      }
      if (failed) return;
      dataWanted = bytes;
      additionsWanted = 1;
      rememberAdditions(true);
      addressFollows([['extensions', '1'], ['data', new TextDecoder().decode(bytes)]]);
      if (document.activeElement !== dataButton) canvas.focus();
      startAgainForChoice();
    }, function () {
      showMessage(t("page, message area: the teacher's file of data could not be read", "No s'ha pogut llegir el fitxer."));
    });
  }

  // The program's refusal of the bytes, in the page's language, or ''.
  function checkData(size, bytes) {
    dataChecked = bytes;
    try {
      return UTF8ToString(Module['_veldamor_check_data'](size));
    } finally {
      dataChecked = null;
    }
  }

  function showMessage(text) {
    messageBox.textContent = text;
    messageBox.hidden = false;
    placeMessage();
  }

  function hideMessage() {
    if (messageBox.hidden) return;
    messageBox.hidden = true;
    messageBox.textContent = '';
  }

  // The run's additions: the switch shows them, the touch row has F5 and the
  // data's button is there while they are on.
  function showAdditions(on) {
    additionsOn = on;
    additionsBox.checked = on;
    additionsLabel.classList.toggle('on', on);
    document.body.classList.toggle('additions', on);
    dataButton.hidden = !on || failed;
    const f5 = touchKeys.querySelector('button[data-key="F5"]');
    if (on && !f5) {
      const key = document.createElement('button');
      key.dataset.key = 'F5';
      key.textContent = 'F5';
      key.tabIndex = -1;
      touchKeys.querySelector('button[data-key="F4"]').after(key);
    } else if (!on && f5) {
      f5.remove();
    }
    layout();
  }

  // The hosted site keeps its files for offline use; the single file, which
  // links no manifest, needs nothing of it.
  function keepSiteOffline() {
    if (!document.querySelector('link[rel="manifest"]')) return;
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return;
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function (error) {
        console.warn('veldamor: no offline copy: ' + error);
      });
    });
  }

  // Mouse, touch and pen alike: one pointer at a time, the first finger of
  // a touch. Only pointer events count (no click or touch events), so a tap
  // acts once.
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || activePointer !== null) return;
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    activePointer = event.pointerId;
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // Capture refused: moves outside the canvas are then not followed.
    }
    event.preventDefault();
    startAudio();
    queuePointer(0, event);
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerId !== activePointer) return;
    event.preventDefault();
    queuePointer(1, event);
  });
  function pointerEnd(event) {
    if (event.pointerId !== activePointer) return;
    activePointer = null;
    queuePointer(2, event);
  }
  // On the window, so that a release outside the canvas still ends the
  // press even where the canvas could not capture the pointer.
  window.addEventListener('pointerup', pointerEnd);
  window.addEventListener('pointercancel', pointerEnd);
  canvas.addEventListener('lostpointercapture', pointerEnd);
  // A touch that lingers must not open a context menu.
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  window.addEventListener('pointerdown', function (event) {
    // The buttons of the page and the language's select keep the focus they
    // take, and after the end the button that starts again keeps it (a
    // click on the screen may have ended the program).
    if (!ended && !event.target.closest('#end, #fullscreen, #language')) canvas.focus();
  });
  // A tool pressed with the pointer leaves the keys to the program; one
  // reached with Tab keeps the focus for the next.
  for (const [id, action] of [['shot', screenshot], ['save', saveRecord], ['pointsbutton', showPoints]]) {
    const button = document.getElementById(id);
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function (event) {
      action();
      if (event.detail > 0 && !ended) canvas.focus();
    });
  }
  // The on-screen keys are for fingers: Tab passes them by.
  for (const button of touchKeys.querySelectorAll('button')) button.tabIndex = -1;
  window.addEventListener('resize', layout);
  setUpKeyboard();
  setUpTouchKeysShowing();
  setUpTouchKeys();
  setUpFullscreenButton();
  setUpRestart();
  setUpLanguageChoice();
  setUpAdditions();
  keepSiteOffline();
  showPageTexts();
  canvas.focus();

  return {
    present: function (rgba, border) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      const colour = '#' + (border | 0x1000000).toString(16).slice(1);
      document.documentElement.style.background = colour;
      document.body.style.background = colour;
    },
    takeKey: function () {
      if (queue.length === 0) return 0;
      const code = queue.shift();
      if (code >= pointerBase) takenPointerScale = pointerScales.shift();
      return code;
    },
    // The CSS pixels per image pixel of the pointer event taken last.
    pointerScale: function () {
      return takenPointerScale;
    },
    // Resolves once a key is queued: a program that waits without limit
    // sleeps on it, with no timer.
    nextKey: function () {
      sleepsSinceKey++;
      if (queue.length > 0) return Promise.resolve();
      return new Promise(function (resolve) {
        wake = resolve;
      });
    },
    // Resolves once a key is queued or the time has passed: the pause
    // before a key of a lesson.
    nextKeyWithin: function (ms) {
      sleepsSinceKey++;
      if (queue.length > 0) return Promise.resolve();
      return new Promise(function (resolve) {
        const timer = setTimeout(function () {
          wake = null;
          resolve();
        }, ms);
        wake = function () {
          clearTimeout(timer);
          resolve();
        };
      });
    },
    sleeping: function () {
      sleepsSinceKey++;
    },
    // A parameter of the page's address (?seed=, ?uniform=, ?pace=, ?play=),
    // or null.
    parameter: function (name) {
      return query.get(name);
    },
    // The program's title while a lesson plays, or null.
    playing: function (lessonTitle) {
      lessonPlaying = lessonTitle !== null;
      document.title = lessonPlaying ? lessonTitle : title;
    },
    record: function (settled, open) {
      recordSettled += settled;
      recordOpen = open;
    },
    recordText: recordText,
    keyTaken: function () {
      sleepsSinceKey = 0;
    },
    beep: beep,
    // What the program reads of the screen, one line each, and the points
    // on the plot.
    mirror: mirrorScreen,
    ended: function () {
      ended = true;
      clearQueue();
      if (!failed) showEnd();
    },
    // Resolves once the user asks for a new run at the end.
    restartWanted: function () {
      return new Promise(function (resolve) {
        restartWanted = resolve;
      });
    },
    fail: function (message) {
      ended = true;
      failed = true;
      clearQueue();
      releaseTouchKey();
      const box = document.getElementById('failure');
      // The detail comes from the program in the page's words and language.
      box.textContent = filled(t('page, failure box: what the page says before the reason (%s) why the program cannot go on',
        'El programa no pot continuar. Detall: %s'), message);
      box.style.display = 'block';
      console.error('veldamor: ' + message);
      dataButton.hidden = true;
    },
    // The languages the program speaks, one "code name" line each, the name
    // in its own language: the select's options.
    offerLanguages: function (list) {
      languageCodes = [];
      languageSelect.replaceChildren();
      for (const line of list.split('\n')) {
        const space = line.indexOf(' ');
        const option = document.createElement('option');
        option.value = line.slice(0, space);
        option.lang = option.value;
        option.textContent = line.slice(space + 1);
        languageSelect.append(option);
        languageCodes.push(option.value);
      }
    },
    preferredLanguage: preferredLanguage,
    // The language of the run that starts, and its keys for yes and no: the
    // page's texts follow, and the on-screen keys answer with those keys.
    speak: function (code, yes, no) {
      pageLanguage = code;
      languageSelect.selectedIndex = languageCodes.indexOf(code);
      [['yeskey', yes], ['nokey', no]].forEach(function ([id, key]) {
        const button = document.getElementById(id);
        button.dataset.key = key;
        button.textContent = key;
      });
      showPageTexts();
    },
    // The language chosen on the page for the next run (its index), or -1.
    languageWanted: function () {
      const wanted = languageWanted;
      languageWanted = -1;
      return wanted;
    },
    // The run ended for a language chosen: the next starts afresh.
    restarted: startAfresh,
    // The additions as the page's choice: remembered (1 on, 0 off, -1
    // none); those of the run that starts; those chosen for the next run.
    preferredAdditions: preferredAdditions,
    additions: showAdditions,
    additionsWanted: function () {
      const wanted = additionsWanted;
      additionsWanted = -1;
      return wanted;
    },
    // A teacher's data: the most bytes the program takes; the bytes it
    // checks now, or else those taken for the next run, or null; and that
    // the program has those.
    dataLimit: function (bytes) {
      dataLimit = bytes;
    },
    dataBytes: function () {
      return dataChecked !== null ? dataChecked : dataWanted;
    },
    dataTaken: function () {
      if (dataChecked === null) dataWanted = null;
    },
    // For tests and automation: a key script may send its next key once the
    // program has taken every queued key and waits again, as the headless
    // driver delivers keys (and no run is being ended for a language).
    status: function () {
      return { received: received, pointerEvents: pointerEvents, queued: queue.length, sleepsSinceKey: sleepsSinceKey,
        beeps: beeps, ended: ended, playing: lessonPlaying, switching: switching, additions: additionsOn };
    },
  };
})();
