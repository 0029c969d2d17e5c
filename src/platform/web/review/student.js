// One student's session below the table: the outcomes of its activities,
// and the screen at any step with a slider under it, each judgement marked
// on the slider.
const reviewStudent = (function () {
  const $ = veldamorDom.byId;
  const element = veldamorDom.element;
  const canvas = $('screen');
  const draw = veldamorScreen.drawer(canvas);
  const slider = $('slider');
  const words = reviewOutcomeWords;
  let open = null;  // the session shown

  // The step shown, and the keys the program had taken at its screen (a
  // script's click stands for keys taken with no wait between them, whose
  // screen is the next one's); while the worker replays the session to a
  // step whose screen it let go, that it does.
  let shownKeys = null;
  let replaying = false;
  // The outcomes' rows by their step, and those marked as the step shown.
  let rowsOfStep = new Map();
  let currentRows = [];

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
      tr.append(element('th', { scope: 'col', className: 'text', textContent: name }));
    }
  }

  function showTexts() {
    if (!open) return;
    const row = open.session.row;
    $('studentname').textContent = row.file;
    $('studentinfo').textContent = filled(t('page, review: the line under a student\'s name (%s: the session\'s language, %s: its date or nothing, %s: the keys)',
      'Llengua: %s. Data: %s. Tecles: %s.'), reviewLanguage.nameOf(row.language), row.date || '—', row.keys);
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
      const verdict = words.verdict(e);
      for (const [text, name] of [[String(e.step), ''], [words.activity(e.activity), 'text'], [words.event(e), 'text'],
        [e.answer || '', 'text'], [verdict, 'text verdict']]) {
        tr.append(element('td', { className: name, textContent: text }));
      }
      tr.addEventListener('click', () => showScreen(step, true));
      body.append(tr);
      if (!rowsOfStep.has(step)) rowsOfStep.set(step, []);
      rowsOfStep.get(step).push(tr);
      if (e.event === 'entered') continue;
      const mark = element('button', { type: 'button', tabIndex: -1 });
      mark.dataset.step = String(step);
      if (e.right !== undefined) mark.className = e.right ? 'right' : 'wrong';
      mark.style.left = (100 * Math.min(step, last) / last) + '%';
      mark.title = words.activity(e.activity) + ': ' + words.event(e) + (verdict ? ' — ' + verdict : '');
      mark.setAttribute('aria-label', mark.title);
      mark.addEventListener('click', () => showScreen(step, true));
      marks.append(mark);
    }
    showStepInfo();
  }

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
      const m = await reviewReplayers.ask(s.replayer, { type: 'screen', session: s.id, step: wanted.step });
      clearTimeout(slow);
      replaying = false;
      if (m.rgba && open === s) {
        draw(m.rgba);
        canvas.style.borderColor = veldamorScreen.colour(m.border);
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

  return {
    setUp: function () {
      slider.addEventListener('input', () => showScreen(Number(slider.value), false));
    },
    showTexts: showTexts,
    // The session shown, or null.
    shown: function () {
      return open;
    },
    open: function (s) {
      open = s;
      for (const group of $('classtable').querySelectorAll('tbody')) {
        group.classList.toggle('open', reviewSessions.all()[Number(group.dataset.index)] === s);
      }
      $('student').hidden = false;
      slider.max = String(s.session.row.keys);
      slider.value = '0';
      delete canvas.dataset.shown;
      showTexts();
      showScreen(0, true);
      $('student').scrollIntoView({ block: 'nearest' });
    },
    close: function () {
      open = null;
      $('student').hidden = true;
    },
  };
})();
