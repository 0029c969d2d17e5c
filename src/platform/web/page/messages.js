// The page's own words to the user beside the program's: a line in the
// message area (a teacher's file refused), which goes with the next key,
// and the failure box, which no run goes past.
const pageMessages = (function () {
  const messageBox = veldamorDom.byId('message');

  return {
    show: function (text) {
      messageBox.textContent = text;
      messageBox.hidden = false;
      pageLayout.placeMessage();
    },
    hide: function () {
      if (messageBox.hidden) return;
      messageBox.hidden = true;
      messageBox.textContent = '';
    },
    // Why the program cannot go on, in the page's words and language.
    fail: function (message) {
      const box = veldamorDom.byId('failure');
      box.textContent = filled(t('page, failure box: what the page says before the reason (%s) why the program cannot go on',
        'El programa no pot continuar. Detall: %s'), message);
      box.style.display = 'block';
      console.error('veldamor: ' + message);
    },
  };
})();
