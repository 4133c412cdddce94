// Every set a fresh program can play is kept as a replay that plays back to
// the end the set had: each setting of the configuration screen, two people
// and the computer at each skill, the mouse or the keys, the battlefield's
// own keys, sets ended with Esc or by the window closing, several sets in
// one run. A set kept so far while it is played (as a page put away keeps
// it) verifies, cut short, and the set's own end takes its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "input/key_codes.h"
#include "pc/files.h"
#include "program/replay_run.h"
#include "program/scenario.h"
#include "program/set_recording.h"
#include "support/whole_sets.h"

namespace {

const std::string CUT_SHORT = "The set was cut short when it was played.\n";

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The replays kept in the current folder, oldest first.
std::vector<std::string> KeptReplays() {
  std::vector<std::string> kept;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("replays", error)) {
    if (entry.path().extension() == ".replay") kept.push_back(entry.path().string());
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// What `--verify-replay` says of the replay `path`, on a fresh headless
// host: "status N", then its words.
std::string Verify(const std::string& path) {
  HeadlessHost host;
  std::string said;
  const auto into = [&said](const std::string& lines) { said += lines; };
  const int status = RunReplay(host, path, ReplayRun::VERIFY, into, into);
  return "status " + std::to_string(status) + "\n" + said;
}

// The last words of a verified replay of a set that the game left in
// `state`: the ratings it showed.
std::string RatingsLine(const GameState& state) {
  const std::string second =
      state.opponent == OPPONENT_COMPUTER ? "Computer" : state.selectedNames[2];
  return "Final rating: " + state.selectedNames[1] + " " + std::to_string(state.setRating[1]) +
         ", " + second + " " + std::to_string(state.setRating[2]) + "\n";
}

// Each set the run played left one replay, oldest first, which plays to its
// end: the ratings of each set that came back from the battlefield, and,
// when `lastCutShort`, a last set cut short.
void ExpectEverySetReplays(const Scenario& scenario, bool lastCutShort) {
  const std::vector<std::string> kept = KeptReplays();
  const std::size_t sets = scenario.setsEnded.size() + (lastCutShort ? 1 : 0);
  ASSERT_EQ(kept.size(), sets);
  for (std::size_t i = 0; i < sets; ++i) {
    const std::string said = Verify(kept[i]);
    EXPECT_TRUE(said.starts_with("status 0\n")) << kept[i] << ":\n" << said;
    const std::string end =
        i < scenario.setsEnded.size() ? RatingsLine(scenario.setsEnded[i]) : CUT_SHORT;
    EXPECT_TRUE(said.ends_with(end)) << kept[i] << " should end\n" << end << "but says\n" << said;
  }
}

// The configuration a run chooses, from its defaults.
struct Settings {
  bool vga = false;
  bool soundOff = false;
  int windSteps = 0;  // Right from NONE: 1 STEADY, 2 VARIABLE
  int speed = 50;
  bool pathHidden = false;
  int skill = 0;  // the computer's level, 1 POOR to 3 GOOD; 0 two people
};

// From the configuration screen, the cursor on the video mode: a fresh run
// chooses each setting with the keys, a later one only the opponent (the
// settings saved hold the last set's: `wasComputer`). Then it accepts them,
// and chooses the computer's skill when it plays.
void Configure(Scenario& scenario, const Settings& settings, bool fresh, bool wasComputer) {
  if (fresh) {
    if (settings.vga) scenario.Extended(KEY_RIGHT);
    scenario.Extended(KEY_DOWN);
    if (settings.soundOff) scenario.Extended(KEY_RIGHT);
    scenario.Extended(KEY_DOWN);
    scenario.Extended(KEY_RIGHT, settings.windSteps);
    scenario.Extended(KEY_DOWN);
    scenario.Extended(settings.speed > 50 ? KEY_RIGHT : KEY_LEFT, std::abs(settings.speed - 50));
    scenario.Extended(KEY_DOWN);
    if (settings.pathHidden) scenario.Extended(KEY_RIGHT);
    scenario.Extended(KEY_DOWN);
  } else {
    scenario.Extended(KEY_UP);  // from the video mode round to the opponent
  }
  if (wasComputer != (settings.skill != 0)) scenario.Extended(KEY_RIGHT);
  scenario.Type("\r");
  if (settings.skill != 0) {
    // The skill screen starts on FAIR (2).
    scenario.Extended(KEY_RIGHT, (settings.skill + 1) % 3);
    scenario.Type("\r");
  }
}

// On the scoresheet: a fresh run adds Ann and Bob. The first on the sheet
// (Ann, at first) plays the computer, or the first and second play each other.
void ChoosePlayers(Scenario& scenario, bool computer, bool fresh) {
  if (fresh) {
    scenario.Extended(KEY_INSERT);
    scenario.Type("Ann\r");
    scenario.Extended(KEY_INSERT);
    scenario.Type("Bob\r");
    scenario.Extended(KEY_UP);  // from Bob, just added, to Ann
  }
  scenario.Type("\r");
  if (!computer) {
    scenario.Extended(KEY_DOWN);
    scenario.Type("\r");
  }
}

TEST(EverySetKept, EverySettingPlaysACompleteSetThatReplays) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  const int speeds[] = {1, 50, 99, 2, 98};
  int run = 0;
  for (const bool vga : {false, true}) {
    for (const bool soundOff : {false, true}) {
      for (const int windSteps : {0, 1, 2}) {
        for (const bool pathHidden : {false, true}) {
          for (const bool computer : {false, true}) {
            const Settings settings{.vga = vga,
                                    .soundOff = soundOff,
                                    .windSteps = windSteps,
                                    .speed = speeds[run % 5],
                                    .pathHidden = pathHidden,
                                    .skill = computer ? run % 3 + 1 : 0};
            SCOPED_TRACE("run " + std::to_string(run) + (vga ? ": VGA" : ": EGA") +
                         (soundOff ? ", no sound" : ", sound") + ", wind " +
                         std::to_string(windSteps) + ", speed " + std::to_string(settings.speed) +
                         (pathHidden ? ", path hidden" : ", path shown") + ", skill " +
                         std::to_string(settings.skill));
            Scenario scenario(100 + run++);
            Configure(scenario, settings, true, false);
            ChoosePlayers(scenario, computer, true);
            scenario.Type("\x1b");
            ASSERT_EQ(scenario.Run(), 0);
            ASSERT_EQ(scenario.setsEnded.size(), 1u);
            const GameState& s = scenario.setsEnded[0];
            EXPECT_EQ(s.videoMode, vga ? VIDEO_VGA : VIDEO_EGA);
            EXPECT_EQ(s.soundOn, soundOff ? FALSE_FLAG : TRUE_FLAG);
            EXPECT_EQ(s.windFactor, (WIND_NONE + windSteps - 1) % 3 + 1);
            EXPECT_EQ(s.gameSpeed, settings.speed);
            EXPECT_EQ(s.flightPath, pathHidden ? PATH_NO_SHOW : PATH_SHOW);
            EXPECT_EQ(s.opponent, computer ? OPPONENT_COMPUTER : OPPONENT_HUMAN);
            EXPECT_EQ(s.skillLevel, settings.skill);
            EXPECT_EQ(s.roundNumber, 10);
            ExpectEverySetReplays(scenario, false);
          }
        }
      }
    }
  }
}

// How a run plays its sets, one after another.
struct Play {
  const char* what;
  std::vector<int> skills = {};  // each set's computer skill, 0 for two people
  bool mouse = false;            // a mouse driver is installed
  bool aimWithMouse = false;
  std::vector<int> keys = {};  // the battlefield's keys, one a turn in turn, before aiming
  int endSet = -1;             // the set (from 0) ended at its turn `endTurn`
  int endTurn = 0;
  bool closeWindow = false;  // that set ends with the window closed, not Esc
};

TEST(EverySetKept, EveryWayOfPlayingASetReplays) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  const std::vector<int> battlefieldKeys = {KEY_F2,    KEY_F4, KEY_F5, KEY_F6, KEY_PLUS,
                                            KEY_MINUS, KEY_F1, KEY_F3, 0,      KEY_F4};
  const Play plays[] = {
      {.what = "two people aiming with the mouse",
       .skills = {0},
       .mouse = true,
       .aimWithMouse = true},
      {.what = "the computer, the mouse there but unused", .skills = {2}, .mouse = true},
      {.what = "the computer, the mouse aiming",
       .skills = {3},
       .mouse = true,
       .aimWithMouse = true},
      {.what = "two people and the battlefield's keys", .skills = {0}, .keys = battlefieldKeys},
      {.what = "the computer and the battlefield's keys (F2 its skill)",
       .skills = {1},
       .mouse = true,
       .keys = battlefieldKeys},
      {.what = "three sets: two people, the computer, two people again",
       .skills = {0, 2, 0},
       .keys = battlefieldKeys},
      {.what = "Esc at once, then a set against the computer",
       .skills = {0, 1},
       .endSet = 0,
       .endTurn = 0},
      {.what = "Esc in a set against the computer after a set of two people",
       .skills = {0, 3},
       .mouse = true,
       .aimWithMouse = true,
       .endSet = 1,
       .endTurn = 7},
      {.what = "the window closed during a set of two people",
       .skills = {0},
       .keys = battlefieldKeys,
       .endSet = 0,
       .endTurn = 9,
       .closeWindow = true},
      {.what = "the window closed during a second set, against the computer",
       .skills = {0, 2},
       .mouse = true,
       .endSet = 1,
       .endTurn = 3,
       .closeWindow = true},
  };
  unsigned seed = 500;
  for (const Play& play : plays) {
    SCOPED_TRACE(play.what);
    Scenario scenario(seed++);
    scenario.host.SetMouseInstalled(play.mouse);
    scenario.aimWithMouse = play.aimWithMouse;
    const std::size_t played = play.endSet >= 0 ? play.endSet + 1 : play.skills.size();
    for (std::size_t set = 0; set < played; ++set) {
      const bool fresh = set == 0;
      const bool computer = play.skills[set] != 0;
      Configure(scenario, {.skill = play.skills[set]}, fresh, !fresh && play.skills[set - 1] != 0);
      ChoosePlayers(scenario, computer, fresh);
    }
    scenario.Type("\x1b");
    int setTurns = 0;
    std::size_t turnsOf = 0;
    scenario.beforeAiming = [&](int turn) {
      if (scenario.setsEnded.size() != turnsOf) {
        turnsOf = scenario.setsEnded.size();
        setTurns = 0;
      }
      const int inSet = setTurns++;
      if (static_cast<int>(turnsOf) == play.endSet && inSet == play.endTurn) {
        if (play.closeWindow) throw HostClosed{};
        scenario.host.Key(KEY_ESC);
        return false;
      }
      if (!play.keys.empty()) {
        const int key = play.keys[static_cast<std::size_t>(turn) % play.keys.size()];
        if (key == KEY_PLUS || key == KEY_MINUS) {
          scenario.host.Key(key);
        } else if (key != 0) {
          scenario.host.ExtendedKey(key);
        }
      }
      return true;
    };
    ASSERT_EQ(scenario.Run(), 0);
    const std::size_t ended = play.closeWindow ? played - 1 : played;
    ASSERT_EQ(scenario.setsEnded.size(), ended);
    for (std::size_t set = 0; set < ended; ++set) {
      const GameState& s = scenario.setsEnded[set];
      EXPECT_EQ(s.opponent, play.skills[set] != 0 ? OPPONENT_COMPUTER : OPPONENT_HUMAN) << set;
      EXPECT_EQ(s.roundNumber < 10, static_cast<int>(set) == play.endSet) << set;
    }
    ExpectEverySetReplays(scenario, play.closeWindow);
  }
}

