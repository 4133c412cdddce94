# Run by CPack on the files staged for the package: the binary moves from
# usr/bin to usr/games, where Debian keeps its games.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/ballista")
  message(FATAL_ERROR "No staged binary at ${usr}/bin/ballista")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/ballista" "${usr}/games/ballista")
file(GLOB left "${usr}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/bin")
endif()
