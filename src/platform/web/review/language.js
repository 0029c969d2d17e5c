// The review page's language: the program's languages on the select, the
// first as the program's page chooses it, a choice speaking at once; and
// every text of the page in it.
const reviewLanguage = (function () {
  const $ = veldamorDom.byId;
  const languageSelect = $('language');
  let languageCodes = [];
  let languageNames = [];

  // As the program's page: ?lang=, the choice remembered, the browser's
  // languages by their primary subtag, Catalan.
  function firstLanguage() {
    return veldamorLanguages.preferred(languageCodes, [veldamorAddress.parameter('lang')]) || 'ca';
  }

  function showTexts() {
    reviewSessions.showProgress();
    document.documentElement.lang = pageLanguage;
    document.title = t('page, review: the page\'s title, in the browser\'s tab', 'Veldamor: revisió de les sessions');
    $('heading').textContent = t('page, review: the page\'s heading', 'Revisió de les sessions de la classe');
    document.querySelector('meta[name="description"]').content = t('page, review: the page\'s description for search engines',
      'Revisió de les sessions desades amb Veldamor, al mateix ordinador: res no surt de la màquina.');
    $('dropintro').textContent = t('page, review: the text of the area where files are dropped',
      'Deixeu aquí els fitxers .keys dels alumnes (els que desa «Desa la sessió»), o trieu-los o trieu-ne la carpeta. Res no surt d\'aquest ordinador.');
    $('pickfileslabel').textContent = t('page, review: the button that picks files', 'Tria fitxers');
    $('pickfolderlabel').textContent = t('page, review: the button that picks a folder', 'Tria una carpeta');
    $('exportcsv').textContent = t('page, review: the button that downloads the class table as CSV', 'Exporta CSV');
    $('clear').textContent = t('page, review: the button that empties the table', 'Buida la taula');
    languageSelect.setAttribute('aria-label', t('page, review: the language select\'s name', 'Llengua'));
    $('classtable').setAttribute('aria-label', t('page, review: the class table\'s name for screen readers', 'Taula de la classe'));
    $('outcomes').setAttribute('aria-label', t('page, review: the outcomes table\'s name for screen readers', 'Resultats de l\'alumne'));
    reviewTable.show();
    reviewStudent.showTexts();
  }

  return {
    // The program's languages, [code, name] pairs: the select offers them,
    // and the page speaks the first; a choice there speaks at once, without
    // replaying anything.
    setUp: function (list) {
      languageCodes = list.map((l) => l[0]);
      languageNames = list.map((l) => l[1]);
      veldamorLanguages.offer(languageSelect, list);
      pageLanguage = firstLanguage();
      languageSelect.value = pageLanguage;
      languageSelect.addEventListener('change', function () {
        pageLanguage = languageSelect.value;
        veldamorLanguages.chosen(pageLanguage);
        showTexts();
      });
      showTexts();
    },
    // A language's name in itself, or its code for one the program does not
    // speak.
    nameOf: function (code) {
      const at = languageCodes.indexOf(code);
      return at >= 0 ? languageNames[at] : code;
    },
  };
})();
