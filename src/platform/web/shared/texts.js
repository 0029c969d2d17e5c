// The pages' texts in the language they speak: each written as t(where it
// stands, its Catalan), which scripts/update-catalogues gathers into the
// catalogues; their translations come from page_texts.js (inlined before
// the pages' scripts). A text without one stays Catalan. The page sets
// pageLanguage as the program speaks, the review page as it is chosen.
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
