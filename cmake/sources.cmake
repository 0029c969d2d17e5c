# The one list of the program's sources, for the native build, the browser
# build and the fuzzer. Set VELDAMOR_ROOT before including it.
#
#   VELDAMOR_CORE_SOURCES  the program (with its real data sets, generated
#                          from data/sets/), the emulated machine and its input
#                          stage with the key-script engine (platform/script:
#                          lessons play in the browser too): no files, no
#                          libpng, no JSON (the browser build links this)
#   VELDAMOR_DUMP_SOURCES  the files of a run (platform/files: the script
#                          file, the dumps and PNG pictures, libpng and JSON)
#                          and the headless backend
#   VELDAMOR_APP_SOURCES   what both entries share (src/app/ less the mains):
#                          the options, a session's set-up, the review,
#                          the faults in the pages' words
#   VELDAMOR_STATE_SOURCES the program's fields of state.json (JSON), the
#                          window's screenshots (libpng), the record file and
#                          the teacher's data file
file(GLOB VELDAMOR_CORE_SOURCES CONFIGURE_DEPENDS
  "${VELDAMOR_ROOT}/src/shell/*.cpp"
  "${VELDAMOR_ROOT}/src/activities/*.cpp"
  "${VELDAMOR_ROOT}/src/graphics/*.cpp"
  "${VELDAMOR_ROOT}/src/stats/*.cpp"
  "${VELDAMOR_ROOT}/src/platform/*.cpp"
  "${VELDAMOR_ROOT}/src/platform/script/*.cpp"
  "${VELDAMOR_ROOT}/src/texts/*.cpp")
include("${VELDAMOR_ROOT}/cmake/data_sets.cmake")
list(APPEND VELDAMOR_CORE_SOURCES ${VELDAMOR_DATA_SET_SOURCES})
file(GLOB VELDAMOR_DUMP_SOURCES CONFIGURE_DEPENDS
  "${VELDAMOR_ROOT}/src/platform/files/*.cpp"
  "${VELDAMOR_ROOT}/src/platform/headless/*.cpp")
set(VELDAMOR_APP_SOURCES "${VELDAMOR_ROOT}/src/app/options.cpp" "${VELDAMOR_ROOT}/src/app/session_setup.cpp"
    "${VELDAMOR_ROOT}/src/app/review.cpp" "${VELDAMOR_ROOT}/src/app/fault_texts.cpp")
set(VELDAMOR_STATE_SOURCES "${VELDAMOR_ROOT}/src/app/state_report.cpp" "${VELDAMOR_ROOT}/src/app/screenshot_file.cpp"
    "${VELDAMOR_ROOT}/src/app/record_file.cpp" "${VELDAMOR_ROOT}/src/app/data_file.cpp")
set(VELDAMOR_MAIN_SOURCE "${VELDAMOR_ROOT}/src/app/main.cpp")
set(VELDAMOR_WEB_MAIN_SOURCE "${VELDAMOR_ROOT}/src/app/web_main.cpp")
set(VELDAMOR_REVIEW_WORKER_SOURCE "${VELDAMOR_ROOT}/src/app/review_worker_main.cpp")
file(GLOB VELDAMOR_SDL_SOURCES CONFIGURE_DEPENDS "${VELDAMOR_ROOT}/src/platform/sdl/*.cpp")
file(GLOB VELDAMOR_WEB_SOURCES CONFIGURE_DEPENDS "${VELDAMOR_ROOT}/src/platform/web/*.cpp")
