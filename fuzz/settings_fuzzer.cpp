// Arbitrary bytes as the settings file: loading must repair or replace what it
// cannot use and never fail on a readable file; what it keeps must survive a
// save and a second load unchanged.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/game.h"
#include "fuzz_support.h"
#include "platform/headless/headless_host.h"
#include "platform/pc.h"
#include "program/start_up.h"

namespace {

const std::array<std::string, 6> DEFAULT_TEXTS = {"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"};

// Lines as the file services read them: ended by LF with an optional CR
// before it, the last one possibly without an ending.
std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    if (end > start && content[end - 1] == '\r') --end;
    lines.push_back(content.substr(start, end - start));
    start = next;
  }
  return lines;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return UpperCase(text.substr(0, prefix.size())) == prefix;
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
      return NumericValue(line) >= 1 && NumericValue(line) <= 99;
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
  FUZZ_REQUIRE(s.gameSpeed >= 1 && s.gameSpeed <= 99);
  FUZZ_REQUIRE(std::fabs(s.gameSpeed - NumericValue(t[4])) <= 0.5);
  FUZZ_REQUIRE(s.flightPath == (StartsWithIgnoringCase(t[5], "NO SH") ? PATH_NO_SHOW : PATH_SHOW));
  FUZZ_REQUIRE(s.opponent ==
               (StartsWithIgnoringCase(t[6], "COMPU") ? OPPONENT_COMPUTER : OPPONENT_HUMAN));
}

std::string SavedForm(const std::string& text) {
  const std::string upper = UpperCase(text);
  const auto last = upper.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : upper.substr(0, last + 1);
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
    // Loading never rewrites a usable file; each option is kept or defaulted alone.
    FUZZ_REQUIRE(fuzz::ReadBytes("Ballista.CFG") == content);
    for (int i = 1; i <= 6; ++i) {
      const std::string& line = lines[static_cast<std::size_t>(i - 1)];
      FUZZ_REQUIRE(s.settingTexts[i] == (Recognised(i, line) ? line : DEFAULT_TEXTS[i - 1]));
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
