// The page's language: the program's languages on the select, a choice
// there starting the program again in it, and every text of the page in
// the language the program speaks.
const pageLanguages = (function () {
  const canvas = veldamorDom.byId('screen');
  const touchKeys = veldamorDom.byId('touchkeys');
  const languageSelect = veldamorDom.byId('language');
  // The languages the program offers, by code in its order; and the one
  // chosen on the page while a run goes on (its index), until the program
  // starts the next run in it.
  let languageCodes = [];
  let languageWanted = -1;

  // The site's web app manifest in a language (cmake/web_manifest.cmake
  // writes one for each): the Catalan one is what the page links at first.
  function manifestOf(language) {
    return language === 'ca' ? 'manifest.webmanifest' : `manifest-${language}.webmanifest`;
  }

  // Every text of the page but those the program gives (the mirror's lines,
  // the failure's reason, the title while a lesson plays), in the language.
  function showTexts() {
    document.documentElement.lang = pageLanguage;
    // What a browser installs: the name and description in the language.
    const manifest = document.querySelector('link[rel="manifest"]');
    if (manifest) manifest.setAttribute('href', manifestOf(pageLanguage));
    const key = pageTouchRow.key;
    const byId = veldamorDom.byId;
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
      [byId('shot'), 'aria-label', t("page, the screenshot button's name", 'Captura')],
      [byId('shot'), 'title', t("page, the screenshot button's tip", 'Captura: desa una imatge de la pantalla (F12)')],
      [byId('save'), 'aria-label', t("page, the button's name that saves the record of the session", 'Desa la sessió')],
      [byId('save'), 'title', t("page, the tip of the button that saves the record of the session",
        "Desa la sessió: les tecles d'aquesta sessió, per tornar-la a veure (Ctrl+S)")],
      [byId('pointsbutton'), 'aria-label', t("page, the name of the button that reads the points", 'Punts')],
      [byId('pointsbutton'), 'title', t("page, the tip of the button that reads the points",
        'Punts: llegeix els punts del núvol (Alt+P)')],
      [byId('additionsname'), null,
        t("page, the name of the additions' switch beside the language select: one word, about 10 letters at most", 'Addicions')],
      [byId('additions'), 'title', t("page, the tip of the additions' switch",
        'Addicions: els residus (F5), les dades reals i les vostres dades; el programa torna a començar')],
      [byId('opendata'), null,
        t("page, the button that opens a teacher's file of data, shown while the additions are on: about 12 characters at most", 'Obre dades…')],
      [byId('opendata'), 'title', t('page, the tip of the button that opens a file of data',
        "Obre dades: un fitxer de dues columnes d'aquest ordinador, que no en surt")],
      [byId('endmessage'), null, pageRun.endMessage()],
      [byId('restart'), null, t("page, the button at the end of a run that starts the program again", 'Torna a començar')],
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
    pageFullscreen.label();
    // The controls' words take their room.
    pageLayout.layout();
  }

  // A language chosen on the page starts the program again in it, at the
  // title, and is remembered; an address's ?lang= then names it, so that
  // a reload keeps it. A run that goes on is ended first, as closing the
  // window ends it; at the end the choice starts the next run; after a
  // failure, which no run goes past, the page is loaded again.
  function setUp() {
    let byPointer = false;
    languageSelect.addEventListener('pointerdown', function () {
      byPointer = true;
    });
    languageSelect.addEventListener('keydown', function () {
      byPointer = false;
    });
    languageSelect.addEventListener('change', function () {
      const chosen = languageSelect.selectedIndex;
      veldamorLanguages.chosen(languageCodes[chosen]);
      // Chosen with the pointer, the keys go to the program again; one
      // chosen with the keys keeps them for the next.
      if (byPointer) canvas.focus();
      if (pageRun.isFailed()) {
        window.location.reload();
        return;
      }
      languageWanted = chosen;
      pageRun.startAgainForChoice();
    });
  }

  return {
    setUp: setUp,
    showTexts: showTexts,
    // The languages the program speaks, one "code name" line each, the name
    // in its own language: the select's options.
    offer: function (text) {
      const list = veldamorLanguages.list(text);
      languageCodes = list.map((language) => language[0]);
      veldamorLanguages.offer(languageSelect, list);
    },
    // The page's choice of a language: the one remembered from an earlier
    // visit, else the first of the browser's languages that the program
    // speaks; its index, or -1.
    preferred: function () {
      return languageCodes.indexOf(veldamorLanguages.preferred(languageCodes, []));
    },
    // The language of the run that starts, and its keys for yes and no: the
    // page's texts follow, and the on-screen keys answer with those keys.
    speak: function (code, yes, no) {
      pageLanguage = code;
      languageSelect.selectedIndex = languageCodes.indexOf(code);
      pageTouchRow.answers(yes, no);
      showTexts();
    },
    // The language chosen on the page for the next run (its index), or -1.
    wanted: function () {
      const wanted = languageWanted;
      languageWanted = -1;
      return wanted;
    },
  };
})();
