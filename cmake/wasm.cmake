# What every wasm build of the game shares (the site, and the tests' set
# replay that must match it): optimisation, exceptions, and the link options
# that shape the wasm. Each program adds its own environment options.
# Sized for the download: -Oz and the small allocator take about 8 % off the
# compressed wasm, and the page's busy time while aiming measured the same.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz")
add_compile_options(-fexceptions)
set(BALLISTA_WASM_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sMALLOC=emmalloc)
