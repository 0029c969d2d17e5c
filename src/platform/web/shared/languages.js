// The languages the program speaks, as both pages offer them and as both
// choose among them; the review's worker reads the program's list with
// it too, so nothing here touches a page until it is called.
const veldamorLanguages = (function () {
  // The choice remembered from an earlier visit, under the same name on
  // both pages, so that both speak the language the user chose last.
  const remembered = 'veldamor-language';

  return {
    // The program's list, one "code name" line each (the name in its own
    // language), as [code, name] pairs in its order.
    list: function (text) {
      return text.split('\n').map(function (line) {
        const space = line.indexOf(' ');
        return [line.slice(0, space), line.slice(space + 1)];
      });
    },
    // A select's options: the languages of a list, each named in itself.
    offer: function (select, list) {
      select.replaceChildren();
      list.forEach(function ([code, name]) {
        select.append(veldamorDom.element('option', { value: code, lang: code, textContent: name }));
      });
    },
    // The language a page starts in, of the codes given: the first of
    // `given` that is one of them, else the choice remembered, else the
    // first of the browser's languages that is one, by its primary subtag
    // (ca-ES-valencia is ca); null for none.
    preferred: function (codes, given) {
      for (const wanted of given.concat([veldamorPreferences.read(remembered)])) {
        if (codes.includes(wanted)) return wanted;
      }
      const browser = navigator.languages && navigator.languages.length > 0 ? navigator.languages : [navigator.language];
      for (const tag of browser) {
        const code = String(tag).split('-')[0].toLowerCase();
        if (codes.includes(code)) return code;
      }
      return null;
    },
    // A language chosen on a page: remembered, and named in the address if
    // it names one, so that a reload keeps it.
    chosen: function (code) {
      veldamorPreferences.keep(remembered, code);
      veldamorAddress.follow([['lang', code]]);
    },
  };
})();
