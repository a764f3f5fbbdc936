# `cmake --install` of the built tree into a fresh prefix, then checks of the installed tree:
#   - the launcher, icons and AppStream record are where the freedesktop conventions expect, and agree
#     with each other (the launcher's Exec is the installed program, each PNG is the size its
#     folder names);
#   - everything the build made for the program (all of the generated content but the resource
#     server's WebAB/) and the scenes and pages it reads are installed;
#   - the installed program, started from a folder that is neither the sources nor the build,
#     finds its screens, texts, atlases and pages: a short automation script shows the start-up
#     screen as the build-tree program shows it, pixel for pixel, and logs no error that the
#     build-tree program does not log too (with no server to reach, both report the network).
# Run by CTest with -DBUILD_DIR -DSOURCE_DIR -DWORK_DIR -DAPP_ID -DPROGRAM -DBINDIR -DDATADIR
# -DSHAREDIR -DGENERATED_DIR -DPACKED_DIR (tests/install/CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" _msg ${ARGN})
  message(FATAL_ERROR "${_msg}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}\n${err}")
endif()

# The launcher.
set(desktop ${prefix}/${DATADIR}/applications/${APP_ID}.desktop)
if(NOT EXISTS ${desktop})
  fail("no launcher at ${desktop}")
endif()
file(STRINGS ${desktop} lines)
list(GET lines 0 first)
if(NOT first STREQUAL "[Desktop Entry]")
  fail("${desktop} does not start with its [Desktop Entry] group")
endif()
foreach(want "Type=Application" "Exec=${PROGRAM}" "Icon=${APP_ID}" "Terminal=false")
  if(NOT want IN_LIST lines)
    fail("${desktop} has no line '${want}'")
  endif()
endforeach()
if(NOT EXISTS ${prefix}/${BINDIR}/${PROGRAM} OR IS_DIRECTORY ${prefix}/${BINDIR}/${PROGRAM})
  fail("the launcher runs '${PROGRAM}', which is not installed in ${BINDIR}/")
endif()
list(FILTER lines INCLUDE REGEX "^Categories=")
if(NOT lines MATCHES "^Categories=(.*;)?Game;")
  fail("${desktop}: the launcher is not in the Game category (${lines})")
endif()

# The icons: the theme takes a bitmap only from the folder of its size.
set(icons ${prefix}/${DATADIR}/icons/hicolor)
if(NOT EXISTS ${icons}/scalable/apps/${APP_ID}.svg)
  fail("no scalable icon at ${icons}/scalable/apps/${APP_ID}.svg")
endif()
file(GLOB sized RELATIVE ${icons} ${icons}/*x*/apps/${APP_ID}.png)
if(NOT sized)
  fail("no bitmap icon under ${icons}/<size>/apps/")
endif()
foreach(png ${sized})
  string(REGEX MATCH "^([0-9]+)x([0-9]+)/" _ ${png})
  set(want_w ${CMAKE_MATCH_1})
  set(want_h ${CMAKE_MATCH_2})
  # Signature (8 bytes), IHDR length and type (8), then width and height, big-endian.
  file(READ ${icons}/${png} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    fail("${png} is not a PNG")
  endif()
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL want_w OR NOT h EQUAL want_h)
    fail("${png} is ${w}x${h}")
  endif()
endforeach()

