# Helpers shared by every component and module.
#
# A component or module folder is read the same way everywhere:
#   include/        public headers; include/<area>/ too where the folder is laid out in areas
#   src/            sources (also src/<area>/*.cpp) and private headers
#   tests/          *_test.cpp (also tests/<area>/) and the tests' helpers; tests/data/ holds
#                   fixtures, tests/plugins/ test plug-ins with a CMakeLists.txt of their own,
#                   tests/kit/ the folder's test kit: helpers (header-only) that its own tests
#                   and the tests of every folder added after it (higher modules) include
#
# kx_component_from_folder(<name> [DEPS ...] [SYSTEM_LIBS ...] [LABEL <label>] [ISOLATED ...])
#   A platform component: shared library "kxp_<name>" (alias kxp::<name>) and its tests.
# kx_module_from_folder(<Deliverable> NAME <short> [DEPS ...] [SYSTEM_LIBS ...]
#                       [LABEL <label>] [ISOLATED ...] [LIBRARY] [FOLDER <dir>])
#   A plug-in module: shared library "<Deliverable>.zrx" and its tests, which find their
#   fixtures through KX_<SHORT>_TEST_DATA (the path of tests/data). LIBRARY makes a plain
#   shared library "lib<target>.so" instead; FOLDER reads another folder than the current.
# Both build every test file of the folder into one test program "<short>_tests"; a test file
# named in ISOLATED ("abort_test.cpp") gets a program of its own "<short>_<file>" instead,
# for tests whose point is a process of their own.
#
# Building blocks for folders of another shape:
# kx_platform_library(<name> SOURCES ... [DEPS ...] [SYSTEM_LIBS ...])
# kx_module(<Deliverable> SOURCES ... [DEPS ...])
#   A plug-in module: shared library "<Deliverable>.zrx" (no lib prefix,
#   SONAME = file name) that the host loads and higher modules link.
# kx_test(<name> SOURCES ... [DEPS ...] LABEL <label>)
#   A GoogleTest program registered with CTest under the given label.
#
# Test programs run as a few CTest entries each ("<program>_1of3", ...: GoogleTest's
# shards, every case in exactly one), so a run pays one process start per shard rather
# than per case. -DKX_TEST_PER_CASE=ON registers every case as an entry of its own instead.

# Test files share more of their headers than library sources do: larger batches save a fifth
# of their compile time.
set(KX_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Test files per unity batch")
option(KX_TEST_PER_CASE "Register every test case as a CTest entry (one process per case)" OFF)
set(KX_TEST_FILES_PER_SHARD 6 CACHE STRING "Test files per CTest shard of a test program")

# Test programs share one precompiled header (GoogleTest and the standard headers most tests
# use), compiled once by the small program kx_test_pch with the flags of every test program.
set(KX_TEST_PCH <gtest/gtest.h> <gmock/gmock.h> <vector> <string> <string_view> <memory>
  <cmath> <algorithm> <map> <set> <unordered_map> <array> <optional> <functional> <utility>
  <filesystem> <fstream> <sstream> <random> <cstdint> <cstddef> <cstring> <cstdio> <cstdlib>
  <climits> <numbers> <limits>)

# kx_test_flags(<target>): what every test program and the shared header compile with. The CI
# build compiles the tests' own code without optimisation (half the compile time; the code
# under test stays optimised in its libraries).
function(kx_test_flags target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:CI>:-O0>)
endfunction()

if(KX_BUILD_TESTS)
  set(kx_pch_main ${CMAKE_BINARY_DIR}/kx_test_pch.cpp)
  if(NOT EXISTS ${kx_pch_main})
    file(WRITE ${kx_pch_main} "// Compiles the precompiled header the test programs share.\n")
  endif()
  add_executable(kx_test_pch ${kx_pch_main})
  target_link_libraries(kx_test_pch PRIVATE GTest::gmock GTest::gtest GTest::gtest_main)
  target_precompile_headers(kx_test_pch PRIVATE ${KX_TEST_PCH})
  kx_test_flags(kx_test_pch)
endif()

# Libraries share one precompiled header of the standard headers most of their sources
# include: about a fifth of a library batch's compile time went into parsing them again.
# It is compiled once, as position-independent code and without any target's export macro
# (a macro defined when the header was compiled must be defined wherever it is used).
set(KX_LIB_PCH <vector> <cmath> <string> <string_view> <algorithm> <memory> <cstdint>
  <cstddef> <cstring> <cstdio> <cstdlib> <climits> <cwchar> <numbers> <limits> <map> <set>
  <unordered_map> <array> <optional> <functional> <utility> <stdexcept>)
set(kx_lib_pch_main ${CMAKE_BINARY_DIR}/kx_lib_pch.cpp)
if(NOT EXISTS ${kx_lib_pch_main})
  file(WRITE ${kx_lib_pch_main} "// Compiles the precompiled header the libraries share.\n")
endif()
add_library(kx_lib_pch OBJECT ${kx_lib_pch_main})
set_target_properties(kx_lib_pch PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
target_precompile_headers(kx_lib_pch PRIVATE ${KX_LIB_PCH})

# kx_library_pch(<target>): a library target uses the shared header (unless PCH are off).
function(kx_library_pch target)
  if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} REUSE_FROM kx_lib_pch)
  endif()
