# The program's catalogues (po/es.po, po/en.po: gettext PO files whose source
# is the Catalan) become its tables at build time, and the page's share a
# script the page loads (tools/catalogues.cpp). Nothing is read at run time.
#
# A cross build (the browser build) cannot run a generator it compiles
# itself: give it VELDAMOR_CATALOGUES, a catalogues built for the host
# (target veldamor_catalogues of a host build).

set(VELDAMOR_CATALOGUES "" CACHE FILEPATH "Host catalogues executable to use instead of building one")
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH catalogues_root)
set(VELDAMOR_PO_FILES "${catalogues_root}/po/es.po" "${catalogues_root}/po/en.po")

if(VELDAMOR_CATALOGUES)
  if(NOT EXISTS "${VELDAMOR_CATALOGUES}")
    message(FATAL_ERROR "VELDAMOR_CATALOGUES: ${VELDAMOR_CATALOGUES} does not exist")
  endif()
  set(catalogues_generator "${VELDAMOR_CATALOGUES}")
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR
    "Cross-compiling: the catalogues' generator must run on the build machine. "
    "Build target veldamor_catalogues in a host build and pass -DVELDAMOR_CATALOGUES=<path to it>.")
else()
  add_executable(veldamor_catalogues "${catalogues_root}/tools/catalogues.cpp")
  set_target_properties(veldamor_catalogues PROPERTIES OUTPUT_NAME catalogues)
  set(catalogues_generator veldamor_catalogues)
endif()

set(catalogues_cpp "${CMAKE_BINARY_DIR}/generated/catalogues.cpp")
set(VELDAMOR_PAGE_TEXTS_JS "${CMAKE_BINARY_DIR}/generated/page_texts.js")
add_custom_command(
  OUTPUT "${catalogues_cpp}" "${VELDAMOR_PAGE_TEXTS_JS}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND ${catalogues_generator} "${catalogues_cpp}" "${VELDAMOR_PAGE_TEXTS_JS}"
    "es=${catalogues_root}/po/es.po" "en=${catalogues_root}/po/en.po"
  DEPENDS ${catalogues_generator} ${VELDAMOR_PO_FILES}
  COMMENT "Generating the program's tables from its catalogues"
  VERBATIM)
set(VELDAMOR_CATALOGUE_SOURCES "${catalogues_cpp}")
