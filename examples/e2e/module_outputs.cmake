# The files a module makes from a drawing stay inside the scenario's output
# folder: a drawing read from the scenario's own folder gets its norm table
# (superelevation/Норма.xml) in the output folder, not beside it; and a link
# planted in the output folder that leads out of it is not written through.
#   KXHOST   the program
#   MODULES  the module folder
#   WORK     a folder to work in (made anew)
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/scenario" "${WORK}/out" "${WORK}/planted" "${WORK}/elsewhere")

function(kxhost expect_exit scenario out)
  execute_process(COMMAND ${KXHOST} --modules ${MODULES} --scenario ${scenario} --out ${out}
    RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT code EQUAL expect_exit)
    message(FATAL_ERROR "kxhost --scenario ${scenario}: exit ${code}, expected ${expect_exit}\n${stdout}${stderr}")
  endif()
  set(last_out "${stdout}" PARENT_SCOPE)
endfunction()

# A drawing with an alignment, made into the scenario's folder.
file(WRITE "${WORK}/scenario/make.kxs" "load KxExampleDesign.zrx\nnew\ninput 0,0\ncommand KXDEMOALIGNMENT\nsave alignment.kxd\n")
kxhost(0 "${WORK}/scenario/make.kxs" "${WORK}/scenario")
if(NOT EXISTS "${WORK}/scenario/alignment.kxd")
  message(FATAL_ERROR "the drawing to start from was not made")
endif()

# Read from the scenario's folder, written into the output folder.
file(WRITE "${WORK}/scenario/steer.kxs"
  "load KxExampleDesign.zrx\nopen alignment.kxd\ncommand KXDEMOSUPERELEVATION\nexpect-file superelevation/Норма.xml\n")
kxhost(0 "${WORK}/scenario/steer.kxs" "${WORK}/out")
if(EXISTS "${WORK}/scenario/superelevation")
  message(FATAL_ERROR "the module wrote beside the drawing, outside the output folder")
endif()
if(NOT EXISTS "${WORK}/out/superelevation/Норма.xml")
  message(FATAL_ERROR "the norm table is not in the output folder")
endif()

# A planted link in the output folder leads out of it: nothing is written
# through it.
file(CREATE_LINK "${WORK}/elsewhere" "${WORK}/planted/superelevation" SYMBOLIC)
file(WRITE "${WORK}/scenario/planted.kxs" "load KxExampleDesign.zrx\nopen alignment.kxd\ncommand KXDEMOSUPERELEVATION\n")
kxhost(0 "${WORK}/scenario/planted.kxs" "${WORK}/planted")
string(FIND "${last_out}" "leads outside the output folder" refused)
if(refused EQUAL -1)
  message(FATAL_ERROR "the link out of the output folder was not refused:\n${last_out}")
endif()
file(GLOB written "${WORK}/elsewhere/*")
if(written)
  message(FATAL_ERROR "the module wrote outside the output folder: ${written}")
endif()
message(STATUS "the module's files stayed inside the output folder")
