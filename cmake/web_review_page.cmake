# Writes a review page from its template, every script inlined: the page's
# texts, its own scripts joined in their order into one and, for the single
# file, the worker's whole program (its WebAssembly inside), which the page
# starts from a Blob.
#
#   cmake -DTEMPLATE=review.html -DOUT=... -DTEXTS=page_texts.js -DSCRIPTS=a.js,b.js,...
#         [-DWORKER=review-worker.js to inline] -DLINKS=site|single -P web_review_page.cmake

string(REPLACE "," ";" scripts "${SCRIPTS}")
if(NOT scripts)
  message(FATAL_ERROR "web_review_page: no SCRIPTS given")
endif()
foreach(input IN ITEMS "${TEMPLATE}" "${TEXTS}" ${scripts})
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "web_review_page: ${input} is missing")
  endif()
endforeach()

# A script's text goes inside <script>: what would end the element early, or
# change how the parser reads it, must not be in it.
function(inlined file out)
  file(READ "${file}" text)
  foreach(bad "</script" "<!--")
    string(FIND "${text}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "web_review_page: ${file} holds ${bad}, which cannot stand inside <script>")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

inlined("${TEXTS}" texts)
set(script "")
foreach(file IN LISTS scripts)
  inlined("${file}" text)
  string(APPEND script "${text}\n")
endforeach()
if(WORKER)
  inlined("${WORKER}" worker)
  set(VELDAMOR_REVIEW_WORKER "<script type=\"text/plain\" id=\"workersource\">${worker}</script>")
else()
  set(VELDAMOR_REVIEW_WORKER "")
endif()
if(LINKS STREQUAL "site")
  set(VELDAMOR_PAGE_LINKS [[<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">]])
else()
  set(VELDAMOR_PAGE_LINKS [[<!-- No favicon request: a missing one would be a failed load. -->
<link rel="icon" href="data:,">]])
endif()
set(VELDAMOR_REVIEW_SCRIPTS "<script>\n${texts}\n</script>\n<script>\n${script}\n</script>")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
