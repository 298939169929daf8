# Converts another program's drawing (one that holds no object of the
# system) with every module loaded, and checks:
# - the conversion adds nothing of the system (no class of it, no style or
#   project tree: the output stays near the input's size);
# - under one SOURCE_DATE_EPOCH two conversions give the same bytes;
# - a conversion onto its own input (by name or through a link) is refused
#   and leaves it alone; a native drawing saved in place is not refused.
#   KXHOST   the program
#   MODULES  the module folder
#   INPUT    the drawing (DXF)
#   WORK     a folder to work in (made anew)
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${INPUT}" "${WORK}/foreign.dxf")

function(kxhost expect_exit)
  # No limit of its own: CTest's timeout for the test (tools/run-tests.sh, tools/sanitize.sh)
  # stops a hung run, so a busy machine or a sanitizer build is not taken for a hang.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1700000000
      ${KXHOST} --modules ${MODULES} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expect_exit)
    message(FATAL_ERROR "kxhost ${ARGN}: exit ${code}, expected ${expect_exit}\n${out}${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

foreach(ext dxf kxd)
  kxhost(0 convert "${WORK}/foreign.dxf" "${WORK}/first.${ext}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)  # a stamp from the clock would show
  kxhost(0 convert "${WORK}/foreign.dxf" "${WORK}/second.${ext}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first.${ext}" "${WORK}/second.${ext}"
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "two conversions to .${ext} under one SOURCE_DATE_EPOCH differ")
  endif()
endforeach()

file(SIZE "${INPUT}" input_size)
file(SIZE "${WORK}/first.dxf" output_size)
math(EXPR limit "${input_size} * 2 + 20000")
if(output_size GREATER limit)
  message(FATAL_ERROR "the conversion grew the drawing from ${input_size} to ${output_size} bytes")
endif()
file(READ "${WORK}/first.dxf" text)
foreach(mark "KxDb" "KXDB" "KxSt" "KXST" "KxDbFiledState")
  string(FIND "${text}" "${mark}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the conversion added \"${mark}\" to another program's drawing")
  endif()
endforeach()

# Onto its own input: refused, the input untouched.
file(SHA256 "${WORK}/foreign.dxf" before)
file(CREATE_LINK "${WORK}/foreign.dxf" "${WORK}/alias.dxf" SYMBOLIC)
foreach(target foreign.dxf alias.dxf)
  kxhost(1 convert "${WORK}/foreign.dxf" "${WORK}/${target}")
  string(FIND "${last_err}" "it is the same file" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "convert onto ${target} was not refused as the same file: ${last_err}")
  endif()
endforeach()
file(SHA256 "${WORK}/foreign.dxf" after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the refused conversion changed its input")
endif()
kxhost(0 convert "${WORK}/first.kxd" "${WORK}/first.kxd")
message(STATUS "another program's drawing converted cleanly and reproducibly")