// Where a set is kept so far: at a person's aiming wait, or in a sleep of
// the game (a shell's flight, a pause), counted through the run.
struct KeepAt {
  bool asleep = false;
  int at = 0;
};

// A set kept so far, as the page does when it is put away, and how the set
// then went on.
struct Kept {
  const char* what;
  std::vector<int> skills = {};  // each set's computer skill, 0 for two people
  std::vector<KeepAt> keeps = {};
  int endTurn = -1;          // the turn (through the run) whose wait ends the set; -1 none
  bool closeWindow = false;  // with the window closed, else Esc
};

TEST(EverySetKept, ASetKeptSoFarVerifiesCutShortAndItsEndTakesItsPlace) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  const Kept cases[] = {
      {.what = "kept while aiming, then played to its end", .skills = {0}, .keeps = {{false, 3}}},
      {.what = "kept twice at one wait (a page hidden, then gone), then played to its end",
       .skills = {3},
       .keeps = {{false, 6}, {false, 6}}},
      {.what = "kept twice, then ended with Esc",
       .skills = {2},
       .keeps = {{false, 2}, {false, 5}},
       .endTurn = 8},
      {.what = "kept during a flight, then the window closed",
       .skills = {0},
       .keeps = {{true, 40}},
       .endTurn = 12,
       .closeWindow = true},
      {.what = "kept in the first of two sets, the second kept apart",
       .skills = {1, 0},
       .keeps = {{false, 4}, {true, 30}}},
  };
  unsigned seed = 900;
  for (const Kept& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario scenario(seed++);
    // On the configuration screen no set is in play: nothing to keep.
    scenario.Meanwhile([] { EXPECT_EQ(KeepSetSoFar(), ""); });
    for (std::size_t set = 0; set < c.skills.size(); ++set) {
      const bool fresh = set == 0;
      Configure(scenario, {.skill = c.skills[set]}, fresh, !fresh && c.skills[set - 1] != 0);
      ChoosePlayers(scenario, c.skills[set] != 0, fresh);
    }
    scenario.Type("\x1b");
    // Each keep: the set it was in, the name it returned, the file's bytes
    // then and what verifying them said.
    struct Snapshot {
      std::size_t set;
      std::string name;
      std::string bytes;
      std::string said;
    };
    std::vector<Snapshot> snapshots;
    const auto keep = [&] {
      const std::string name = KeepSetSoFar();
      snapshots.push_back({scenario.setsEnded.size(), name, FileBytes(name), Verify(name)});
    };
    int sleeps = 0;
    int waits = 0;
    scenario.host.slept = [&] {
      for (const KeepAt& at : c.keeps) {
        if (at.asleep && at.at == sleeps) keep();
      }
      ++sleeps;
    };
    scenario.beforeAiming = [&](int turn) {
      for (const KeepAt& at : c.keeps) {
        if (!at.asleep && at.at == waits) keep();
      }
      ++waits;
      if (turn != c.endTurn) return true;
      if (c.closeWindow) throw HostClosed{};
      scenario.host.Key(KEY_ESC);
      return false;
    };
    ASSERT_EQ(scenario.Run(), 0);

    ASSERT_EQ(snapshots.size(), c.keeps.size());
    const std::vector<std::string> kept = KeptReplays();
    for (const Snapshot& snapshot : snapshots) {
      // Each keep is a whole replay of the set so far, which plays to where
      // it was kept and stops there, cut short.
      EXPECT_TRUE(snapshot.said.starts_with("status 0\n")) << snapshot.said;
      EXPECT_TRUE(snapshot.said.ends_with(CUT_SHORT)) << snapshot.said;
      // The set's own end took its file's place: one replay a set.
      ASSERT_LT(snapshot.set, kept.size());
      EXPECT_EQ(snapshot.name, kept[snapshot.set]);
      EXPECT_NE(FileBytes(snapshot.name), snapshot.bytes);
    }
    ExpectEverySetReplays(scenario, c.closeWindow);
  }
}

