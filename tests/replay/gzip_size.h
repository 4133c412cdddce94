#pragma once

#include <cstddef>
#include <string_view>

// The size of `bytes` as `gzip -9` makes it: zlib's deflate at level 9 in
// gzip's framing.
std::size_t GzipSize(std::string_view bytes);
