# Installs like a desktop game: the player in bin/ (/usr/games in the .deb), its package in share/lumetto/,
# a desktop entry, the AppStream entry and the icon (SVG and PNG sizes rendered from it at build time)
# in the freedesktop places, the manual page and the copyright and changelog in Debian's places. CPack
# makes a .deb whose dependencies dpkg-shlibdeps reads from the player, plus the libraries it opens by name.
include(GNUInstallDirs)

set(LUMETTO_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/com.zorvan.lumetto.svg)
set(LUMETTO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(LUMETTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

add_executable(lumetto-icons tools/icons/main.cpp)
target_link_libraries(lumetto-icons PRIVATE lumetto_engine_lib lumetto_warnings)
set(_icon_pngs)
foreach(s ${LUMETTO_ICON_SIZES})
  list(APPEND _icon_pngs ${LUMETTO_ICON_DIR}/${s}x${s}/apps/com.zorvan.lumetto.png)
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND lumetto-icons ${LUMETTO_ICON_SVG} ${LUMETTO_ICON_DIR} ${LUMETTO_ICON_SIZES}
  DEPENDS lumetto-icons ${LUMETTO_ICON_SVG}
  COMMENT "Rendering the icon sizes"
  VERBATIM)
add_custom_target(lumetto_icons ALL DEPENDS ${_icon_pngs})

# Debian's manual and changelog are compressed with gzip -9n (no name, no time stamp).
set(LUMETTO_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(_gzipped)
foreach(f lumetto.6 changelog)
  add_custom_command(OUTPUT ${LUMETTO_DOC_DIR}/${f}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${f} ${LUMETTO_DOC_DIR}/${f}
    COMMAND gzip -9nf ${LUMETTO_DOC_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${f}
    VERBATIM)
  list(APPEND _gzipped ${LUMETTO_DOC_DIR}/${f}.gz)
endforeach()
add_custom_target(lumetto_docs ALL DEPENDS ${_gzipped})

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
install(TARGETS lumetto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LUMETTO_PAK} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumetto)
install(FILES ${_packaging}/com.zorvan.lumetto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/com.zorvan.lumetto.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LUMETTO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(s ${LUMETTO_ICON_SIZES})
  install(FILES ${LUMETTO_ICON_DIR}/${s}x${s}/apps/com.zorvan.lumetto.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
install(FILES ${LUMETTO_DOC_DIR}/lumetto.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_packaging}/copyright ${LUMETTO_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME lumetto)
set(CPACK_PACKAGE_VENDOR "${LUMETTO_COMPANY}")
set(CPACK_PACKAGE_CONTACT "Zorvan Games <support@zorvangames.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-answer trivia game: 21 levels against the clock")
# Debian's extended description (CPack puts the summary above it): lines of at most 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A game of Lumetto is a ladder of 21 questions, each with two answers,
against an overall countdown of 200 seconds and a 5-second countdown per
question. A right answer climbs one level; a wrong or late one sends you
back to level 1, where the same questions come back in the same order.
.
Coins buy jokers for more time; achievements, a leaderboard, questions
read aloud and 14 languages.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened by soname on first use (engine/core/SharedLibrary.h), so dpkg-shlibdeps cannot see them; the
# voices are espeak-ng's data. curl_multi_poll needs libcurl 7.66. scripts/setup's RUNTIME holds them too.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libcurl4 (>= 7.66.0), libespeak-ng1, espeak-ng-data")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebGames.cmake)
include(CPack)
