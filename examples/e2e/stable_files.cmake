# Opening, drawing and exporting change nothing that is filed. For every
# native drawing a scenario run wrote, one host run (the deliverable modules
# loaded, as for the one-file commands):
#   open x.kxd, save x.opened  (the first load may mark an upgrade: a new
#                               drawing's style tree is marked at its next load)
#   open x.opened, save        -> the same bytes as x.opened
#   render a picture, save     -> the same bytes again
#   dxfout a.dxf, dxfin a.dxf, save b.kxd, open b.kxd, dxfout c.dxf
#                              -> c.dxf the same as a.dxf
#   KXHOST   the program
#   MODULES  the module folder
#   FIRST    the folder of the scenario run's files
#   WORK     a scratch folder (emptied first)
#   DRAWINGS the drawing file names to check (a list); by default every .kxd
#            file of FIRST
#   KNOWN_RESAVE, KNOWN_DRAWN, KNOWN_DXF
#            drawing names (a list each) whose check is not yet met, each for a
#            cause named where the test is registered; one that now passes is
#            named in the output, to be taken off the list
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(DEFINED DRAWINGS)
  set(drawings ${DRAWINGS})
else()
  file(GLOB drawings RELATIVE "${FIRST}" "${FIRST}/*.kxd")
endif()
list(SORT drawings)
if(NOT drawings)
  message(FATAL_ERROR "no drawings in ${FIRST}")
endif()

# The drawings are read beside the scenario; every output goes to WORK too.
set(steps "clock 2024-06-01 12:00\n")
set(names)
foreach(file IN LISTS drawings)
  string(REGEX REPLACE "\\.kxd$" "" n "${file}")
  list(APPEND names "${n}")
  file(COPY_FILE "${FIRST}/${file}" "${WORK}/${n}.kxd")
  string(APPEND steps
    "open ${n}.kxd\nsave ${n}.opened.kxd\nopen ${n}.opened.kxd\n"
    "save ${n}.saved.kxd\nrender ${n}.png\nsave ${n}.drawn.kxd\n"
    "dxfout ${n}.a.dxf\ndxfin ${n}.a.dxf\nsave ${n}.b.kxd\nopen ${n}.b.kxd\ndxfout ${n}.c.dxf\n")
endforeach()
file(WRITE "${WORK}/stable.kxs" "${steps}")

# No limit of its own: CTest's timeout for the test (tools/run-tests.sh, tools/sanitize.sh)
# stops a hung run, so a busy machine or a sanitizer build is not taken for a hang.
execute_process(COMMAND ${KXHOST} --modules "${MODULES}" --scenario "${WORK}/stable.kxs" --out "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the run failed (exit ${code}):\n${out}${err}")
endif()

# Appends the drawing's name to `list` when the two files differ, unless it is
# in `known`; appends it to `mended` when they are the same although it is.
function(compare n first second known out_list out_mended)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${first}" "${WORK}/${second}"
    RESULT_VARIABLE same)
  list(FIND ${known} "${n}" at)
  if(NOT same EQUAL 0 AND at EQUAL -1)
    set(${out_list} ${${out_list}} "${n}" PARENT_SCOPE)
  elseif(same EQUAL 0 AND NOT at EQUAL -1)
    set(${out_mended} ${${out_mended}} "${n}" PARENT_SCOPE)
  endif()
endfunction()

set(resaved)
set(drawn)
set(exported)
set(mended)
foreach(n IN LISTS names)
  compare("${n}" "${n}.opened.kxd" "${n}.saved.kxd" KNOWN_RESAVE resaved mended)
  compare("${n}" "${n}.saved.kxd" "${n}.drawn.kxd" KNOWN_DRAWN drawn mended)
  compare("${n}" "${n}.a.dxf" "${n}.c.dxf" KNOWN_DXF exported mended)
endforeach()
list(LENGTH names total)
set(report)
if(resaved)
  string(APPEND report "open and save changed: ${resaved}\n")
endif()
if(drawn)
  string(APPEND report "drawing changed what is saved: ${drawn}\n")
endif()
if(exported)
  string(APPEND report "a DXF round trip changed: ${exported}\n")
endif()
if(mended)
  message(STATUS "listed as known but now stable (take them off the list): ${mended}")
endif()
if(report)
  message(FATAL_ERROR "of ${total} drawings\n${report}")
endif()
message(STATUS "${total} drawings: open, draw and DXF round trip change nothing")
