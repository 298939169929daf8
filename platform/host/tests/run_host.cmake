# Runs kxhost once and checks what it did. Used by the end-to-end tests.
#   KXHOST          the program
#   ARGS            its arguments (a list)
#   EXPECT_EXIT     the exit code it must give
#   EXPECT_STDOUT   texts (a list) that standard output must contain, in order
#   EXPECT_STDERR   texts (a list) that standard error must contain, in order
#   REJECT_STDOUT   a text standard output must not contain
#   EXPECT_FILE     a file the run must have written
#   EXPECT_FILE_TEXT texts (a list) that file must contain
#   EXPECT_OUTPUTS  files (a list) the run must have written, each non-empty
#   REJECT_OUTPUTS  files (a list) that must not exist after the run
#   EXPECT_STDERR_LINES  the number of lines standard error must have (each
#                   ending in a newline, none blank)
#   FRESH_DIR       a folder emptied before the run (the run's output folder,
#                   so that files of an earlier, interrupted run are not taken
#                   for this run's)
cmake_minimum_required(VERSION 3.25)

if(DEFINED FRESH_DIR AND NOT "${FRESH_DIR}" STREQUAL "")
  file(REMOVE_RECURSE "${FRESH_DIR}")
endif()
foreach(f IN LISTS REJECT_OUTPUTS)
  file(REMOVE "${f}")
endforeach()

# No limit of its own: CTest's timeout for the test (tools/run-tests.sh, tools/sanitize.sh)
# stops a hung run, so a busy machine or a sanitizer build is not taken for a hang.
execute_process(COMMAND ${KXHOST} ${ARGS}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

message(STATUS "kxhost ${ARGS}\n--- exit: ${code}\n--- stdout:\n${out}--- stderr:\n${err}")

if(NOT "${code}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_EXIT}")
endif()

function(expect_in_order text what)
  set(rest "${text}")
  foreach(needle IN LISTS ARGN)
    string(FIND "${rest}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks (in order): ${needle}")
    endif()
    string(LENGTH "${needle}" n)
    math(EXPR from "${at} + ${n}")
    string(SUBSTRING "${rest}" ${from} -1 rest)
  endforeach()
endfunction()

expect_in_order("${out}" "standard output" ${EXPECT_STDOUT})
expect_in_order("${err}" "standard error" ${EXPECT_STDERR})

if(DEFINED EXPECT_STDERR_LINES)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  string(LENGTH "${err}" size)
  if(NOT lines EQUAL EXPECT_STDERR_LINES)
    message(FATAL_ERROR "standard error has ${lines} lines, expected ${EXPECT_STDERR_LINES}")
  endif()
  if(size GREATER 0)
    math(EXPR last "${size} - 1")
    string(SUBSTRING "${err}" ${last} 1 end)
    if(NOT end STREQUAL "\n" OR err MATCHES "^\n" OR err MATCHES "\n\n")
      message(FATAL_ERROR "standard error has a blank or an unfinished line")
    endif()
  endif()
endif()

if(DEFINED REJECT_STDOUT)
  string(FIND "${out}" "${REJECT_STDOUT}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "standard output must not contain: ${REJECT_STDOUT}")
  endif()
endif()

if(DEFINED EXPECT_FILE)
  if(NOT EXISTS "${EXPECT_FILE}")
    message(FATAL_ERROR "missing output file ${EXPECT_FILE}")
  endif()
  file(READ "${EXPECT_FILE}" content)
  expect_in_order("${content}" "${EXPECT_FILE}" ${EXPECT_FILE_TEXT})
endif()

foreach(f IN LISTS EXPECT_OUTPUTS)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "missing output file ${f}")
  endif()
  file(SIZE "${f}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "output file ${f} is empty")
  endif()
endforeach()

foreach(f IN LISTS REJECT_OUTPUTS)
  if(EXISTS "${f}")
    message(FATAL_ERROR "the run wrote ${f}, which it must not")
  endif()
endforeach()
