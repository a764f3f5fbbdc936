# The "Audio" bundle: the game's clips, synthesised from content/sounds/game.json, stored as they
# are (RAW) so the loader reads them as sounds by their ".wav" names.
set(_audio_recipe ${PROJECT_SOURCE_DIR}/content/sounds/game.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_audio_recipe})
file(READ ${_audio_recipe} _audio_json)
string(JSON _audio_count ERROR_VARIABLE _audio_error LENGTH "${_audio_json}" sounds)
if(_audio_error)
  message(FATAL_ERROR "content/sounds/game.json: ${_audio_error}")
endif()
set(_audio_wavs)
math(EXPR _audio_last "${_audio_count} - 1")
foreach(_i RANGE ${_audio_last})
  string(JSON _audio_name MEMBER "${_audio_json}" sounds ${_i})
  list(APPEND _audio_wavs ${PUZZLES_GENERATED_CONTENT_DIR}/sounds/${_audio_name}.wav)
endforeach()
# sound_maker's step (tools/CMakeLists.txt) leaves a stamp for the whole recipe; this step names
# the files it wrote, so the packing may depend on them. Touching keeps them newer than the stamp.
add_custom_command(
  OUTPUT ${_audio_wavs}
  COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${_audio_wavs}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/sounds_game.stamp
  COMMENT "Audio clips of game.json"
  VERBATIM)
puzzles_pack_bundle(Audio RAW FILES ${_audio_wavs} DEPENDS content_assets)
