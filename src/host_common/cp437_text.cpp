#include "host_common/cp437_text.h"

#include <array>
#include <optional>

namespace {

// Unicode of code page 437 characters 128-255 (255 is the no-break space).
// clang-format off
constexpr std::array<char32_t, 128> CP437_HIGH{
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Unicode of the pictures at code page 437 characters 1-31.
constexpr std::array<char32_t, 32> CP437_LOW{
    0,     U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};
// clang-format on

std::optional<std::uint8_t> Cp437Of(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  if (c == U'⌂') return 127;
  for (std::size_t i = 0; i < CP437_HIGH.size(); ++i) {
    if (CP437_HIGH[i] == c) return static_cast<std::uint8_t>(128 + i);
  }
  if (c == U'β') return 225;  // the sharp s glyph doubles as beta
  if (c == U'μ') return 230;  // Greek mu, the same glyph as the micro sign
  for (std::size_t i = 1; i < CP437_LOW.size(); ++i) {
    if (CP437_LOW[i] == c) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at `i`, advancing it; U+FFFD for malformed input.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  if (lead < 0xC0 || lead >= 0xF8) return 0xFFFD;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

std::vector<std::uint8_t> TextToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (const auto code = Cp437Of(DecodeUtf8(utf8, i))) codes.push_back(*code);
  }
  return codes;
}
