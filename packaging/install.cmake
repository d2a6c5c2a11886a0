# What `cmake --install` puts where, and the Debian package CPack makes of it
# (`cmake --build BUILD --target package`). The package preset builds it
# hardened, for /usr: cmake --preset package && cmake --build build-package
# --target package.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(torvik2pat_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/torvik2pat)

# The changelog's first entry and the man pages name the version being
# built.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^torvik2pat \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${changelog_top}\": "
    "its first entry must be for version ${PROJECT_VERSION}")
endif()
foreach(page man/torvik2pat.1 man/ja/torvik2pat.1)
  file(STRINGS ${CMAKE_SOURCE_DIR}/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"torvik2pat ${PROJECT_VERSION}\"")
    message(FATAL_ERROR "${page}: its title line \"${title}\" must name torvik2pat ${PROJECT_VERSION}")
  endif()
endforeach()

# Man pages and the changelog go in compressed, as Debian keeps them
# (gzip -n: no name or time stamp, the same bytes on every build).
set(compressed_files "")
function(torvik2pat_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(compressed_files ${compressed_files} ${output} PARENT_SCOPE)
endfunction()
set(staged ${CMAKE_BINARY_DIR}/packaging)
torvik2pat_gzip(${CMAKE_SOURCE_DIR}/man/torvik2pat.1 ${staged}/man/torvik2pat.1.gz)
torvik2pat_gzip(${CMAKE_SOURCE_DIR}/man/ja/torvik2pat.1 ${staged}/man/ja/torvik2pat.1.gz)
torvik2pat_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${staged}/changelog.gz)
file(MAKE_DIRECTORY ${staged}/man/ja)
add_custom_target(torvik2pat_compressed_docs ALL DEPENDS ${compressed_files})

install(TARGETS torvik2pat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${staged}/man/torvik2pat.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged}/man/ja/torvik2pat.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES README.md packaging/copyright ${staged}/changelog.gz
  DESTINATION ${torvik2pat_doc_dir})
if(EXISTS ${CMAKE_SOURCE_DIR}/README.ja.md)
  install(FILES README.ja.md DESTINATION ${torvik2pat_doc_dir})
endif()
# The sample day and the stand-in mkb, to try the program on: copy both into
# a folder, the stand-in as mkb, and start torvik2pat there. The example mkb
# that starts the real one in a DOS emulator. The scripts are executable
# (rwxr-xr-x), so that a copy of one runs as mkb.
install(FILES examples/nif1224.jra DESTINATION ${torvik2pat_doc_dir}/examples)
install(PROGRAMS examples/mkb-standin.sh examples/mkb-emulator.sh
  DESTINATION ${torvik2pat_doc_dir}/examples)
# The systemd user unit that follows a race day, for the installed program.
configure_file(${CMAKE_SOURCE_DIR}/packaging/torvik2pat-watch@.service.in
  ${staged}/torvik2pat-watch@.service @ONLY)
install(FILES ${staged}/torvik2pat-watch@.service DESTINATION ${torvik2pat_doc_dir}/examples)
configure_file(${CMAKE_SOURCE_DIR}/packaging/torvik2pat-watch-today.service.in
  ${staged}/torvik2pat-watch-today.service @ONLY)
install(FILES ${staged}/torvik2pat-watch-today.service
  DESTINATION ${torvik2pat_doc_dir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvik2pat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/package_permissions.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT
  "torvik2pat maintainers <maintainers@users.noreply.c-seed-56748762.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converts TORVIK odds files into the odds files of mkb")
set(CPACK_PACKAGE_DESCRIPTION
  "torvik2pat reads one day's horse-racing odds from a Shift-JIS text file of
the TORVIK odds format (nifMMDD.jra) and writes, for every race, the
fixed-width odds files that the betting program mkb reads: a zo- file with
the bracket-quinella, win and place odds, and a uo- file with the quinella
odds. Then it hands over to mkb.

Started without arguments it is a full-screen terminal program with the
screens, colours, tones and keys of the MS-DOS program it replaces. Its
convert command converts without a terminal, for scripts, and its show
command decodes and checks target files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the binary links: libc, libstdc++,
# ncursesw, tinfo and ALSA.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
