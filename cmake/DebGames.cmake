# Run by CPack once the files are staged: Debian keeps a game's programs in /usr/games (its policy,
# 11.11), so the .deb moves the player there; a plain install keeps bin/.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT EXISTS "${_usr}/bin/lumetto")
    message(FATAL_ERROR "DebGames: no ${_usr}/bin/lumetto to move to games/")
  endif()
  file(MAKE_DIRECTORY "${_usr}/games")
  file(RENAME "${_usr}/bin/lumetto" "${_usr}/games/lumetto")
  file(GLOB _left "${_usr}/bin/*")
  if(NOT _left)
    file(REMOVE_RECURSE "${_usr}/bin")
  endif()
endif()
