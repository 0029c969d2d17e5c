// An outcome of a session in the page's words: its activity, what happened,
// the program's verdict and whether it was right.
const reviewOutcomeWords = (function () {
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

  function judgementOf(e) {
    if (e.right === undefined) return '';
    return e.right ? t('page, review: an outcome judged right', 'correcte') : t('page, review: an outcome judged wrong', 'incorrecte');
  }

  return {
    activity: activityName,
    event: eventName,
    // The verdict, and whether it was right: "r positiu: correcte".
    verdict: function (e) {
      return [verdictOf(e), judgementOf(e)].filter(Boolean).join(': ');
    },
  };
})();
