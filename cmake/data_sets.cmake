# The real data sets of data/sets/ become the program's tables at build
# time: their texts, in the menu's order, and their file stems as their ids,
# as one generated source that the program reads with the same parser as a
# teacher's data. Nothing is read at
# run time, and the browser build compiles the same source.
set(VELDAMOR_DATA_SET_FILES
  anscombe-1 anscombe-2 anscombe-3 anscombe-4
  forbes-boiling-point women-height-weight mercury-vapour-pressure longley-gnp-employed)
set(data_sets_text "// Generated from data/sets/ by cmake/data_sets.cmake.\n#include \"stats/data_sets.h\"\n\n")
string(APPEND data_sets_text "const std::string_view builtInDataTexts[builtInDataSetCount] = {\n")
foreach(name IN LISTS VELDAMOR_DATA_SET_FILES)
  set(csv "${VELDAMOR_ROOT}/data/sets/${name}.csv")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${csv}")
  file(READ "${csv}" text)
  string(APPEND data_sets_text "    R\"veldamor_csv(${text})veldamor_csv\",\n")
endforeach()
string(APPEND data_sets_text "};\n\nconst std::string_view builtInDataNames[builtInDataSetCount] = {\n")
foreach(name IN LISTS VELDAMOR_DATA_SET_FILES)
  string(APPEND data_sets_text "    \"${name}\",\n")
endforeach()
string(APPEND data_sets_text "};\n")
set(data_sets_cpp "${CMAKE_BINARY_DIR}/generated/data_sets.cpp")
# Written again only when it changes, so that a configure rebuilds nothing.
file(CONFIGURE OUTPUT "${data_sets_cpp}" CONTENT "${data_sets_text}" @ONLY)
set(VELDAMOR_DATA_SET_SOURCES "${data_sets_cpp}")
