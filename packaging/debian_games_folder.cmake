# Run by CPack on the files staged for the package: the binaries move from
# usr/bin to usr/games, where Debian keeps its games, and the server's unit
# follows its binary.
set(usr "${CPACK_TEMPORARY_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/ballista")
  message(FATAL_ERROR "No staged binary at ${usr}/bin/ballista")
endif()
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/ballista" "${usr}/games/ballista")
if(EXISTS "${usr}/bin/ballista-server")
  file(RENAME "${usr}/bin/ballista-server" "${usr}/games/ballista-server")
  set(unit "${usr}/lib/systemd/system/ballista-server.service")
  file(READ "${unit}" text)
  string(REGEX REPLACE "ExecStart=[^ ]*/ballista-server" "ExecStart=/usr/games/ballista-server"
                       text "${text}")
  file(WRITE "${unit}" "${text}")
endif()
file(GLOB left "${usr}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/bin")
endif()
