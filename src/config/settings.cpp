#include "config/settings.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/game.h"
#include "core/shared_files.h"
#include "pc/files.h"

namespace {

constexpr int SETTING_COUNT = 6;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return UpperCase(text).compare(0, prefix.size(), prefix) == 0;
}

std::string WithoutTrailingBlanks(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// A file too short to use is deleted under the data folder's lock, and only
// if it is still unusable there: another window may just have saved a whole
// one in its place.
void DeleteUnusableFile(Game& game, const std::string& name) {
  const SharedFileChange change(game, name);
  if (!FileExists(name)) return;
  if (FileLength(name) == 0 || ReadTextLines(name).size() < SETTING_COUNT) DeleteFile(name);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Each option in turn: a recognised text stays as it is, anything else takes
// the option's default text.
void DecodeSettings(GameState& state) {
  OneBased<std::string, 6>& texts = state.settingTexts;
  if (StartsWith(texts[1], "VGA")) {
    state.videoMode = VIDEO_VGA;
  } else {
    texts[1] = "EGA";
    state.videoMode = VIDEO_EGA;
  }
  if (StartsWith(texts[2], "NO SO")) {
    state.soundOn = FALSE_FLAG;
  } else {
    texts[2] = "SOUND";
    state.soundOn = TRUE_FLAG;
  }
  if (StartsWith(texts[3], "STEA")) {
    state.windFactor = WIND_STEADY;
  } else if (StartsWith(texts[3], "VARI")) {
    state.windFactor = WIND_VARIABLE;
  } else {
    texts[3] = "NONE";
    state.windFactor = WIND_NONE;
  }
  const double speed = NumericValue(texts[4]);
  if (speed < 1 || speed > 99) texts[4] = "50";
  state.gameSpeed = SpeedFromText(texts[4]);
  if (StartsWith(texts[5], "NO SH")) {
    state.flightPath = PATH_NO_SHOW;
  } else {
    texts[5] = "SHOW";
    state.flightPath = PATH_SHOW;
  }
  if (StartsWith(texts[6], "COMPU")) {
    state.opponent = OPPONENT_COMPUTER;
  } else {
    texts[6] = "HUMAN";
    state.opponent = OPPONENT_HUMAN;
  }
}

}  // namespace

std::string SettingsFileName(const Game& game) {
  return game.state.titleText + ".CFG";
}

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

double NumericValue(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string number = text.substr(start, i - start);
  if (number.find_first_of("0123456789", digitsStart - start) == std::string::npos) return 0;
  return std::strtod(number.c_str(), nullptr);
}

int SpeedFromText(const std::string& text) {
  return static_cast<int>(std::round(NumericValue(text)));
}

void LoadDefaultSettings(Game& game) {
  OneBased<std::string, 6>& texts = game.state.settingTexts;
  texts[1] = "EGA";
  texts[2] = "SOUND";
  texts[3] = "NONE";
  texts[4] = "50";
  texts[5] = "SHOW";
  texts[6] = "HUMAN";
}

void LoadSkillTable(Game& game) {
  auto& table = game.state.skillTable;
  table[1][1] = "POOR";
  table[1][2] = "6";
  table[1][3] = "26";
  table[2][1] = "FAIR";
  table[2][2] = "5";
  table[2][3] = "39";
  table[3][1] = "GOOD";
  table[3][2] = "4";
  table[3][3] = "52";
}

void LoadSettings(Game& game) {
  GameState& state = game.state;
  const std::string name = SettingsFileName(game);
  state.settingTexts.Fill(std::string());
  const bool exists = FileExists(name);
  if (!exists || FileLength(name) == 0) {
    if (exists) DeleteUnusableFile(game, name);
    LoadDefaultSettings(game);
  } else {
    const std::vector<std::string> lines = ReadTextLines(name);
    if (lines.size() < SETTING_COUNT) {
      DeleteUnusableFile(game, name);
      LoadDefaultSettings(game);
    } else {
      // Only what the screen can show is kept, and so saved back.
      for (int i = 1; i <= SETTING_COUNT; ++i) {
        state.settingTexts[i] =
            lines[static_cast<std::size_t>(i - 1)].substr(0, SETTING_TEXT_WIDTH);
      }
    }
  }
  DecodeSettings(state);
}

// WriteTextLines forces the file to the disk and reports any failure, so a
// save either completes or ends the program with the reason; the old file
// stays whole until the new one replaces it.
void SaveSettings(Game& game) {
  std::vector<std::string> lines;
  for (const std::string& text : game.state.settingTexts) {
    lines.push_back(WithoutTrailingBlanks(UpperCase(text)));
  }
  const std::string name = SettingsFileName(game);
  const SharedFileChange change(game, name);
  WriteTextLines(name, lines);
}
