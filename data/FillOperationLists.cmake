# Makes OUTPUT from TEMPLATE: @PROJECT_VERSION@ and the lists of operations
# that LISTER (data/OperationLists.cpp) prints from the one declaration.
# cmake -DLISTER=... -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -P FillOperationLists.cmake
foreach(piece IN ITEMS man names value-options options)
  execute_process(COMMAND ${LISTER} ${piece} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LISTER} ${piece} failed: ${failed}")
  endif()
  string(TOUPPER "OPERATION_${piece}" name)
  string(REPLACE "-" "_" name "${name}")
  set(${name} "${text}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
