# Installs like a desktop game: the player in bin/, its package in share/lumetto/, a desktop entry and
# the icon (SVG and PNG sizes rendered from it at build time) in the freedesktop places. CPack makes a
# .deb whose dependencies are the run-time packages listed in scripts/setup.
include(GNUInstallDirs)

set(LUMETTO_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/lumetto.svg)
set(LUMETTO_ICON_SIZES 16 24 32 48 64 128 256 512)
set(LUMETTO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

add_executable(lumetto-icons tools/icons/main.cpp)
target_link_libraries(lumetto-icons PRIVATE PkgConfig::SDL2 lumetto_warnings)
set(_icon_pngs)
foreach(s ${LUMETTO_ICON_SIZES})
  list(APPEND _icon_pngs ${LUMETTO_ICON_DIR}/${s}x${s}/apps/lumetto.png)
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND lumetto-icons ${LUMETTO_ICON_SVG} ${LUMETTO_ICON_DIR} ${LUMETTO_ICON_SIZES}
  DEPENDS lumetto-icons ${LUMETTO_ICON_SVG}
  COMMENT "Rendering the icon sizes"
  VERBATIM)
add_custom_target(lumetto_icons ALL DEPENDS ${_icon_pngs})

install(TARGETS lumetto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LUMETTO_PAK} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumetto)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumetto.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LUMETTO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${LUMETTO_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The run-time packages, read from the setup script so that the list lives in one place.
file(READ ${CMAKE_SOURCE_DIR}/scripts/setup _setup)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/setup)
string(REGEX MATCH "RUNTIME=\\(([^)]*)\\)" _runtime "${_setup}")
string(REGEX REPLACE "[ \t\r\n]+" ";" _runtime_list "${CMAKE_MATCH_1}")
list(FILTER _runtime_list EXCLUDE REGEX "^$")
if(NOT _runtime_list)
  message(FATAL_ERROR "scripts/setup has no RUNTIME=( ... ) list of run-time packages")
endif()
list(JOIN _runtime_list ", " _depends)

set(CPACK_PACKAGE_NAME lumetto)
set(CPACK_PACKAGE_VENDOR "Lumetto")
set(CPACK_PACKAGE_CONTACT "Lumetto developers <lumetto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-answer trivia game: 21 levels against the clock")
set(CPACK_PACKAGE_DESCRIPTION "Lumetto is a trivia quiz of 21 two-answer questions against an overall countdown and a 5-second countdown per question, with coins, time jokers, achievements and 14 languages.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
