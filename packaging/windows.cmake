# What `cmake --install` puts where on Windows, and the zip CPack makes of it
# (`cmake --build --preset windows --target package`):
# torvik2pat-VERSION-win64.zip, one folder holding the program, its
# catalogue (locale\ja\LC_MESSAGES\torvik2pat.mo, beside the program, where
# it looks first), both READMEs as text, the sample day and a stand-in mkb.
install(TARGETS torvik2pat RUNTIME DESTINATION .)
install(FILES README.md DESTINATION . RENAME README.txt)
install(FILES README.ja.md DESTINATION . RENAME README.ja.txt)
install(FILES packaging/copyright DESTINATION . RENAME COPYRIGHT.txt)
install(FILES examples/nif1224.jra examples/mkb-standin.cmd DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME torvik2pat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME torvik2pat-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
