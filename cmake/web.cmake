# The browser build, configured with emcmake (see scripts/build-web): the
# program compiled to WebAssembly behind the page glue of src/platform/web
# and the entry src/app/web_main.cpp,
# written as a site (index.html, index.js, index.wasm, with its manifest,
# icons and service worker, so that it installs and runs offline) and as one
# self-contained veldamor.html that runs from file://. No emscripten port:
# nothing may be downloaded at build time. The headless dumps (libpng) and
# the SDL window stay out.

set(VELDAMOR_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build writes the site")
set(VELDAMOR_ICONGEN "" CACHE FILEPATH
  "Host icongen executable (target veldamor_icongen of a host build) that draws the program's icon")
if(NOT VELDAMOR_ICONGEN OR NOT EXISTS "${VELDAMOR_ICONGEN}")
  message(FATAL_ERROR
    "VELDAMOR_ICONGEN: build target veldamor_icongen in a host build and pass -DVELDAMOR_ICONGEN=<path to it> "
    "(scripts/build-web does both)")
endif()

set(VELDAMOR_KEYNAMES "" CACHE FILEPATH
  "Host keynames executable (target veldamor_keynames of a host build) that writes the page's key names")
if(NOT VELDAMOR_KEYNAMES OR NOT EXISTS "${VELDAMOR_KEYNAMES}")
  message(FATAL_ERROR
    "VELDAMOR_KEYNAMES: build target veldamor_keynames in a host build and pass -DVELDAMOR_KEYNAMES=<path to it> "
    "(scripts/build-web does both)")
endif()
set(key_names_js "${CMAKE_BINARY_DIR}/key_names.js")
add_custom_command(
  OUTPUT "${key_names_js}"
  COMMAND "${VELDAMOR_KEYNAMES}" "${key_names_js}"
  DEPENDS "${VELDAMOR_KEYNAMES}"
  COMMENT "Writing the page's key names from the program's table"
  VERBATIM)
add_custom_target(veldamor_web_key_names DEPENDS "${key_names_js}")

# The program's core, shared by the page and the review's worker.
add_library(veldamor_web_core OBJECT ${VELDAMOR_CORE_SOURCES} ${VELDAMOR_APP_SOURCES}
  ${VELDAMOR_FONT_SOURCES} ${VELDAMOR_CATALOGUE_SOURCES})
add_library(veldamor_web_objects OBJECT ${VELDAMOR_WEB_SOURCES} ${VELDAMOR_WEB_MAIN_SOURCE})
add_library(veldamor_review_worker_objects OBJECT ${VELDAMOR_REVIEW_WORKER_SOURCE})
foreach(objects veldamor_web_core veldamor_web_objects veldamor_review_worker_objects)
  target_include_directories(${objects} PUBLIC src)
  target_compile_options(${objects} PRIVATE -fexceptions)
endforeach()

set(web_dir "${CMAKE_SOURCE_DIR}/src/platform/web")
set(site "${VELDAMOR_WEB_SITE_DIR}")

# The pages' scripts, each file one concern (a namespace object of its
# own), in the order they run: the helpers both pages share first, a
# page's start last. The build joins a page's scripts into one: the
# page's into index.js with the program (--pre-js), the review's into its
# HTML (cmake/web_review_page.cmake); so the single files, which run from
# file:// where a page loads no other file, hold them as the site does.
set(web_shared_scripts texts preferences address dom languages screen files)
list(TRANSFORM web_shared_scripts PREPEND "${web_dir}/shared/")
list(TRANSFORM web_shared_scripts APPEND ".js")
set(page_scripts layout messages input run sound keyboard pointer touch_row screen_reading saving fullscreen
  language additions teachers_data offline main)
list(TRANSFORM page_scripts PREPEND "${web_dir}/page/")
list(TRANSFORM page_scripts APPEND ".js")
list(PREPEND page_scripts ${web_shared_scripts})
set(review_scripts columns replayers sessions class_table outcome_words student given_files language main)
list(TRANSFORM review_scripts PREPEND "${web_dir}/review/")
list(TRANSFORM review_scripts APPEND ".js")
list(PREPEND review_scripts ${web_shared_scripts})

# One page for both: the site links its manifest and icon; the single file
# links nothing, as a file it cannot load would be a failed load.
set(VELDAMOR_PAGE_LINKS [[<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">
<link rel="apple-touch-icon" href="icon-192.png">]])
configure_file("${web_dir}/page.html" "${CMAKE_BINARY_DIR}/page-site.html" @ONLY)
set(VELDAMOR_PAGE_LINKS [[<!-- No favicon request: a missing one would be a failed load. -->
<link rel="icon" href="data:,">]])
configure_file("${web_dir}/page.html" "${CMAKE_BINARY_DIR}/page-single.html" @ONLY)

# F9 and F10 unwind with exceptions out of nested waits, and every wait
# gives the page its event loop back: exceptions and Asyncify together.
set(web_link_options
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  "SHELL:--pre-js ${key_names_js}"
  "SHELL:--pre-js ${VELDAMOR_PAGE_TEXTS_JS}")
foreach(script IN LISTS page_scripts)
  list(APPEND web_link_options "SHELL:--pre-js ${script}")
endforeach()

foreach(variant site single)
  add_executable(veldamor_web_${variant} $<TARGET_OBJECTS:veldamor_web_core> $<TARGET_OBJECTS:veldamor_web_objects>)
  target_link_options(veldamor_web_${variant} PRIVATE ${web_link_options}
    "SHELL:--shell-file ${CMAKE_BINARY_DIR}/page-${variant}.html")
  set_target_properties(veldamor_web_${variant} PROPERTIES
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${site}"
    LINK_DEPENDS "${CMAKE_BINARY_DIR}/page-${variant}.html;${page_scripts};${key_names_js};${VELDAMOR_PAGE_TEXTS_JS}")
  add_dependencies(veldamor_web_${variant} veldamor_web_key_names)
endforeach()
set_target_properties(veldamor_web_site PROPERTIES OUTPUT_NAME index)
set_target_properties(veldamor_web_single PROPERTIES OUTPUT_NAME veldamor)
target_link_options(veldamor_web_single PRIVATE -sSINGLE_FILE=1)

# The review (review.html, and veldamor-review.html on its own): the page,
# and in a Web Worker the program with no screen, which never waits for the
# page and so needs no Asyncify. The site's worker is review-worker.js with
# its .wasm; the single file holds a worker built as one script.
set(review_worker_options
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=worker
  --no-entry
  -sEXPORTED_FUNCTIONS=_malloc,_free,_reviewSession,_packedRow,_packedRowSize,_errorText,_screenImage,_shownStep,_screenBorder,_classCsv,_classJson,_forgetSession,_languages,_maxRecordBytes
  "SHELL:--pre-js ${web_dir}/shared/languages.js"
  "SHELL:--pre-js ${web_dir}/review_worker.js")
set(review_worker_single_dir "${CMAKE_BINARY_DIR}/review-worker-single")
foreach(variant site single)
  add_executable(veldamor_review_worker_${variant} $<TARGET_OBJECTS:veldamor_web_core>
    $<TARGET_OBJECTS:veldamor_review_worker_objects>)
  target_link_options(veldamor_review_worker_${variant} PRIVATE ${review_worker_options})
  set_target_properties(veldamor_review_worker_${variant} PROPERTIES
    OUTPUT_NAME review-worker SUFFIX ".js"
    LINK_DEPENDS "${web_dir}/shared/languages.js;${web_dir}/review_worker.js")
endforeach()
set_target_properties(veldamor_review_worker_site PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}")
set_target_properties(veldamor_review_worker_single PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${review_worker_single_dir}")
target_link_options(veldamor_review_worker_single PRIVATE -sSINGLE_FILE=1)

set(review_page_inputs "${web_dir}/review.html" ${review_scripts} "${VELDAMOR_PAGE_TEXTS_JS}"
  "${CMAKE_SOURCE_DIR}/cmake/web_review_page.cmake")
list(JOIN review_scripts "," review_script_list)
add_custom_command(
  OUTPUT "${site}/review.html"
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_dir}/review.html -DOUT=${site}/review.html
    -DTEXTS=${VELDAMOR_PAGE_TEXTS_JS} -DSCRIPTS=${review_script_list} -DLINKS=site
    -P "${CMAKE_SOURCE_DIR}/cmake/web_review_page.cmake"
  DEPENDS ${review_page_inputs}
  COMMENT "Writing the review page"
  VERBATIM)
add_custom_command(
  OUTPUT "${site}/veldamor-review.html"
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_dir}/review.html -DOUT=${site}/veldamor-review.html
    -DTEXTS=${VELDAMOR_PAGE_TEXTS_JS} -DSCRIPTS=${review_script_list}
    -DWORKER=${review_worker_single_dir}/review-worker.js -DLINKS=single
    -P "${CMAKE_SOURCE_DIR}/cmake/web_review_page.cmake"
  DEPENDS ${review_page_inputs} veldamor_review_worker_single
  COMMENT "Writing the review page in one file"
  VERBATIM)
