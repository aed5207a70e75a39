# The Debian package, built by scripts/package.sh (cpack -G DEB) and checked
# there by lintian. Its library dependencies are read from the programs and
# the Python module by dpkg-shlibdeps; the module also needs the Python it is
# built for and numpy; the fonts the captions look best in, and what runs the
# module beyond one machine, are only recommended or suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bmplab)
set(CPACK_PACKAGE_VENDOR "bmplab developers")
set(CPACK_PACKAGE_CONTACT "bmplab developers <maintainers@users.noreply.c-seed-fd9418cb.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's description format wants.
set(CPACK_PACKAGE_DESCRIPTION "A window with a source and a result pane for grayscale, binarization,
brightness, negative, 3x3 mean and median filters, edge detection, dilation,
erosion, rotation and contrast stretch. bmplab-cli runs the same operations
on files, and the Python module bmplab on numpy and Dask arrays, with the
same bytes.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-liberation2")
if(BMPLAB_PYTHON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${BMPLAB_PYTHON_VERSION}~), python3 (<< ${BMPLAB_PYTHON_NEXT_VERSION}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-dask, python3-distributed, parallel")
endif()
# The manual pages compressed, the copyright file and the changelog.
set(CPACK_BMPLAB_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_BMPLAB_PACKAGING_DIR}/DebianFiles.cmake)
include(CPack)
