# Runs the scenario runner on one file and checks its exit status and that
# its transcript matches a pattern:
#   cmake -DRUNNER=... -DSCRIPT=... -DSTATUS=N -DPATTERN=... -P expect_exit.cmake
execute_process(COMMAND ${RUNNER} ${SCRIPT} RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL ${STATUS})
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${output}")
endif()
if(NOT output MATCHES "${PATTERN}")
  message(FATAL_ERROR "the transcript does not match ${PATTERN}:\n${output}")
endif()
