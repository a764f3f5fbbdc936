# Installs the game as a desktop program in the freedesktop layout, and makes a Debian package of
# that tree with CPack:
#   bin/puzzles                                  the program
#   share/puzzles/                               what it reads: scenes/ and pages/ from content/,
#                                                and what the build made (atlases/, sounds/,
#                                                Resources/, StreamingAssets/)
#   share/applications/<id>.desktop              the launcher
#   share/icons/hicolor/{48x48,128x128,256x256,scalable}/apps/<id>.{png,svg}
#   share/metainfo/<id>.metainfo.xml             what software centres show
# The program finds share/puzzles from its own location (app/options.cpp), so the installed tree
# runs from any prefix and any working folder. Included from the top CMakeLists.txt after app/.
if(NOT TARGET puzzles)
  return()  # a partial build (PUZZLES_ONLY) has no program to install
endif()

include(GNUInstallDirs)
# The freedesktop id of the launcher, icon and AppStream record (reverse-DNS, as the freedesktop conventions ask).
set(PUZZLES_APP_ID "io.github.puzzles.Puzzles" CACHE STRING "Desktop id of the installed program")
set(PUZZLES_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

# The program looks for its installed data relative to itself; the path is fixed here, from the
# install layout, and names no prefix.
file(RELATIVE_PATH _share_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${PUZZLES_INSTALL_SHAREDIR})
target_compile_definitions(app_lib PRIVATE PUZZLES_SHARE_FROM_BIN="${_share_from_bin}")

install(TARGETS puzzles RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/scenes ${PROJECT_SOURCE_DIR}/content/pages
        DESTINATION ${PUZZLES_INSTALL_SHAREDIR})
# WebAB/ is what the resource server serves, not something the game reads from its own files.
install(DIRECTORY ${PUZZLES_GENERATED_CONTENT_DIR}/atlases ${PUZZLES_GENERATED_CONTENT_DIR}/sounds
                  ${PUZZLES_PACKED_CONTENT_DIR}/Resources ${PUZZLES_PACKED_CONTENT_DIR}/StreamingAssets
        DESTINATION ${PUZZLES_INSTALL_SHAREDIR})

set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/puzzles.desktop.in ${_pkg_out}/${PUZZLES_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/puzzles.metainfo.xml.in
               ${_pkg_out}/${PUZZLES_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_pkg_out}/${PUZZLES_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg_out}/${PUZZLES_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: one SVG (256 units square), installed as it is and rasterised by the atlas maker at
# the bitmap sizes that panels and menus without SVG support ask for.
set(_icon_dir ${PROJECT_SOURCE_DIR}/packaging/icon)
set(_icon_svg ${_icon_dir}/puzzles.svg)
set(_icon_pngs)
foreach(_size_scale 48:0.1875 128:0.5 256:1)
  string(REPLACE ":" ";" _size_scale ${_size_scale})
  list(GET _size_scale 0 _size)
  list(GET _size_scale 1 _scale)
  set(_png_dir ${_pkg_out}/icons/${_size}x${_size})
  add_custom_command(
    OUTPUT ${_png_dir}/${PUZZLES_APP_ID}.png
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:atlas_maker> ${_icon_dir} ${_png_dir} ${PUZZLES_APP_ID} --scale ${_scale}
            --padding 0 --extrude 0
    DEPENDS atlas_maker ${_icon_svg}
    COMMENT "Drawing the ${_size}x${_size} icon"
    VERBATIM)
  list(APPEND _icon_pngs ${_png_dir}/${PUZZLES_APP_ID}.png)
  install(FILES ${_png_dir}/${PUZZLES_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${_icon_pngs})
install(FILES ${_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PUZZLES_APP_ID}.svg)

# `cd build && cpack` (or `cmake --build build --target package`) makes
# build/puzzles_<version>_<arch>.deb. dpkg-shlibdeps names the Debian packages of the libraries
# the program links. The ones the engine opens itself at run time (its *_library.h files:
# SDL_image, SDL_mixer, libcurl, libzip), and the fonts it asks fontconfig for, are named here,
# since nothing links them; the minimum versions are Debian 12's shlibs entries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PUZZLES_SETTING_appVersion})
set(CPACK_PACKAGE_VENDOR "${PUZZLES_SETTING_productName}")
set(CPACK_PACKAGE_CONTACT "${PUZZLES_SETTING_productName} developers <puzzles@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual puzzle collection for portrait screens")
set(CPACK_PACKAGE_DESCRIPTION "Seven puzzles sharing one purse of coins and hints: a one-line \
tracing puzzle, grid paths, dot-and-line pairs, number merging, fruit merging, a conquest game \
and polygon jigsaws.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-image-2.0-0 (>= 2.6.3+dfsg), libsdl2-mixer-2.0-0 (>= 2.6.2+dfsg), libcurl4 (>= 7.88.1), \
libzip4 (>= 1.7.3), fonts-dejavu-core, fonts-wqy-microhei, fonts-noto-core | fonts-lohit-deva")
# The tree's debug information stays in the build; the package ships stripped programs.
set(CPACK_STRIP_FILES ON)
include(CPack)
