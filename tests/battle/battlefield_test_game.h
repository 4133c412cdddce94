#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/battlefield_drawing.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "program/start_up.h"

namespace battlefield_test {

// A headless host that also notes, at every pause, a background colour other
// than black (the flashes) and each pause's length.
class FlashRecordingHost : public HeadlessHost {
 public:
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void SleepUntil(double when) override {
    const int background = pc_->graphics.PaletteColour(0);
    if (background != 0) flashes.push_back(background);
    pauses.push_back(when - Now());
    HeadlessHost::SleepUntil(when);
  }

  std::vector<int> flashes;
  std::vector<double> pauses;

 private:
  Pc* pc_ = nullptr;
};

// A game with the start-up values and settings in place, on a seeded
// generator, ready for SetUpBattlefieldScreen.
struct TestGame {
  explicit TestGame(int videoMode = VIDEO_VGA, std::uint32_t seed = 1) {
    GameState& s = game.state;
    SetStartUpValues(s);
    game.random.Seed(seed);
    s.videoMode = videoMode;
    s.settingTexts[1] = videoMode == VIDEO_EGA ? "EGA" : "VGA";
    s.soundOn = FALSE_FLAG;
    s.windFactor = WIND_NONE;
    s.gameSpeed = 50;
    s.flightPath = PATH_SHOW;
    s.opponent = OPPONENT_HUMAN;
    const char* names[] = {"POOR", "FAIR", "GOOD"};
    const char* values[] = {"6", "5", "4"};
    for (int level = 1; level <= 3; ++level) {
      s.skillTable[level][1] = names[level - 1];
      s.skillTable[level][2] = values[level - 1];
    }
    s.skillLevel = 2;
    s.skillValue = 5;
    s.selectedNames[1] = "Alice";
    s.selectedNames[2] = "Bob";
    s.setNumber = 1;
    s.roundNumber = 1;
  }

  GameState& state() { return game.state; }
  GraphicsScreen& graphics() { return pc.graphics; }

  // The characters of `length` cells from (row, column).
  std::string TextAt(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += static_cast<char>(pc.graphics.CharAt(row, c));
    }
    return text;
  }

  // The attributes other than black among the pixels of a text cell.
  std::set<int> InkAt(int row, int column) const {
    std::set<int> ink;
    const int height = pc.graphics.CellHeight();
    for (int y = (row - 1) * height; y < row * height; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) {
        const int attribute = pc.graphics.PixelAt(x, y);
        if (attribute != 0) ink.insert(attribute);
      }
    }
    return ink;
  }

  // The number of viewport pixels holding an attribute.
  int CountPixels(int attribute) const {
    int count = 0;
    const int top = pc.graphics.CellHeight() * 6 + 1;
    for (int y = top; y < pc.graphics.Height() - 1; ++y) {
      for (int x = 5; x <= 635; ++x) count += pc.graphics.PixelAt(x, y) == attribute;
    }
    return count;
  }

  FlashRecordingHost host;
  Pc pc{host};
  Game game{pc};
};

}  // namespace battlefield_test
