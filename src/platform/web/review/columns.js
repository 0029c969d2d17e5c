// The class table's columns, in the command line's order: the row's field
// (the CSV's name), the group of columns it heads with others, its short
// heading and its tip (the whole name), whether it holds text, the class
// row's share beside its count and the counts it is a share of.
const reviewColumns = (function () {
  // The program's own columns, those of every session. A later count is one
  // more entry here.
  function program() {
    const exercise1 = t('page, review: the class table\'s heading over the columns of exercise 1', 'Exercici 1');
    const exercise2 = t('page, review: the class table\'s heading over the columns of exercise 2', 'Exercici 2');
    const exercise3 = t('page, review: the class table\'s heading over the columns of exercise 3', 'Exercici 3');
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
    ];
  }

  // The additions' columns, after the program's: today the data sets'
  // (their ids), there where a session reviewed used one, as the command
  // line's table has it.
  function additions(withDataSets) {
    return withDataSets ? [{
      key: 'dataSets', text: true,
      name: t('page, review: the class table\'s short heading of the data sets the session\'s activities used (their ids)',
        'Conjunts de dades'),
      tip: t('page, review: the tip of the class table\'s heading of the data sets the session\'s activities used',
        'Els conjunts de dades de les activitats de la sessió'),
    }] : [];
  }

  return {
    // The columns in the page's language, with the data sets' or without.
    list: function (withDataSets) {
      return program().concat(additions(withDataSets));
    },
  };
})();
