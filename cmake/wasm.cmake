# What every wasm build of the game shares (the site, and the tests' set
# replay that must match it): optimisation, exceptions, and the link options
# that shape the wasm. Each program adds its own environment options.
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
add_compile_options(-fexceptions)
set(BALLISTA_WASM_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH)
