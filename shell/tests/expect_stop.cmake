# Runs PROGRAM (with ARGS, a list) without a display and checks its exit
# status, that standard error is exactly MESSAGE plus a line feed (or empty
# for an empty MESSAGE) and that nothing went to standard output, except the
# fake window shell's line for a start that got that far.
separate_arguments(_args UNIX_COMMAND "${ARGS}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${PROGRAM}" ${_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(MESSAGE STREQUAL "")
  set(expected_err "")
else()
  set(expected_err "${MESSAGE}\n")
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; stderr: ${err}")
endif()
if(NOT err STREQUAL expected_err)
  message(FATAL_ERROR "standard error was [${err}], expected [${expected_err}]")
endif()
if(STATUS EQUAL 0)
  if(NOT out STREQUAL "window shell ran\n")
    message(FATAL_ERROR "the window shell did not run: [${out}]")
  endif()
elseif(NOT out STREQUAL "")
  message(FATAL_ERROR "unexpected standard output: [${out}]")
endif()
