# Fails when any of FILES has a NEEDED entry that names a Qt library.
# cmake -DREADELF=... -DFILES="a;b" -P NoQtNeeded.cmake
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${READELF} --dynamic --wide ${file}
                  OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "\\(NEEDED\\)")
    message(FATAL_ERROR "${READELF} could not read the libraries ${file} needs")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
  foreach(entry IN LISTS needed)
    if(entry MATCHES "\\[(libQt[^]]*)\\]")
      message(FATAL_ERROR "${file} needs ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  message(STATUS "${file} needs no Qt library")
endforeach()
