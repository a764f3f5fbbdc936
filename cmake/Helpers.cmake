# The libraries' precompiled header (cmake/library_pch.h), compiled once here and reused by every
# library. GCC takes it only where each macro the header looked at is defined alike: the system
# headers look at _REENTRANT, which SDL's flags define for most libraries, so -pthread defines it
# for all of them. The object library has no code of its own; it only carries the header.
set(PUZZLES_LIBRARY_PCH_OPTIONS -pthread)
# GCC 12 inlines std::string differently with any precompiled header and then warns falsely that
# concatenations copy out of bounds (-Warray-bounds in char_traits.h), as in the tests below; the
# warnings stay visible without failing the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PUZZLES_LIBRARY_PCH_OPTIONS -Wno-error=array-bounds)
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/puzzles_library_pch.cpp CONTENT "")
add_library(puzzles_library_pch OBJECT ${PROJECT_BINARY_DIR}/puzzles_library_pch.cpp)
target_compile_options(puzzles_library_pch PRIVATE ${PUZZLES_LIBRARY_PCH_OPTIONS})
target_precompile_headers(puzzles_library_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/library_pch.h)

# puzzles_library(NAME [NO_UNITY] [NO_PCH] [SOURCES...] [DEPS targets...]): a static library of the
# project, headers included from the repository root ("engine/core/object.h"); without sources, a
# header-only one. Its sources compile as one unity file, so the headers they share are compiled
# once; NO_UNITY where they declare the same names in their anonymous namespaces. NO_PCH: the
# dependencies define macros the shared precompiled header was made without (as puzzles_test's).
function(puzzles_library name)
  cmake_parse_arguments(A "NO_UNITY;NO_PCH" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(NOT A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  if(NOT A_NO_PCH)
    target_compile_options(${name} PRIVATE ${PUZZLES_LIBRARY_PCH_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM puzzles_library_pch)
  endif()
endfunction()

# Every test executable starts in tests/support/test_main.cpp, which sets the off-screen video and
# dummy audio drivers; PUZZLES_SOURCE_DIR and PUZZLES_BINARY_DIR are compiled in.
add_library(puzzles_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(puzzles_test_main PUBLIC GTest::gtest GTest::gmock PRIVATE nlohmann_json::nlohmann_json)
# It also compiles the tests' precompiled header, which every test executable reuses. GCC takes
# it only where each macro the header looked at is defined alike; the system headers look at
# _REENTRANT, which SDL's flags define for most tests, so -pthread defines it for all of them.
target_compile_options(puzzles_test_main PUBLIC -pthread)
target_precompile_headers(puzzles_test_main PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_pch.h)
# With the precompiled header GCC 12 inlines std::string differently and then warns falsely that
# concatenations copy out of bounds (-Warray-bounds in char_traits.h, as -Wrestrict is in the top
# CMakeLists.txt); the warnings stay visible without failing the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(puzzles_test_main PUBLIC -Wno-error=array-bounds)
endif()
# In the optimised tree the tests' own code (checks, fixtures, loops over levels) compiles at -O1:
# at -O2 its code generation was about half of that tree's compile time, while what the tests
# run (the libraries, the game) keeps the tree's -O2.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT PUZZLES_SANITIZE)
  target_compile_options(puzzles_test_main PUBLIC -O1)
endif()
# The sanitizer tree (scripts/test.sh) builds at -O1, which runs the suite in half the CPU time
# of -O0; the tests' own code stays at -O0 there, which saves most of what -O1 costs to compile.
if(PUZZLES_SANITIZE)
  target_compile_options(puzzles_test_main PUBLIC -O0)
endif()

# puzzles_test(NAME SOURCES... [DEPS targets...] [NO_PCH] [NO_UNITY]): one GoogleTest executable;
# every test case is a CTest test of its own, so the suite runs in parallel. The sources of one
# executable compile as one unity file, so the headers they share are compiled once.
# NO_PCH: the dependencies define macros that the shared precompiled header was made without
# (SDL_mixer's _XOPEN_SOURCE), which GCC would refuse with -Winvalid-pch, an error under -Werror.
# NO_UNITY: the sources declare the same names in their anonymous namespaces.
function(puzzles_test name)
  cmake_parse_arguments(A "NO_PCH;NO_UNITY" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} puzzles_test_main)
  target_compile_definitions(${name} PRIVATE PUZZLES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             PUZZLES_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT A_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM puzzles_test_main)
  endif()
  if(NOT A_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# puzzles_bench(NAME SOURCES... [DEPS targets...]): one Google Benchmark executable.
function(puzzles_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
macro(puzzles_add_subfolders)
  file(GLOB _subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _subs)
  foreach(_sub ${_subs})
    get_filename_component(_subname ${_sub} NAME)
    if(PUZZLES_ONLY AND NOT _subname IN_LIST PUZZLES_ONLY AND NOT _subname STREQUAL "engine")
      continue()
    endif()
    if(IS_DIRECTORY ${_sub} AND EXISTS ${_sub}/CMakeLists.txt)
      add_subdirectory(${_sub})
    endif()
  endforeach()
endmacro()

# puzzles_layer(NAME): a layer of the game (common, framework, platform, game) made of one library
# per sub-folder, `<NAME>_<folder>`, each with its own CMakeLists.txt; `<NAME>` links them all.
macro(puzzles_layer layer)
  add_library(${layer} INTERFACE)
  file(GLOB _layer_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _layer_dirs)
  foreach(_dir ${_layer_dirs})
    if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt)
      get_filename_component(_name ${_dir} NAME)
      add_subdirectory(${_name})
      target_link_libraries(${layer} INTERFACE ${layer}_${_name})
    endif()
  endforeach()
endmacro()
