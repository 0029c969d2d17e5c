# The browser build, configured with emcmake (see scripts/build-web): the
# program compiled to WebAssembly behind the page glue of src/platform/web
# and the entry src/app/web_main.cpp,
# written as a site (index.html, index.js, index.wasm) and as one
# self-contained veldamor.html that runs from file://. No emscripten port:
# nothing may be downloaded at build time. The headless dumps (libpng) and
# the SDL window stay out.

set(VELDAMOR_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build writes the site")

add_library(veldamor_web_objects OBJECT ${VELDAMOR_CORE_SOURCES} ${VELDAMOR_APP_SOURCES}
  ${VELDAMOR_WEB_SOURCES} ${VELDAMOR_WEB_MAIN_SOURCE} ${VELDAMOR_FONT_SOURCES})
target_include_directories(veldamor_web_objects PUBLIC src)
target_compile_options(veldamor_web_objects PRIVATE -fexceptions)

set(web_dir "${CMAKE_SOURCE_DIR}/src/platform/web")
# F9 and F10 unwind with exceptions out of nested waits, and every wait
# gives the page its event loop back: exceptions and Asyncify together.
set(web_link_options
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${web_dir}/page.html"
  "SHELL:--pre-js ${web_dir}/page.js")

foreach(variant site single)
  add_executable(veldamor_web_${variant} $<TARGET_OBJECTS:veldamor_web_objects>)
  target_link_options(veldamor_web_${variant} PRIVATE ${web_link_options})
  set_target_properties(veldamor_web_${variant} PROPERTIES
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${VELDAMOR_WEB_SITE_DIR}"
    LINK_DEPENDS "${web_dir}/page.html;${web_dir}/page.js")
endforeach()
set_target_properties(veldamor_web_site PROPERTIES OUTPUT_NAME index)
set_target_properties(veldamor_web_single PROPERTIES OUTPUT_NAME veldamor)
target_link_options(veldamor_web_single PRIVATE -sSINGLE_FILE=1)
