# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package): cpack -G DEB over the install rules,
# with Debian's copyright file and changelog, and the run-time dependencies
# that dpkg-shlibdeps finds in the executable.
set(TOLVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${TOLVANE_DOC_DIR})
# Debian wants the changelog and the manual page compressed, without a time
# stamp in the header so that two builds give the same file.
find_program(TOLVANE_GZIP gzip REQUIRED)
function(tolvane_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${TOLVANE_GZIP} -9nc ${source} > ${gzipped}
    DEPENDS ${source} VERBATIM)
  add_custom_target(tolvane_gzip_${name} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
tolvane_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/changelog ${TOLVANE_DOC_DIR})
tolvane_install_gzipped(${CMAKE_SOURCE_DIR}/resources/tolvane.1 ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR "Tolvane developers")
set(CPACK_PACKAGE_CONTACT "Tolvane developers <maintainers@tolvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop SNMP query tool")
set(CPACK_PACKAGE_DESCRIPTION
  "Tolvane reads objects from SNMP agents (versions 1 and 2c) with Get and\n"
  "Walk, and lists every object as a row: MIB module, name with instance,\n"
  "OID, type and decoded value. The rows export to CSV, tab-delimited text,\n"
  "HTML and XML, and copy to the clipboard.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.example.com/")
include(CPack)
