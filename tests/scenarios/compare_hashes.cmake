# Runs one scenario twice (each a fresh process) and fails unless both runs pass and end with
# the same state hash. Arguments: -DTRIFORM=program -DSCENES=folder -DFILE=scenario.
foreach(run 1 2)
  execute_process(COMMAND ${TRIFORM} scenario --hash --scenes ${SCENES} ${FILE}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} of ${FILE} failed:\n${out}")
  endif()
  string(REGEX MATCH "hash [^ ]+ ([0-9a-f]+)" line "${out}")
  if(NOT line)
    message(FATAL_ERROR "run ${run} printed no hash:\n${out}")
  endif()
  set(hash${run} ${CMAKE_MATCH_1})
endforeach()
if(NOT hash1 STREQUAL hash2)
  message(FATAL_ERROR "${FILE} ends in different states: ${hash1} then ${hash2}")
endif()
message(STATUS "${FILE}: both runs end in state ${hash1}")
