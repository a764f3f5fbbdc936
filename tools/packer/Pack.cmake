# Packs the scrambled texts (tables, levels) and any other registered content into bundles at
# build time, under ${PROJECT_BINARY_DIR}/content: Resources/ (packaged assets),
# StreamingAssets/Android/res/ (shipped bundle files) and WebAB/Android/ (what the resource server
# serves, with its version list). Included from tools/CMakeLists.txt.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/packer)
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../bundle_tool ${CMAKE_CURRENT_BINARY_DIR}/bundle_tool)

set(PUZZLES_PACKED_CONTENT_DIR ${PROJECT_BINARY_DIR}/content CACHE PATH
    "Where the build writes the packed bundles (Resources, StreamingAssets, WebAB)" FORCE)

# puzzles_pack_bundle(<bundle name> [RAW] FILES <files...> [DEPENDS <targets...>])
# Adds a bundle to the build's packing. Texts are scrambled with the data key (".json" sources
# must be valid JSON) unless RAW, which stores the files as they are. Call it from tools/ after
# this file is included; the packing step is made once the folder has been read.
function(puzzles_pack_bundle name)
  cmake_parse_arguments(A "RAW" "" "FILES;DEPENDS" ${ARGN})
  get_property(_n GLOBAL PROPERTY PUZZLES_PACK_COUNT)
  if(NOT _n)
    set(_n 0)
  endif()
  set_property(GLOBAL PROPERTY PUZZLES_PACK_${_n}_NAME "${name}")
  set_property(GLOBAL PROPERTY PUZZLES_PACK_${_n}_RAW ${A_RAW})
  set_property(GLOBAL PROPERTY PUZZLES_PACK_${_n}_FILES ${A_FILES})
  set_property(GLOBAL PROPERTY PUZZLES_PACK_${_n}_DEPENDS ${A_DEPENDS})
  math(EXPR _n "${_n} + 1")
  set_property(GLOBAL PROPERTY PUZZLES_PACK_COUNT ${_n})
endfunction()

function(_puzzles_pack_json_text out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Writes the manifest (rewritten only when it changes) and the one step that packs it all.
function(_puzzles_pack_finish)
  get_property(_n GLOBAL PROPERTY PUZZLES_PACK_COUNT)
  if(NOT _n)
    set(_n 0)
  endif()
  set(_bundles)
  set(_depends)
  if(_n GREATER 0)
    math(EXPR _last "${_n} - 1")
    foreach(_i RANGE ${_last})
      get_property(_name GLOBAL PROPERTY PUZZLES_PACK_${_i}_NAME)
      get_property(_raw GLOBAL PROPERTY PUZZLES_PACK_${_i}_RAW)
      get_property(_files GLOBAL PROPERTY PUZZLES_PACK_${_i}_FILES)
      get_property(_deps GLOBAL PROPERTY PUZZLES_PACK_${_i}_DEPENDS)
      _puzzles_pack_json_text(_jname "${_name}")
      set(_jfiles)
      foreach(_f ${_files})
        _puzzles_pack_json_text(_jf "${_f}")
        list(APPEND _jfiles "${_jf}")
      endforeach()
      list(JOIN _jfiles ", " _jfiles)
      if(_raw)
        set(_scramble false)
      else()
        set(_scramble true)
      endif()
      list(APPEND _bundles "{\"name\": ${_jname}, \"scramble\": ${_scramble}, \"files\": [${_jfiles}]}")
      list(APPEND _depends ${_files} ${_deps})
    endforeach()
  endif()
  list(JOIN _bundles ",\n  " _bundles)
  set(_manifest ${CMAKE_CURRENT_BINARY_DIR}/pack_manifest.json)
  file(CONFIGURE OUTPUT ${_manifest} CONTENT "{\"bundles\": [\n  ${_bundles}\n]}\n" @ONLY)

  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/pack.stamp)
  add_custom_command(
    OUTPUT ${_stamp}
    # The packer links whatever sanitizers the build uses; a build step is no place for leak reports.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:packer> ${_manifest} ${PUZZLES_PACKED_CONTENT_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS packer ${_manifest} ${_depends}
    COMMENT "Packing ${_n} bundles"
    VERBATIM)
  add_custom_target(content_bundles ALL DEPENDS ${_stamp})
endfunction()

# Tables: one scrambled asset per table, named after the file.
file(GLOB _pack_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/tables/*.json)
if(_pack_tables)
  list(SORT _pack_tables)
  puzzles_pack_bundle(Table FILES ${_pack_tables})
endif()

# Levels: content/levels/<mode>/ -> that mode's level bundle. JSON levels are checked as JSON;
# line-based level texts (".txt", or no extension) are scrambled as they stand.
set(_pack_level_modes game1 game2 game4 conquest)
set(_pack_level_bundle_game1 Level1)
set(_pack_level_bundle_game2 Level2)
set(_pack_level_bundle_game4 Level3)
set(_pack_level_bundle_conquest Levels_Conquest/Encrypt)
file(GLOB _pack_level_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/levels/*)
foreach(_dir ${_pack_level_dirs})
  get_filename_component(_mode ${_dir} NAME)
  if(IS_DIRECTORY ${_dir} AND NOT _mode IN_LIST _pack_level_modes)
    message(WARNING "content/levels/${_mode}: no level bundle is known for this folder; it is not packed "
                    "(add it to tools/packer/Pack.cmake)")
  endif()
endforeach()
# A file without an extension (Game 4's one "level" file) is a line-based text too, packed as
# the asset of its name.
foreach(_mode ${_pack_level_modes})
  file(GLOB _pack_levels CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/levels/${_mode}/*.json
       ${PROJECT_SOURCE_DIR}/content/levels/${_mode}/*.txt)
  file(GLOB _pack_plain CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/levels/${_mode}/*)
  list(FILTER _pack_plain INCLUDE REGEX "/[^/.]+$")
  foreach(_plain ${_pack_plain})
    if(NOT IS_DIRECTORY ${_plain})
      list(APPEND _pack_levels ${_plain})
    endif()
  endforeach()
  if(_pack_levels)
    list(SORT _pack_levels)
    puzzles_pack_bundle(${_pack_level_bundle_${_mode}} FILES ${_pack_levels})
  endif()
endforeach()

cmake_language(DEFER CALL _puzzles_pack_finish)
