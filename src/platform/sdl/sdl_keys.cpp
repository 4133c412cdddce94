#include "platform/sdl/sdl_keys.h"

#include <array>

namespace {

struct ScanCodeEntry {
  SDL_Scancode host;
  std::uint8_t pc;
};

// Host keys and the PC scan codes of their extended keys.
constexpr std::array<ScanCodeEntry, 20> EXTENDED_KEYS{{
    {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F2, 60},     {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},     {SDL_SCANCODE_F5, 63},     {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},     {SDL_SCANCODE_F8, 66},     {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},    {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_END, 79},    {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},
}};

// The keypad without Num Lock is the cursor block, as on the PC.
constexpr std::array<ScanCodeEntry, 10> KEYPAD_KEYS{{
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
}};

// Unicode of code page 437 characters 128-255.
constexpr std::array<char32_t, 128> CP437_HIGH{
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è',           U'ï', U'î',
    U'ì', U'Ä', U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',           U'ÿ', U'Ö',
    U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ',           U'Ñ', U'ª',
    U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»', U'░', U'▒',           U'▓', U'│',
    U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛',           U'┐', U'└',
    U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦',           U'╠', U'═',
    U'╬', U'╧', U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪',           U'┘', U'┌',
    U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß', U'Γ', U'π', U'Σ', U'σ',           U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡', U'±', U'≥',           U'≤', U'⌠',
    U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', char32_t{0xA0},
};

// Unicode of the pictures at code page 437 characters 1-31 and 127.
constexpr std::array<char32_t, 32> CP437_LOW{
    0,    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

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
  int extra = 0;
  char32_t c = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    extra = 3;
    c = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0x80) {
    return 0xFFFD;
  }
  for (; extra > 0; --extra) {
    if (i >= text.size()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

std::optional<PcKey> PcKeyOfKeyPress(const SDL_Keysym& key) {
  for (const ScanCodeEntry& entry : EXTENDED_KEYS) {
    if (entry.host == key.scancode) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
  }
  if ((key.mod & KMOD_NUM) == 0) {
    for (const ScanCodeEntry& entry : KEYPAD_KEYS) {
      if (entry.host == key.scancode) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
    }
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PcKey{PcKey::Kind::CHARACTER, 13};
    case SDLK_ESCAPE:
      return PcKey{PcKey::Kind::CHARACTER, 27};
    case SDLK_BACKSPACE:
      return PcKey{PcKey::Kind::CHARACTER, 8};
    case SDLK_TAB:
      return PcKey{PcKey::Kind::CHARACTER, 9};
    default:
      return std::nullopt;
  }
}

std::vector<std::uint8_t> TextToCp437(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (const auto code = Cp437Of(DecodeUtf8(utf8, i))) codes.push_back(*code);
  }
  return codes;
}
