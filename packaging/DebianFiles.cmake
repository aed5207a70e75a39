# Run by CPack on the files it is about to pack into the Debian package
# (CPACK_PRE_BUILD_SCRIPTS): the manual pages compressed, and the package's
# copyright file and changelog added, where Debian keeps them.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/share/man)
  message(FATAL_ERROR "No manual pages under ${root}: the package's files are not where they were expected")
endif()

function(compress file)
  execute_process(COMMAND gzip -9 --no-name --force ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(GLOB_RECURSE pages ${root}/share/man/*.1)
foreach(page IN LISTS pages)
  compress(${page})
endforeach()

set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(COPY ${CPACK_BMPLAB_PACKAGING_DIR}/copyright DESTINATION ${doc}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(PROJECT_VERSION ${CPACK_PACKAGE_VERSION})
configure_file(${CPACK_BMPLAB_PACKAGING_DIR}/changelog.in ${doc}/changelog @ONLY)
file(CHMOD ${doc}/changelog PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress(${doc}/changelog)
