# The code page 437 glyphs, converted from the console-data package at build
# time and compiled into the virtual PC. A wasm build runs a converter built
# for the machine it builds on.
set(BALLISTA_FONT_DIR /usr/share/consolefonts)
set(BALLISTA_FONT_INPUTS ${BALLISTA_FONT_DIR}/default8x16.psf.gz
    ${BALLISTA_FONT_DIR}/cp865-8x14.psf.gz ${BALLISTA_FONT_DIR}/cp850-8x14.psf.gz)

# Sets OUT to the generated glyph source; a target of the calling folder must
# compile it (a rule is only seen by targets of its own folder).
function(ballista_font_source out)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/font/font_glyphs.cpp)
  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    set(native ${CMAKE_CURRENT_BINARY_DIR}/font/native)
    ExternalProject_Add(font_converter_native
      SOURCE_DIR ${BALLISTA_ROOT}/tools/font
      BINARY_DIR ${native}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=c++ -DCMAKE_TOOLCHAIN_FILE=
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${native}/font_converter)
    set(converter ${native}/font_converter)
    set(converter_target font_converter_native)
  else()
    add_subdirectory(${BALLISTA_ROOT}/tools/font ${CMAKE_CURRENT_BINARY_DIR}/font/converter)
    set(converter $<TARGET_FILE:font_converter>)
    set(converter_target font_converter)
  endif()
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${converter} ${BALLISTA_FONT_INPUTS} ${source}
    DEPENDS ${converter_target} ${BALLISTA_FONT_INPUTS}
    COMMENT "Converting the console fonts"
    VERBATIM)
  set(${out} ${source} PARENT_SCOPE)
endfunction()
