# The Linux install of vellport-convert (cmake --install) and the Debian
# package of the same files (cpack -G DEB): the program, its English and
# Japanese manual pages, its bash completion, and the copyright file and
# changelog every Debian package carries. Included by the top CMakeLists.txt
# for builds that are not for Windows.
#
# The manual pages, the completion and the changelog are made here, at
# configure time; the pages and the changelog with the project's version and
# the date of the build: SOURCE_DATE_EPOCH when it is set (string(TIMESTAMP)
# honours it), so a release can be made again byte for byte. The results,
# plain and gzipped, are in build/*/generated/ in the layout they are
# installed in.
include(GNUInstallDirs)

# The Debian version: the number as users read it, then a tilde and the
# stage's ASCII name for a pre-release ("1.00~beta", which sorts before
# "1.00"). It has no Debian revision: the project makes its own package.
if(VELLPORT_VERSION_STAGE_ASCII)
  set(VELLPORT_DEBIAN_VERSION "${VELLPORT_VERSION_SHORT}~${VELLPORT_VERSION_STAGE_ASCII}")
else()
  set(VELLPORT_DEBIAN_VERSION "${VELLPORT_VERSION_SHORT}")
endif()
string(TIMESTAMP VELLPORT_BUILD_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VELLPORT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(vellport_generated ${PROJECT_BINARY_DIR}/generated)
set(vellport_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellport-convert)

# vellport_gzip(FILE): writes FILE.gz as Debian wants it: the most compression,
# and neither the name nor the time in its header, so equal input gives
# equal bytes.
function(vellport_gzip file)
  execute_process(COMMAND gzip -9 -n -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

# The manual pages: English, and Japanese (UTF-8) in the ja folder.
foreach(page IN ITEMS "cli/vellport-convert.1.in;man/man1" "cli/vellport-convert.ja.1.in;man/ja/man1")
  list(GET page 0 source)
  list(GET page 1 folder)
  configure_file(${source} ${vellport_generated}/${folder}/vellport-convert.1 @ONLY)
  vellport_gzip(${vellport_generated}/${folder}/vellport-convert.1)
endforeach()

# The bash completion, with the usual encoding names of the table that the
# program's help and hint use (one row a line, see platform/encoding_names.inc).
set(vellport_encoding_table ${PROJECT_SOURCE_DIR}/platform/encoding_names.inc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vellport_encoding_table})
file(STRINGS ${vellport_encoding_table} vellport_usual_rows REGEX "^{\"[^\"]+\", [0-9]+, kUsual},")
set(VELLPORT_USUAL_ENCODINGS "")
foreach(row IN LISTS vellport_usual_rows)
  string(REGEX REPLACE "^{\"([^\"]+)\".*" "\\1" name "${row}")
  list(APPEND VELLPORT_USUAL_ENCODINGS ${name})
endforeach()
if(NOT VELLPORT_USUAL_ENCODINGS)
  message(FATAL_ERROR "no usual encoding name found in ${vellport_encoding_table}")
endif()
list(JOIN VELLPORT_USUAL_ENCODINGS " " VELLPORT_USUAL_ENCODINGS)
configure_file(cli/vellport-convert.bash-completion.in
               ${vellport_generated}/bash-completion/vellport-convert @ONLY)

# The package documents: the copyright file (machine-readable, plain) and
# the changelog (gzipped). The version has no Debian revision, so Debian
# counts the package as native and looks for changelog.gz.
configure_file(packaging/copyright.in ${vellport_generated}/doc/copyright @ONLY)
configure_file(packaging/changelog.in ${vellport_generated}/doc/changelog @ONLY)
vellport_gzip(${vellport_generated}/doc/changelog)

# Folders the install makes are rwxr-xr-x even under a umask of 002 (a umask
# can only take permissions away, so tests/package_test.sh makes the package
# under 022); files get rw-r--r-- and the program rwxr-xr-x from install().
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS vellport-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${vellport_generated}/man/man1/vellport-convert.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${vellport_generated}/man/ja/man1/vellport-convert.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
# Where bash (with or without the bash-completion package) looks for the
# completion of a command by its name.
install(FILES ${vellport_generated}/bash-completion/vellport-convert
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES ${vellport_generated}/doc/copyright ${vellport_generated}/doc/changelog.gz
        DESTINATION ${vellport_doc_dir})
# What lintian would report although it does not hold, and why, for lintian.
install(FILES packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vellport-convert)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellport-convert)
set(CPACK_PACKAGE_VERSION ${VELLPORT_DEBIAN_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${VELLPORT_DEBIAN_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELLPORT_MAINTAINER_NAME} <${VELLPORT_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert a WebAuto bookmark folder into numbered folders of Item.dat files")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "vellport-convert reads a WebAuto bookmark folder (the folder list\n"
  "webauto.wfd and one NAME.wdt bookmark file per folder, CP932 text) and\n"
  "makes a tree of numbered folders, each holding an Item.dat of\n"
  "title<TAB>address lines. It can also write the bookmarks as one bookmark\n"
  "HTML file that browsers import, and show what a run would do without\n"
  "writing anything.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links (libc, libstdc++, libgcc) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