// The scoresheet cannot take a set that has ended: the player file fails
// (the program then ends with the reason), or the window is closed while
// another window holds the data folder's lock. The set is kept as far as it
// went, and its replay stops there, cut short.
TEST(EverySetKept, ASetTheScoresheetCouldNotTakeIsKeptCutShort) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  for (const bool fileFails : {true, false}) {
    SCOPED_TRACE(fileFails ? "the player file fails" : "the window closes while the lock is held");
    Scenario scenario(31);
    Configure(scenario, {}, true, false);
    ChoosePlayers(scenario, false, true);
    bool lastRound = false;
    std::optional<FileLock> otherWindow;
    scenario.beforeAiming = [&](int) {
      if (scenario.game.state.roundNumber != 10 || lastRound) return true;
      lastRound = true;
      if (fileFails) {
        std::filesystem::remove("Ballista.Dat");
        std::filesystem::create_directory("Ballista.Dat");
      } else {
        otherWindow.emplace("Ballista.lock", "Ballista.Dat", 1, [](double) {});
      }
      return true;
    };
    scenario.host.polled = [&] {
      if (fileFails || !otherWindow) return;
      std::string row;
      for (int column = 1; column <= 80; ++column) {
        row += static_cast<char>(scenario.pc.Screen().CharAt(22, column));
      }
      if (row.find("Waiting for another Ballista window") != std::string::npos) throw HostClosed{};
    };
    if (fileFails) {
      EXPECT_THROW(scenario.Run(), FileError);
    } else {
      EXPECT_EQ(scenario.Run(), 0);
    }
    otherWindow.reset();
    EXPECT_TRUE(lastRound);
    EXPECT_EQ(scenario.game.state.roundNumber, 10);
    ExpectEverySetReplays(scenario, true);
  }
}

}  // namespace
