// Arbitrary bytes as the settings file: loading must repair or replace what it
// cannot use and never fail on a readable file; what it keeps must survive a
// save and a second load unchanged. What to expect is worked out here from
// the file's bytes alone, without the game's own text helpers, so a fault in
// those cannot hide itself.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/game.h"
#include "fuzz_support.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "program/start_up.h"

namespace {

const std::array<std::string, 6> DEFAULT_TEXTS = {"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"};
// What the configuration screen shows of a value, and so all that is kept.
constexpr std::size_t FIELD_WIDTH = 24;

// LF, CR LF (with any number of CRs before the LF) and a lone CR each end a
// line; the last line may have no ending.
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // characters seen since the last line end
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r') {
        std::size_t end = i;
        while (end < content.size() && content[end] == '\r') ++end;
        if (end < content.size() && content[end] == '\n') i = end;
      }
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

char Upper(char c) {
  static const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  static const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto at = lower.find(c);
  return at == std::string::npos ? c : upper[at];
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Leading blanks, an optional sign, digits with at most one decimal point and
// at least one digit; anything after that is ignored. No number is 0.
double Number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  bool point = false;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits += text[i];
      anyDigit = true;
    } else if (text[i] == '.' && !point) {
      digits += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return negative ? -value : value;
}

// Whether the option's line is one it keeps.
bool Recognised(int option, const std::string& line) {
  switch (option) {
    case 1:
      return StartsWithIgnoringCase(line, "VGA");
    case 2:
      return StartsWithIgnoringCase(line, "NO SO");
    case 3:
      return StartsWithIgnoringCase(line, "STEA") || StartsWithIgnoringCase(line, "VARI");
    case 4:
      return Number(line) >= 1 && Number(line) <= 99;
    case 5:
      return StartsWithIgnoringCase(line, "NO SH");
    default:
      return StartsWithIgnoringCase(line, "COMPU");
  }
}

void CheckDecoded(const GameState& s) {
  const auto& t = s.settingTexts;
  FUZZ_REQUIRE(s.videoMode == (StartsWithIgnoringCase(t[1], "VGA") ? VIDEO_VGA : VIDEO_EGA));
  FUZZ_REQUIRE(s.soundOn == (StartsWithIgnoringCase(t[2], "NO SO") ? FALSE_FLAG : TRUE_FLAG));
  FUZZ_REQUIRE(s.windFactor == (StartsWithIgnoringCase(t[3], "STEA")   ? WIND_STEADY
                                : StartsWithIgnoringCase(t[3], "VARI") ? WIND_VARIABLE
                                                                       : WIND_NONE));
  // Halves go up: the speed is a positive number here.
  FUZZ_REQUIRE(s.gameSpeed == static_cast<int>(std::floor(Number(t[4]) + 0.5)));
  FUZZ_REQUIRE(s.gameSpeed >= 1 && s.gameSpeed <= 99);
  FUZZ_REQUIRE(s.flightPath == (StartsWithIgnoringCase(t[5], "NO SH") ? PATH_NO_SHOW : PATH_SHOW));
  FUZZ_REQUIRE(s.opponent ==
               (StartsWithIgnoringCase(t[6], "COMPU") ? OPPONENT_COMPUTER : OPPONENT_HUMAN));
}

std::string SavedForm(const std::string& text) {
  std::string saved;
  for (const char c : text) saved += Upper(c);
  while (!saved.empty() && saved.back() == ' ') saved.pop_back();
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RemoveAll();
  const std::string content(reinterpret_cast<const char*>(data), size);
  fuzz::WriteBytes("Ballista.CFG", data, size);

  HeadlessHost host;
  Pc pc(host);
  Game game(pc);
  SetStartUpValues(game.state);
  GameState& s = game.state;
  LoadSettings(game);

  const std::vector<std::string> lines = SplitLines(content);
  if (lines.size() < 6) {
    // Empty or short: no file is left and every option has its default.
    FUZZ_REQUIRE(!fuzz::Exists("Ballista.CFG"));
    for (int i = 1; i <= 6; ++i) FUZZ_REQUIRE(s.settingTexts[i] == DEFAULT_TEXTS[i - 1]);
  } else {
    // Loading never rewrites a usable file; each option is kept (as far as
    // the screen shows it) or defaulted alone.
    FUZZ_REQUIRE(fuzz::ReadBytes("Ballista.CFG") == content);
    for (int i = 1; i <= 6; ++i) {
      const std::string shown = lines[static_cast<std::size_t>(i - 1)].substr(0, FIELD_WIDTH);
      FUZZ_REQUIRE(s.settingTexts[i] == (Recognised(i, shown) ? shown : DEFAULT_TEXTS[i - 1]));
    }
  }
  CheckDecoded(s);

  // Save writes exactly six upper-cased lines; loading them back changes nothing.
  const OneBased<std::string, 6> loaded = s.settingTexts;
  const int decoded[] = {s.videoMode, s.soundOn,    s.windFactor,
                         s.gameSpeed, s.flightPath, s.opponent};
  SaveSettings(game);
  std::string expected;
  for (int i = 1; i <= 6; ++i) expected += SavedForm(loaded[i]) + "\r\n";
  FUZZ_REQUIRE(fuzz::ReadBytes("Ballista.CFG") == expected);
  LoadSettings(game);
  for (int i = 1; i <= 6; ++i) FUZZ_REQUIRE(s.settingTexts[i] == SavedForm(loaded[i]));
  const int again[] = {s.videoMode, s.soundOn, s.windFactor, s.gameSpeed, s.flightPath, s.opponent};
  for (int i = 0; i < 6; ++i) FUZZ_REQUIRE(decoded[i] == again[i]);
  return 0;
}
