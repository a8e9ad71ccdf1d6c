# Shared by the test scripts run with cmake -P.
#
#   require_variables(NAME...)  stops with a message naming the first unset one
#   fail(TEXT)                  reports TEXT and counts it in `failures`; the
#                               script ends with a FATAL_ERROR when any failed
set(failures 0)
function(require_variables)
  foreach(var ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${var} is not set")
    endif()
  endforeach()
endfunction()
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()
