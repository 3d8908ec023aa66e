# Runs every `build/release/app/triform ...` line of the README's code blocks as written (with
# the program of this build) and fails unless each exits 0. Arguments: -DTRIFORM=program
# -DREADME=file. Runs from the source folder, as the README's examples do.
file(STRINGS ${README} lines REGEX "^build/release/app/triform")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "the README shows no triform example")
endif()
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ ]+#.*$" "" command "${line}")
  string(REGEX REPLACE "^build/release/app/triform" "" args "${command}")
  separate_arguments(args UNIX_COMMAND "${args}")
  execute_process(COMMAND ${TRIFORM} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's example \"${command}\" fails (${status}):\n${out}${err}")
  endif()
  message(STATUS "works as written: ${command}")
endforeach()
