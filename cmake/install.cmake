# What `cmake --install` puts on a desktop machine, and the Debian package
# built from it (scripts/package): the program, its menu entry, icons,
# AppStream metadata, manual page, copyright and changelog, the teachers'
# guides (Catalan, Spanish, English) and the example lessons they name.

include(GNUInstallDirs)

set(VELDAMOR_APP_ID cat.veldamor.Veldamor)
set(veldamor_data "${PROJECT_SOURCE_DIR}/data")
set(veldamor_out "${CMAKE_BINARY_DIR}/install-data")
set(VELDAMOR_ICON_SIZES 16 32 48 64 128 256)

# The theme's icons, drawn by the program's own routine (the window's icon).
add_executable(veldamor_icongen "${PROJECT_SOURCE_DIR}/tools/icongen.cpp"
  "${PROJECT_SOURCE_DIR}/src/platform/app_icon.cpp")
set_target_properties(veldamor_icongen PROPERTIES OUTPUT_NAME icongen)
target_include_directories(veldamor_icongen PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(veldamor_icongen PRIVATE PNG::PNG)

set(veldamor_generated "")
foreach(size IN LISTS VELDAMOR_ICON_SIZES)
  set(icon "${veldamor_out}/icons/${size}x${size}/${VELDAMOR_APP_ID}.png")
  add_custom_command(
    OUTPUT "${icon}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${veldamor_out}/icons/${size}x${size}"
    COMMAND veldamor_icongen ${size} "${icon}"
    DEPENDS veldamor_icongen
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND veldamor_generated "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The teachers' guide in each language.
set(veldamor_guides guia-docent.md guia-docente.md teachers-guide.md)
list(TRANSFORM veldamor_guides PREPEND "${PROJECT_SOURCE_DIR}/docs/" OUTPUT_VARIABLE veldamor_guide_sources)
list(TRANSFORM veldamor_guides PREPEND "${veldamor_out}/" OUTPUT_VARIABLE veldamor_guides_gz)
list(TRANSFORM veldamor_guides_gz APPEND .gz)

# The manual page in Catalan and Spanish, translated from the English
# data/veldamor.1 by po4a with po/man (its gettext catalogues).
find_program(VELDAMOR_PO4A po4a)
if(NOT VELDAMOR_PO4A)
  message(FATAL_ERROR "po4a not found: install the Debian package po4a (scripts/install-deps).")
endif()
set(veldamor_man_languages ca es)
set(veldamor_man_pages "")
foreach(language IN LISTS veldamor_man_languages)
  list(APPEND veldamor_man_pages "${veldamor_out}/man/${language}/veldamor.1")
endforeach()
add_custom_command(
  OUTPUT ${veldamor_man_pages}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${veldamor_out}"
  COMMAND "${VELDAMOR_PO4A}" --no-update --srcdir "${PROJECT_SOURCE_DIR}" --destdir "${veldamor_out}"
    "${PROJECT_SOURCE_DIR}/po/man/po4a.cfg"
  DEPENDS "${veldamor_data}/veldamor.1" "${PROJECT_SOURCE_DIR}/po/man/po4a.cfg" "${PROJECT_SOURCE_DIR}/po/man/ca.po"
    "${PROJECT_SOURCE_DIR}/po/man/es.po"
  COMMENT "Translating the manual page"
  VERBATIM)

# Debian wants the manual page, the changelog and documents over 4 kB
# compressed, without a time stamp in the gzip header so that the package
# builds the same twice.
foreach(source "${veldamor_data}/veldamor.1" "${veldamor_data}/changelog" ${veldamor_guide_sources})
  get_filename_component(name "${source}" NAME)
  add_custom_command(
    OUTPUT "${veldamor_out}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${veldamor_out}/${name}"
    COMMAND gzip -9nf "${veldamor_out}/${name}"
    DEPENDS "${source}"
    VERBATIM)
  list(APPEND veldamor_generated "${veldamor_out}/${name}.gz")
endforeach()
foreach(language IN LISTS veldamor_man_languages)
  set(page "${veldamor_out}/man/${language}/veldamor.1")
  add_custom_command(
    OUTPUT "${page}.gz"
    COMMAND gzip -9nkf "${page}"
    DEPENDS "${page}"
    VERBATIM)
  list(APPEND veldamor_generated "${page}.gz")
  install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/${language}/man1")
endforeach()

# The desktop entry and the AppStream metadata: English templates, their
# translations from the desktop catalogue domain (po/desktop), merged by
# gettext's own tools.
find_program(VELDAMOR_MSGFMT msgfmt)
if(NOT VELDAMOR_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: install the Debian package gettext (scripts/install-deps).")
endif()
set(veldamor_po_desktop "${PROJECT_SOURCE_DIR}/po/desktop")
file(GLOB veldamor_desktop_po CONFIGURE_DEPENDS "${veldamor_po_desktop}/*.po")
set(veldamor_desktop "${veldamor_out}/${VELDAMOR_APP_ID}.desktop")
set(veldamor_metainfo "${veldamor_out}/${VELDAMOR_APP_ID}.metainfo.xml")
add_custom_command(
  OUTPUT "${veldamor_desktop}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${veldamor_out}"
  COMMAND "${VELDAMOR_MSGFMT}" --desktop "--template=${veldamor_data}/${VELDAMOR_APP_ID}.desktop.in"
    -d "${veldamor_po_desktop}" -o "${veldamor_desktop}"
  DEPENDS "${veldamor_data}/${VELDAMOR_APP_ID}.desktop.in" "${veldamor_po_desktop}/LINGUAS" ${veldamor_desktop_po}
  COMMENT "Translating the desktop entry"
  VERBATIM)
# The project's own ITS rules, chosen by name: the machine may have other
# rules for metainfo files (AppStream's), which would be found first.
add_custom_command(
  OUTPUT "${veldamor_metainfo}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${veldamor_out}"
  COMMAND ${CMAKE_COMMAND} -E env "GETTEXTDATADIRS=${veldamor_po_desktop}"
    "${VELDAMOR_MSGFMT}" --xml -L VeldamorMetainfo "--template=${veldamor_data}/${VELDAMOR_APP_ID}.metainfo.xml.in"
    -d "${veldamor_po_desktop}" -o "${veldamor_metainfo}"
  DEPENDS "${veldamor_data}/${VELDAMOR_APP_ID}.metainfo.xml.in" "${veldamor_po_desktop}/LINGUAS" ${veldamor_desktop_po}
    "${veldamor_po_desktop}/its/veldamor-metainfo.its" "${veldamor_po_desktop}/its/veldamor-metainfo.loc"
  COMMENT "Translating the AppStream metadata"
  VERBATIM)
list(APPEND veldamor_generated "${veldamor_desktop}" "${veldamor_metainfo}")
add_custom_target(veldamor_install_data ALL DEPENDS ${veldamor_generated})

install(TARGETS veldamor RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(TARGET veldamor_window)
  # veldamor finds it under the parent of its own folder.
  if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin")
    message(FATAL_ERROR "CMAKE_INSTALL_BINDIR must be bin: veldamor finds ${VELDAMOR_WINDOW_PROGRAM} from it")
  endif()
  get_filename_component(window_folder "${VELDAMOR_WINDOW_PROGRAM}" DIRECTORY)
  install(TARGETS veldamor_window RUNTIME DESTINATION "${window_folder}")
endif()
install(FILES "${veldamor_desktop}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${veldamor_metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${veldamor_out}/veldamor.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${veldamor_data}/copyright" "${veldamor_out}/changelog.gz" ${veldamor_guides_gz}
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veldamor")
set(veldamor_lessons mean-point-and-line moving-a-point residuals least-squares-fit anscombe)
list(TRANSFORM veldamor_lessons PREPEND "${PROJECT_SOURCE_DIR}/lessons/")
list(TRANSFORM veldamor_lessons APPEND .keys)
install(FILES ${veldamor_lessons}
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veldamor/examples")
# The guides' worked example of a class's review: three students' records.
install(FILES "${PROJECT_SOURCE_DIR}/lessons/class/anna.keys" "${PROJECT_SOURCE_DIR}/lessons/class/biel.keys"
  "${PROJECT_SOURCE_DIR}/lessons/class/carme.keys" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veldamor/examples/class")

# The Debian package: dependencies from the libraries the binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldamor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Veldamor developers <dev@veldamor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program about linear correlation and regression")
# The long description: cpack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Veldamor is a keyboard-driven teaching program about linear correlation
and linear regression of two variables. A student works with one cloud of
2 to 20 points in a square plot, drawn at random, built from one of five
prepared examples or placed point by point, shows the mean point, the
correlation coefficient r and the least-squares regression line, moves
points to see how r and the slope change, and runs three exercises.

Its texts are in Catalan, Spanish and English. It runs on an emulated PC
screen in a window, or headless from a key script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The install target into a temporary DESTDIR, and the package built from
# scratch, checked and its binary run (not in a sanitizer build, whose
# binary is not what a package holds).
if(VELDAMOR_TESTS)
  add_test(NAME install COMMAND bash "${PROJECT_SOURCE_DIR}/tests/package/install_test.sh" "${CMAKE_BINARY_DIR}")
  set_tests_properties(install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS package)
  if(NOT VELDAMOR_SANITIZE)
    add_test(NAME package COMMAND bash "${PROJECT_SOURCE_DIR}/tests/package/package_test.sh" "${PROJECT_SOURCE_DIR}"
      "${CMAKE_BINARY_DIR}/package-build" $<TARGET_FILE:veldamor>)
    set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS package)
    # The whole scripts/package, browser file too, from a copy of the tree
    # with no build in it.
    add_test(NAME package_clean_tree COMMAND bash "${PROJECT_SOURCE_DIR}/tests/package/clean_tree_test.sh"
      "${PROJECT_SOURCE_DIR}" $<TARGET_FILE:veldamor>)
    set_tests_properties(package_clean_tree PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS "package;web")
  endif()
endif()
