// The keyboard: the program's keys wherever the focus is, and the page's
// own (F11 and Alt+Enter, F12, Ctrl+S, Alt+P, Tab).
const pageKeyboard = (function () {
  const languageSelect = veldamorDom.byId('language');

  // The browser's names of the keys that the program names otherwise; the
  // program's names and codes come from its own table (key_names.js, loaded
  // before the page's scripts). F11 and F12 are the page's own.
  const browserKeys = {
    ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT', Home: 'HOME', End: 'END',
    PageUp: 'PGUP', PageDown: 'PGDN', Insert: 'INS', Delete: 'DEL', Enter: 'ENTER', Escape: 'ESC',
    Backspace: 'BKSP', Tab: 'TAB',
  };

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

  // P, or the key where P is when Alt makes it type something else (a Mac's
  // Option).
  function isKeyP(event) {
    return event.key.toLowerCase() === 'p' || (event.code === 'KeyP' && !/^[a-z]$/i.test(event.key));
  }

  function setUp() {
    window.addEventListener('keydown', function (event) {
      pageSound.start();
      if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
        event.preventDefault();
        if (!event.repeat) pageFullscreen.toggle();
        return;
      }
      if (event.key === 'F12') {
        event.preventDefault();
        if (!event.repeat) pageSaving.screenshot();
        return;
      }
      // Ctrl+S saves the session, Alt+P reads the points: the page's own,
      // never the program's nor the record's.
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 's') {
        event.preventDefault();
        if (!event.repeat) pageSaving.saveRecord();
        return;
      }
      if (event.altKey && !event.ctrlKey && !event.metaKey && isKeyP(event)) {
        event.preventDefault();
        if (!event.repeat) pageScreenReading.showPoints();
        return;
      }
      // The language's select takes its own keys, to be chosen from.
      if (event.target === languageSelect) return;
      // A line of the page's own goes with the next key.
      pageMessages.hide();
      // Once the program has ended the keys are the page's again: Tab and
      // Enter reach the button that starts it again.
      if (pageRun.isEnded()) return;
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
      pageInput.queueKey(code);
    }, true);
  }

  return { keyCode: keyCode, setUp: setUp };
})();
