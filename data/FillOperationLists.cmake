# Makes OUTPUT from TEMPLATE: @PROJECT_VERSION@ and the lists of operations,
# of kinds and of general options that LISTER (data/OperationLists.cpp)
# prints from their one declaration (@OPERATION_MAN@, @KINDS_READ@,
# @GENERAL_MAN@ and the like).
# cmake -DLISTER=... -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -P FillOperationLists.cmake
foreach(piece IN ITEMS man names value-options options kinds-read kinds-written kinds-man kinds-pattern
                      general-man general-names general-first general-numbers general-format general-folder)
  execute_process(COMMAND ${LISTER} ${piece} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${LISTER} ${piece} failed: ${failed}")
  endif()
  if(piece MATCHES "^(kinds|general)")
    string(TOUPPER "${piece}" name)
  else()
    string(TOUPPER "OPERATION_${piece}" name)
  endif()
  string(REPLACE "-" "_" name "${name}")
  set(${name} "${text}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
