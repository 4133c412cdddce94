# What every wasm build of the game shares (the site, and the tests' set
# replay that must match it): optimisation, exceptions, and the link options
# that shape the wasm. Each program adds its own environment options.
# Sized for the download: -Oz and the small allocator take about 8 % off the
# compressed wasm, and the page's busy time while aiming measured the same.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz")
add_compile_options(-fexceptions)
# Asyncify must assume that any indirect call may wait; these runtime
# functions make one only to what never waits (the allocator's new-handler,
# which the program never sets; std::terminate's handler; type_info's own
# methods; stdio's write and read functions, which end in synchronous calls;
# error categories' messages), so that neither they nor their callers need
# the instrumentation for a wait beneath them: 4 KB less compressed wasm.
set(BALLISTA_ASYNCIFY_NEVER_WAITS
  "operator new*" "std::__2::__libcpp_allocate*" "std::terminate*" "__cxa_can_catch"
  "__dynamic_cast" "__cxxabiv1::*" "printf_core" "__vfprintf_internal" "out" "pop_arg" "fflush"
  "__shgetc" "std::__2::error_category::*" "std::__2::system_error::*")
list(JOIN BALLISTA_ASYNCIFY_NEVER_WAITS "','" never_waits)
set(BALLISTA_WASM_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=['${never_waits}']"
  -sALLOW_MEMORY_GROWTH
  -sMALLOC=emmalloc)
