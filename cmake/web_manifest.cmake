# Writes the site's web app manifests, one a language, from the Catalan
# template: manifest.webmanifest as it is, and manifest-LL.webmanifest for
# each language of the page's texts, with its "lang" and the description
# that the page gives search engines in that language (the page links the
# one of the language it speaks). The name is the program's, the same in
# every language, as the desktop entry's is.
#
#   cmake -DTEMPLATE=manifest.webmanifest -DTEXTS=page_texts.js -DSITE_DIR=... -P web_manifest.cmake

file(READ "${TEMPLATE}" manifest)
file(READ "${TEXTS}" texts)
# page_texts.js is "var veldamorTexts = {...};" after its comments.
string(FIND "${texts}" "var veldamorTexts = " at)
if(at LESS 0)
  message(FATAL_ERROR "${TEXTS} holds no veldamorTexts")
endif()
math(EXPR at "${at} + 20")
string(SUBSTRING "${texts}" ${at} -1 texts)
string(REGEX REPLACE ";[ \t\r\n]*$" "" texts "${texts}")

string(JSON catalan GET "${manifest}" description)
string(ASCII 4 separator)
set(message "page, the page's description for search engines and link previews${separator}${catalan}")

file(WRITE "${SITE_DIR}/manifest.webmanifest" "${manifest}")
string(JSON count LENGTH "${texts}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON language MEMBER "${texts}" ${i})
  string(JSON description ERROR_VARIABLE missing GET "${texts}" "${language}" "${message}")
  if(missing)
    message(FATAL_ERROR "${TEMPLATE}: its description is not the page's description for search engines "
      "in page/language.js, or po/${language}.po does not translate it")
  endif()
  string(REPLACE "\\" "\\\\" description "${description}")
  string(REPLACE "\"" "\\\"" description "${description}")
  string(JSON translated SET "${manifest}" description "\"${description}\"")
  string(JSON translated SET "${translated}" lang "\"${language}\"")
  file(WRITE "${SITE_DIR}/manifest-${language}.webmanifest" "${translated}\n")
endforeach()
