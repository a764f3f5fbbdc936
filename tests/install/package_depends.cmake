# The Debian package must bring every shared library the program loads. dpkg-shlibdeps, run when
# the package is made, covers the libraries the program links (its NEEDED entries); the ones the
# engine opens itself at run time are named by hand in cmake/Install.cmake. This finds every
# library name the program holds, links or not, and checks that each one the program does not
# link comes from a package that the package configuration names in its Depends, or that
# dpkg-shlibdeps will name for a linked library.
# Run by CTest with -DPROGRAM_FILE -DOBJDUMP -DBUILD_DIR (tests/install/CMakeLists.txt); skipped
# where dpkg cannot say which package holds a library.
cmake_minimum_required(VERSION 3.25)

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY OR NOT OBJDUMP)
  message("no dpkg-query or objdump here: nothing to check")
  return()
endif()

include(${BUILD_DIR}/CPackConfig.cmake)
set(depends "${CPACK_DEBIAN_PACKAGE_DEPENDS}")
# Package names only: "a (>= 1), b | c" -> a;b;c
string(REGEX REPLACE "\\([^)]*\\)" "" depends "${depends}")
string(REGEX REPLACE "[ \t]" "" depends "${depends}")
string(REGEX REPLACE "[,|]" ";" depends "${depends}")

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM_FILE} RESULT_VARIABLE rc OUTPUT_VARIABLE dyn)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM_FILE} failed")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dyn}")
string(REGEX REPLACE "NEEDED +" "" needed "${needed}")

# The packages of the linked libraries are what dpkg-shlibdeps will add: they count as declared.
function(owners_of out)
  set(patterns)
  foreach(so ${ARGN})
    list(APPEND patterns "*/${so}")
  endforeach()
  execute_process(COMMAND ${DPKG_QUERY} -S ${patterns} OUTPUT_VARIABLE found ERROR_QUIET)
  string(REGEX MATCHALL "(^|\n)[^:\n]+" pkgs "${found}")
  string(REPLACE "\n" "" pkgs "${pkgs}")
  list(REMOVE_DUPLICATES pkgs)
  set(${out} ${pkgs} PARENT_SCOPE)
endfunction()
owners_of(linked ${needed})
list(APPEND depends ${linked})

file(STRINGS ${PROGRAM_FILE} names REGEX "^lib[A-Za-z0-9_.+-]*\\.so(\\.[0-9]+)+$")
list(REMOVE_DUPLICATES names)
set(opened ${names})
list(REMOVE_ITEM opened ${needed})
if(NOT opened)
  message(FATAL_ERROR "${PROGRAM_FILE} names no library beside the ones it links (${names}); the "
                      "engine opens SDL_image, SDL_mixer, libcurl and libzip itself")
endif()
foreach(so ${opened})
  owners_of(pkgs ${so})
  if(NOT pkgs)
    message(FATAL_ERROR "the program opens ${so}, which no installed Debian package holds")
  endif()
  set(declared FALSE)
  foreach(p ${pkgs})
    if(p IN_LIST depends)
      set(declared TRUE)
    endif()
  endforeach()
  if(NOT declared)
    message(FATAL_ERROR "the program opens ${so} (package ${pkgs}), which the .deb's Depends "
                        "does not name: add it to CPACK_DEBIAN_PACKAGE_DEPENDS in cmake/Install.cmake")
  endif()
  message(STATUS "${so}: ${pkgs}")
endforeach()
