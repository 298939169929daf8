# Runs kxhost a second time and checks that it writes the same files as a
# first run, byte for byte. Used by the end-to-end tests.
#   KXHOST   the program
#   ARGS     its arguments (a list) for the second run
#   FIRST    the folder of the first run's files
#   SECOND   the folder the second run writes to
#   FILES    the file names (a list) to compare; ALL compares every file the
#            second run wrote (in sub-folders too) but the run's log, which
#            names its output folder
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SECOND}")
# A second later: a time stamp taken from the clock shows as a difference.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
# No limit of its own: CTest's timeout for the test (tools/run-tests.sh, tools/sanitize.sh)
# stops a hung run, so a busy machine or a sanitizer build is not taken for a hang.
execute_process(COMMAND ${KXHOST} ${ARGS}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the second run failed (exit ${code}):\n${out}${err}")
endif()

if(FILES STREQUAL "ALL")
  # Every file the second run wrote must stand in the first run's folder with
  # the same bytes. Other tests write into the first folder too (a reread
  # drawing saved again, say), so the list is taken from the second.
  file(GLOB_RECURSE FILES LIST_DIRECTORIES false RELATIVE "${SECOND}" "${SECOND}/*")
  list(REMOVE_ITEM FILES kxhost.log)
  if(NOT FILES)
    message(FATAL_ERROR "the second run wrote no file")
  endif()
endif()
set(differ)
foreach(name IN LISTS FILES)
  if(NOT EXISTS "${FIRST}/${name}" OR NOT EXISTS "${SECOND}/${name}")
    message(FATAL_ERROR "${name} is missing from a run")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${FIRST}/${name}" "${SECOND}/${name}"
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differ ${name})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "the two runs wrote different files: ${differ}")
endif()
list(LENGTH FILES count)
message(STATUS "the two runs wrote the same ${count} files: ${FILES}")
