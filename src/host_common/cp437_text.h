#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Typed text (UTF-8) as code page 437 characters; characters that code page
// 437 cannot show are dropped.
std::vector<std::uint8_t> TextToCp437(std::string_view utf8);