# The AppStream record names the same id and launcher.
set(metainfo ${prefix}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
if(NOT EXISTS ${metainfo})
  fail("no AppStream record at ${metainfo}")
endif()
file(READ ${metainfo} text)
foreach(want "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
        "<binary>${PROGRAM}</binary>")
  string(FIND "${text}" "${want}" at)
  if(at LESS 0)
    fail("${metainfo} has no ${want}")
  endif()
endforeach()

# Everything the build made for the program, and the content it reads as it stands.
set(share ${prefix}/${SHAREDIR})
set(expected)
set(made_dirs ${GENERATED_DIR} ${PACKED_DIR})
list(REMOVE_DUPLICATES made_dirs)
foreach(dir ${made_dirs})
  file(GLOB_RECURSE made RELATIVE ${dir} ${dir}/*)
  list(FILTER made EXCLUDE REGEX "^WebAB/")
  list(APPEND expected ${made})
endforeach()
foreach(sub scenes pages)
  file(GLOB_RECURSE shipped RELATIVE ${SOURCE_DIR}/content ${SOURCE_DIR}/content/${sub}/*)
  list(APPEND expected ${shipped})
endforeach()
list(REMOVE_DUPLICATES expected)
list(LENGTH expected n)
if(n LESS 10)
  fail("the build made almost nothing to install (${n} files under ${made_dirs})")
endif()
foreach(f ${expected})
  if(NOT EXISTS ${share}/${f})
    fail("${f} is not installed in ${share}")
  endif()
endforeach()

# The program: the start-up screen's consent card, its Agree button (an atlas sprite and a text of
# the language table), the privacy page opened from the link (with no browser), a screenshot.
set(card "UIMgr/UICanvas/Other/UIPrivatcy/Root/Image")
function(run_program exe cwd tag)
  file(REMOVE_RECURSE ${WORK_DIR}/data-${tag})
  file(WRITE ${WORK_DIR}/commands.txt
       "step 30\nscene\nget ${card}/okBt\nget ${card}/okBt/Label\nclick ${card}/Toggle/Label\nstep 2\n"
       "screenshot ${WORK_DIR}/${tag}.png\nquit\n")
  execute_process(COMMAND ${exe} --headless --automation --size 540x960 --data-dir ${WORK_DIR}/data-${tag}
                  WORKING_DIRECTORY ${cwd} INPUT_FILE ${WORK_DIR}/commands.txt TIMEOUT 120
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("${exe} (from ${cwd}) ended with ${rc}:\n${out}\n${err}")
  endif()
  string(REPLACE "\n" ";" answers "${out}")
  list(LENGTH answers n)
  if(n LESS 8)
    fail("${exe}: fewer answers than commands:\n${out}\n${err}")
  endif()
  foreach(i RANGE 7)
    list(GET answers ${i} a)
    string(JSON ok ERROR_VARIABLE jerr GET "${a}" ok)
    if(jerr OR NOT ok)
      fail("${exe}: command ${i} answered ${a}\n${err}")
    endif()
  endforeach()
  list(GET answers 1 a)
  string(JSON v GET "${a}" scene)
  if(NOT v STREQUAL "Load")
    fail("${exe}: starts in '${v}', not the start-up scene")
  endif()
  list(GET answers 2 a)
  string(JSON v ERROR_VARIABLE jerr GET "${a}" sprite)
  if(NOT v STREQUAL "Base/button")
    fail("${exe}: the Agree button shows no atlas sprite: ${a}\n${err}")
  endif()
  list(GET answers 3 a)
  string(JSON v ERROR_VARIABLE jerr GET "${a}" text)
  if(NOT v STREQUAL "Agree")
    fail("${exe}: the Agree button reads '${v}': ${a}\n${err}")
  endif()
  string(FIND "${err}" "page: PUZZLES_NO_BROWSER is set" at)
  if(at LESS 0)
    fail("${exe}: the privacy page did not open:\n${err}")
  endif()
  string(REGEX MATCHALL "\\[E\\] [^\n]*" errors "${err}")
  string(REPLACE "[E] " "" errors "${errors}")
  set(errors_${tag} "${errors}" PARENT_SCOPE)
endfunction()

run_program(${prefix}/${BINDIR}/${PROGRAM} ${WORK_DIR}/elsewhere installed)
run_program(${BUILD_DIR}/app/${PROGRAM} ${WORK_DIR}/elsewhere build)
foreach(e ${errors_installed})
  if(NOT e IN_LIST errors_build)
    fail("the installed program logs an error the build-tree one does not: ${e}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/installed.png ${WORK_DIR}/build.png
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  fail("the installed program's start-up screen (${WORK_DIR}/installed.png) differs from the "
       "build-tree program's (${WORK_DIR}/build.png)")
endif()
message(STATUS "installed into ${prefix}; it runs from ${WORK_DIR}/elsewhere as the build tree does")