endfunction()

function(kx_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  add_library(kxp_${name} SHARED ${A_SOURCES})
  kx_library_pch(kxp_${name})
  target_include_directories(kxp_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(kxp_${name} PUBLIC ${A_DEPS} PRIVATE ${A_SYSTEM_LIBS})
  add_library(kxp::${name} ALIAS kxp_${name})
endfunction()

function(kx_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  kx_library_pch(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".zrx"
    NO_SONAME OFF)
  target_link_options(${name} PRIVATE "-Wl,-soname,${name}.zrx")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_SYSTEM_LIBS})
endfunction()

# kx_register_tests(<program> LABEL <label> [SHARDS <n>])
#   Registers a GoogleTest program with CTest: n shards, or one entry per case.
function(kx_register_tests target)
  cmake_parse_arguments(A "" "LABEL;SHARDS" "" ${ARGN})
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  if(KX_TEST_PER_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${A_LABEL}" ENVIRONMENT "KX_TEST_BIN=${KX_OUT}")
    return()
  endif()
  if(A_SHARDS EQUAL 1)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS "${A_LABEL}"
      ENVIRONMENT "KX_TEST_BIN=${KX_OUT}")
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(entry ${target}_${n}of${A_SHARDS})
    add_test(NAME ${entry} COMMAND ${target})
    set_tests_properties(${entry} PROPERTIES LABELS "${A_LABEL}"
      ENVIRONMENT "KX_TEST_BIN=${KX_OUT};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

function(kx_test name)
  if(NOT KX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL;SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM kx_test_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KX_TEST_UNITY_BATCH_SIZE})
  kx_test_flags(${name})
  kx_register_tests(${name} LABEL ${A_LABEL} SHARDS ${A_SHARDS})
endfunction()

# kx_folder_dirs(<var> <dir>): <dir> and its sub-folders (the areas), without plugins/
# (test plug-ins build on their own), for the include path. A data/ folder is an area of
# its own in modules that have one; in tests/ it may also hold fixtures, which no source
# includes.
function(kx_folder_dirs var dir)
  set(dirs)
  if(IS_DIRECTORY ${dir})
    list(APPEND dirs ${dir})
    file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
    foreach(e ${entries})
      get_filename_component(leaf ${e} NAME)
      if(IS_DIRECTORY ${e} AND NOT leaf STREQUAL "plugins")
        list(APPEND dirs ${e})
      endif()
    endforeach()
  endif()
  set(${var} ${dirs} PARENT_SCOPE)
endfunction()

# The library and test program(s) of a component or module folder (see the top of the file).
function(kx_folder_targets target short)
  cmake_parse_arguments(A "" "LABEL;KIND;TEST_DATA;SHARDS;FOLDER" "DEPS;SYSTEM_LIBS;ISOLATED" ${ARGN})
  set(here ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_FOLDER)
    set(here ${A_FOLDER})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${here}/src/*.cpp)
  if(NOT srcs)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${short}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(srcs ${empty})
  endif()
  if(A_KIND STREQUAL "module")
    kx_module(${target} SOURCES ${srcs} DEPS ${A_DEPS} SYSTEM_LIBS ${A_SYSTEM_LIBS})
  elseif(A_KIND STREQUAL "library")
    add_library(${target} SHARED ${srcs})
    kx_library_pch(${target})
    target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_SYSTEM_LIBS})
  else()
    kx_platform_library(${short} SOURCES ${srcs} DEPS ${A_DEPS} SYSTEM_LIBS ${A_SYSTEM_LIBS})
  endif()
  kx_folder_dirs(public ${here}/include)
  kx_folder_dirs(private ${here}/src)
  target_include_directories(${target} PUBLIC ${public} PRIVATE ${private})
  # What tools/check-headers.py compiles each header of the folder with: the folder, the
  # library's include paths and its definitions.
  set(kx_dirs "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;>")
  set(kx_defs "$<JOIN:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,;>")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/headers/${target}.txt CONTENT "${here}\n${kx_dirs}\n${kx_defs}\n")

  if(NOT KX_BUILD_TESTS)
    return()
  endif()
  if(IS_DIRECTORY ${here}/tests/kit)
    set_property(GLOBAL APPEND PROPERTY KX_TEST_KITS ${here}/tests/kit)
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${here}/tests/*_test.cpp)
  list(FILTER tests EXCLUDE REGEX "/tests/plugins/")
  if(NOT tests)
    return()
  endif()
  kx_folder_dirs(test_dirs ${here}/tests)
  # Other sources of tests/ are the tests' shared helpers (class definitions that must exist
  # once per program): every test program of the folder compiles them.
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${here}/tests/*.cpp)
  list(FILTER helpers EXCLUDE REGEX "(/tests/plugins/|_test\\.cpp$)")
  set(programs)
  set(merged)
  set(together ${helpers})
  foreach(t ${tests})
    get_filename_component(file ${t} NAME)
    if(file IN_LIST A_ISOLATED)
      get_filename_component(base ${t} NAME_WE)
      kx_test(${short}_${base} SOURCES ${t} ${helpers} DEPS ${target} LABEL ${A_LABEL})
      list(APPEND programs ${short}_${base})
    else()
      list(APPEND together ${t})
      list(APPEND merged ${t})
    endif()
  endforeach()
  if(merged)
    list(LENGTH merged n)
    if(A_SHARDS)
      set(shards ${A_SHARDS})
    else()
      math(EXPR shards "(${n} + ${KX_TEST_FILES_PER_SHARD} - 1) / ${KX_TEST_FILES_PER_SHARD}")
    endif()
    kx_test(${short}_tests SOURCES ${together} DEPS ${target} LABEL ${A_LABEL} SHARDS ${shards})
    list(APPEND programs ${short}_tests)
  endif()
  # The test kits of the folders added before this one (lower modules) serve its tests too.
  get_property(kits GLOBAL PROPERTY KX_TEST_KITS)
  foreach(p ${programs})
    # Tests may use the folder's private headers and the helpers of any test area.
    target_include_directories(${p} PRIVATE ${test_dirs} ${private} ${kits})
    if(A_TEST_DATA)
      target_compile_definitions(${p} PRIVATE ${A_TEST_DATA}="${here}/tests/data")
    endif()
  endforeach()
endfunction()

function(kx_component_from_folder name)
  cmake_parse_arguments(A "" "LABEL;SHARDS" "DEPS;SYSTEM_LIBS;ISOLATED" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL platform)
  endif()
  kx_folder_targets(kxp_${name} ${name} KIND platform LABEL ${A_LABEL} SHARDS "${A_SHARDS}"
    DEPS ${A_DEPS} SYSTEM_LIBS ${A_SYSTEM_LIBS} ISOLATED ${A_ISOLATED})
endfunction()

function(kx_module_from_folder target)
  cmake_parse_arguments(A "LIBRARY" "NAME;LABEL;SHARDS;FOLDER" "DEPS;SYSTEM_LIBS;ISOLATED" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL ${A_NAME})
  endif()
  set(kind module)
  if(A_LIBRARY)
    set(kind library)
  endif()
  string(TOUPPER ${A_NAME} upper)
  kx_folder_targets(${target} ${A_NAME} KIND ${kind} LABEL ${A_LABEL} SHARDS "${A_SHARDS}"
    FOLDER "${A_FOLDER}"
    TEST_DATA KX_${upper}_TEST_DATA
    DEPS ${A_DEPS} SYSTEM_LIBS ${A_SYSTEM_LIBS} ISOLATED ${A_ISOLATED})
endfunction()
