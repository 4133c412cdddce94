# The program's layers as libraries, one per folder of src/, each linking
# exactly the folders below it that it uses, in this order from the bottom:
#   pc, core, ui | input | replay, config, players, battle, program,
#   headless | host_common, net, online, hosts/server | hosts/websocket,
#   hosts/sdl | hosts/web
# (scripts/check_layers.sh holds the includes to the same order). net, the
# online messages and rooms, needs only the standard library; it sits above
# the game so that no game folder can reach the network; online, the game
# played in lockstep over it, sits on both. The desktop
# build and the wasm builds (the site, the tests' set replay) all take the
# game from here.
get_filename_component(BALLISTA_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(BALLISTA_SRC ${BALLISTA_ROOT}/src)
include(${CMAKE_CURRENT_LIST_DIR}/font.cmake)

# ballista_module(NAME FOLDER [PUBLIC libs...] [PRIVATE libs...]): a static
# library of FOLDER's sources; a host's mains (main.cpp, KIND_main.cpp) are
# its programs', not the library's.
function(ballista_module name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${BALLISTA_SRC}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/([a-z]+_)?main\\.cpp$")
  add_library(ballista_${name} STATIC ${sources})
  target_include_directories(ballista_${name} PUBLIC ${BALLISTA_SRC})
  target_link_libraries(ballista_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

ballista_font_source(font_source)
ballista_module(pc pc)
target_sources(ballista_pc PRIVATE ${font_source})
ballista_module(core core PUBLIC ballista_pc)
ballista_module(ui ui PRIVATE ballista_core)
ballista_module(replay replay PUBLIC ballista_core ballista_pc)
ballista_module(input input PRIVATE ballista_core)
ballista_module(config config PRIVATE ballista_ui ballista_input ballista_core ballista_pc)
ballista_module(players players PRIVATE ballista_config ballista_ui ballista_input ballista_core)
ballista_module(battle battle
  PRIVATE ballista_players ballista_config ballista_ui ballista_input ballista_core)
ballista_module(program program
  PUBLIC ballista_replay
  PRIVATE ballista_battle ballista_players ballista_config ballista_core ballista_pc)
ballista_module(host_common host_common PUBLIC ballista_pc)
ballista_module(headless headless PUBLIC ballista_pc)
ballista_module(net net)
ballista_module(online online
  PUBLIC ballista_net ballista_replay
  PRIVATE ballista_program ballista_battle ballista_players ballista_config ballista_ui
          ballista_input ballista_headless ballista_core ballista_pc)

# The whole game over the headless host: what tests, benchmarks, fuzzers and
# the build's own tools link.
add_library(ballista_engine INTERFACE)
target_link_libraries(ballista_engine
  INTERFACE ballista_program ballista_headless ballista_host_common)