add_custom_target(veldamor_review_pages ALL DEPENDS "${site}/review.html" "${site}/veldamor-review.html"
  veldamor_review_worker_site)

# The installable site: manifest, icons (the program's own, as the desktop
# shows it), and the service worker that keeps every file of the site, with
# a version drawn from them all.
set(site_icons "${site}/icon-192.png" "${site}/icon-512.png")
add_custom_command(
  OUTPUT ${site_icons}
  COMMAND "${VELDAMOR_ICONGEN}" 192 "${site}/icon-192.png"
  COMMAND "${VELDAMOR_ICONGEN}" 512 "${site}/icon-512.png"
  DEPENDS "${VELDAMOR_ICONGEN}"
  COMMENT "Drawing the site's icons"
  VERBATIM)
# A manifest a language, for the page to link the one it speaks.
set(manifests manifest.webmanifest)
foreach(po IN LISTS VELDAMOR_PO_FILES)
  get_filename_component(language "${po}" NAME_WE)
  list(APPEND manifests "manifest-${language}.webmanifest")
endforeach()
list(TRANSFORM manifests PREPEND "${site}/" OUTPUT_VARIABLE site_manifests)
add_custom_command(
  OUTPUT ${site_manifests}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_dir}/manifest.webmanifest -DTEXTS=${VELDAMOR_PAGE_TEXTS_JS}
    -DSITE_DIR=${site} -P "${CMAKE_SOURCE_DIR}/cmake/web_manifest.cmake"
  DEPENDS "${web_dir}/manifest.webmanifest" "${VELDAMOR_PAGE_TEXTS_JS}" "${CMAKE_SOURCE_DIR}/cmake/web_manifest.cmake"
  COMMENT "Writing the site's manifests"
  VERBATIM)
list(JOIN manifests "," manifest_list)
add_custom_command(
  OUTPUT "${site}/service-worker.js"
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${site} -DTEMPLATE=${web_dir}/service-worker.js -DMANIFESTS=${manifest_list}
    -P "${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake"
  DEPENDS veldamor_web_site "${web_dir}/service-worker.js" "${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake"
    ${site_icons} ${site_manifests}
  COMMENT "Writing the site's service worker"
  VERBATIM)
add_custom_target(veldamor_web_offline ALL DEPENDS "${site}/service-worker.js" ${site_icons} ${site_manifests})
