# The Debian package, built by scripts/package.sh (cpack -G DEB). Its library
# dependencies are read from the programs by dpkg-shlibdeps; the fonts the
# captions look best in are only recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bmplab)
set(CPACK_PACKAGE_VENDOR "bmplab developers")
set(CPACK_PACKAGE_CONTACT "bmplab developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A window with a source and a result pane for grayscale, binarization, brightness, negative, \
3x3 mean and median filters, edge detection, dilation, erosion, rotation and contrast stretch; \
bmplab-cli runs the same operations on files, with the same bytes.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-liberation2")
include(CPack)
