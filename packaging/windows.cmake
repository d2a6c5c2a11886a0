# What `cmake --install` puts where on Windows, and the zip CPack makes of it
# (`cmake --build build-windows --target package`):
# torvik2pat-VERSION-win64.zip.
install(TARGETS torvik2pat RUNTIME DESTINATION .)
