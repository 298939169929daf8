# Helpers shared by every component and module.
#
# kx_platform_library(<name> SOURCES ... [DEPS ...] [SYSTEM_LIBS ...])
#   A platform component: shared library "kxp_<name>" with include/ public.
# kx_module(<Deliverable> SOURCES ... [DEPS ...])
#   A plug-in module: shared library "<Deliverable>.zrx" (no lib prefix,
#   SONAME = file name) that the host loads and higher modules link.
# kx_test(<name> SOURCES ... [DEPS ...] LABEL <label>)
#   A GoogleTest program registered with CTest under the given label.

function(kx_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  add_library(kxp_${name} SHARED ${A_SOURCES})
  target_include_directories(kxp_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(kxp_${name} PUBLIC ${A_DEPS} PRIVATE ${A_SYSTEM_LIBS})
  add_library(kxp::${name} ALIAS kxp_${name})
endfunction()

function(kx_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".zrx"
    NO_SONAME OFF)
  target_link_options(${name} PRIVATE "-Wl,-soname,${name}.zrx")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

function(kx_test name)
  if(NOT KX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${A_LABEL}" ENVIRONMENT "KX_TEST_BIN=${KX_OUT}")
endfunction()

# kx_component_from_folder(<name> [DEPS ...] [SYSTEM_LIBS ...] [LABEL <label>])
#   Builds src/*.cpp of the current folder into kxp_<name> and makes every
#   tests/*_test.cpp its own test program "<name>_<file>".
function(kx_component_from_folder name)
  cmake_parse_arguments(A "" "LABEL" "DEPS;SYSTEM_LIBS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL platform)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT srcs)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/kxp_${name}_empty.cpp)
    file(WRITE ${empty} "// component has no sources yet\n")
    set(srcs ${empty})
  endif()
  kx_platform_library(${name} SOURCES ${srcs} DEPS ${A_DEPS} SYSTEM_LIBS ${A_SYSTEM_LIBS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    kx_test(${name}_${base} SOURCES ${t} DEPS kxp_${name} LABEL ${A_LABEL})
  endforeach()
endfunction()
