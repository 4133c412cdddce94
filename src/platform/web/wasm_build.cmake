# What every wasm build of the game shares (the site, and the tests' set
# replay that must match it): language, optimisation, warnings, the game and
# virtual PC sources, and the link options that shape the wasm. Including
# projects add their host's sources and their own environment options.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
if(NOT BALLISTA_FONT_SOURCE)
  message(FATAL_ERROR "BALLISTA_FONT_SOURCE must name the generated glyph source")
endif()

get_filename_component(BALLISTA_SRC ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
# The game and the virtual PC as on the desktop and the shared host tables;
# no host.
file(GLOB BALLISTA_GAME_SOURCES CONFIGURE_DEPENDS
  ${BALLISTA_SRC}/core/*.cpp ${BALLISTA_SRC}/ui/*.cpp ${BALLISTA_SRC}/input/*.cpp
  ${BALLISTA_SRC}/config/*.cpp ${BALLISTA_SRC}/players/*.cpp ${BALLISTA_SRC}/battle/*.cpp
  ${BALLISTA_SRC}/program/*.cpp ${BALLISTA_SRC}/platform/*.cpp
  ${BALLISTA_SRC}/platform/shared/*.cpp)

add_compile_options(-Wall -Wextra -fexceptions)
set(BALLISTA_WASM_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH)
