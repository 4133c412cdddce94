#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "input/key_codes.h"
#include "players/player_file.h"
#include "program/replay_run.h"
#include "program/scenario.h"

namespace {

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RecordBytes(const std::string& name, int played, int won, int rating) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = static_cast<std::int16_t>(played);
  record.setsWon = static_cast<std::int16_t>(won);
  record.averageRating = static_cast<std::int16_t>(rating);
  record.highestRating = static_cast<std::int16_t>(std::max(rating, 0));
  const auto bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

// The text screen that the program's exit leaves: cleared, light grey on black.
void ExpectExitScreen(const Pc& pc) {
  EXPECT_EQ(pc.Mode(), ScreenMode::TEXT);
  EXPECT_EQ(pc.text.VisiblePage(), 0);
  EXPECT_EQ(pc.text.Border(), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const TextCell& cell = pc.text.Cell(0, row, column);
      ASSERT_EQ(cell.character, ' ');
      ASSERT_EQ(cell.foreground, 7);
      ASSERT_EQ(cell.background, 0);
    }
  }
}

// The one replay the run kept, verified on a fresh headless host: what
// `--verify-replay` says of it.
std::string VerifyKeptReplay() {
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    if (entry.path().extension() == ".replay") kept.push_back(entry.path());
  }
  if (kept.size() != 1) return "kept " + std::to_string(kept.size()) + " replays";
  HeadlessHost host;
  std::string out;
  std::string err;
  const auto into = [](std::string& text) { return [&text](const std::string& l) { text += l; }; };
  const int status = RunReplay(host, kept[0].string(), ReplayRun::VERIFY, into(out), into(err));
  return "status " + std::to_string(status) + "\n" + err + out;
}

// Accept the default configuration, add Ann and Bob, choose them.
void ChooseAnnAndBob(Scenario& scenario) {
  scenario.Type("\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Ann\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Bob\r");
  scenario.Extended(59);  // the players' help page, closed by any key
  scenario.Type("x");
  scenario.Extended(KEY_UP);  // from Bob, just added, to Ann
  scenario.Type("\r");
  scenario.Extended(KEY_DOWN);
  scenario.Type("\r");
}

TEST(WholeProgram, EscOnTheConfigurationScreenEndsTheProgram) {
  Scenario scenario(1);
  scenario.Type("\x1b");
  EXPECT_EQ(scenario.Run(), 0);
  ExpectExitScreen(scenario.pc);
  EXPECT_FALSE(std::filesystem::exists("Ballista.CFG"));
}

TEST(WholeProgram, EscOnTheScoresheetEndsTheProgram) {
  Scenario scenario(1);
  scenario.Type("\r\x1b");
  EXPECT_EQ(scenario.Run(), 0);
  ExpectExitScreen(scenario.pc);
  EXPECT_EQ(FileBytes("Ballista.CFG").size(), 35u);
  EXPECT_EQ(FileBytes("Ballista.Dat"), "");
}

TEST(WholeProgram, TwoPeoplePlayACompleteSetAndAreReRanked) {
  Scenario scenario(7);
  ChooseAnnAndBob(scenario);
  scenario.Type("\x1b");  // the configuration screen after the set
  ASSERT_EQ(scenario.Run(), 0);
  ExpectExitScreen(scenario.pc);

  const GameState& s = scenario.game.state;
  EXPECT_EQ(s.setNumber, 1);
  EXPECT_EQ(s.roundNumber, 10);
  EXPECT_EQ(s.roundsWon[1] + s.roundsWon[2], 10);
  EXPECT_EQ(s.historiesUpdated, TRUE_FLAG);
  EXPECT_GT(scenario.aimingWaits, 20);
  // Nine statistics prompts, the closing prompt, and any no-men boxes.
  EXPECT_GE(scenario.promptsAnswered, 10);
  ASSERT_EQ(scenario.visits.size(), 1u);
  EXPECT_EQ(scenario.visits[0].mouseState, "not active");

  // The winner of the set (side 2 on equal ratings) scores higher and ranks first.
  const int winner = s.setRating[1] > s.setRating[2] ? 1 : 2;
  const int loser = 3 - winner;
  EXPECT_EQ(s.setRating[winner], s.setKills[winner] / 3 + 7 * s.roundsWon[winner]);
  EXPECT_EQ(FileBytes("Ballista.Dat"),
            RecordBytes(s.selectedNames[winner], 1, 1, s.setRating[winner]) +
                RecordBytes(s.selectedNames[loser], 1, 0, s.setRating[loser]));
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));

  const auto& screen = scenario.closingScreen;
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[16].substr(33, 12), "Final Rating");
  const std::string winnerName = s.selectedNames[winner] + "       ";
  const std::string loserName = s.selectedNames[loser] + "       ";
  EXPECT_EQ(screen[18 + winner].substr(21, 37), winnerName + " is now ranked    1  of   2");
  EXPECT_EQ(screen[18 + loser].substr(21, 37), loserName + " is now ranked    2  of   2");
  EXPECT_EQ(screen[22].substr(32, 16), "Press any key...");

  // No skill was ever chosen in this run: the replay holds none, and plays.
  EXPECT_EQ(s.skillLevel, 0);
  const std::string verified = VerifyKeptReplay();
  EXPECT_EQ(verified.rfind("status 0\n", 0), 0u) << verified;
  EXPECT_NE(verified.find("Final rating: Ann " + std::to_string(s.setRating[1])), std::string::npos)
      << verified;
}

TEST(WholeProgram, APersonPlaysACompleteSetAgainstTheComputer) {
  Scenario scenario(3);
  scenario.Extended(KEY_DOWN, 5);  // Opponent
  scenario.Extended(KEY_RIGHT);    // COMPUTER
  scenario.Type("\r");
  scenario.Extended(KEY_RIGHT);  // skill GOOD
  scenario.Type("\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Ann\r");
  scenario.Type("\r");  // Ann against the computer
  scenario.Type("\x1b");
  ASSERT_EQ(scenario.Run(), 0);

  const GameState& s = scenario.game.state;
  EXPECT_EQ(s.selectedNames[2], "Computer");
  EXPECT_EQ(s.roundNumber, 10);
  EXPECT_EQ(s.roundsWon[1] + s.roundsWon[2], 10);
  // The computer fired: its shells' impacts were recorded.
  EXPECT_NE(s.lastImpactX, 0.0f);
  const bool annWon = s.setRating[1] > s.setRating[2];
  EXPECT_EQ(FileBytes("Ballista.Dat"), RecordBytes("Ann", 1, annWon ? 1 : 0, s.setRating[1]));
  const auto& screen = scenario.closingScreen;
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[19].substr(21, 37), "Ann        is now ranked    1  of   1");
  EXPECT_EQ(screen[20].substr(26, 27),
            annWon ? "   You played very well!   " : "Maybe you'll win next time!");
  // The configuration was saved with the computer at skill GOOD.
  EXPECT_EQ(FileBytes("Ballista.CFG"), "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nCOMPUTER\r\n");
  EXPECT_EQ(s.skillValue, 4);
  const std::string verified = VerifyKeptReplay();
  EXPECT_EQ(verified.rfind("status 0\n", 0), 0u) << verified;
  EXPECT_NE(verified.find("Final rating: Ann " + std::to_string(s.setRating[1])), std::string::npos)
      << verified;
}

// The random numbers are drawn in a fixed order, so one seed plays one game.
TEST(WholeProgram, ASeededRunIsReproducible) {
  std::string files[2];
  int kills[2];
  for (int run = 0; run < 2; ++run) {
    Scenario scenario(11);
    ChooseAnnAndBob(scenario);
    scenario.Type("\x1b");
    ASSERT_EQ(scenario.Run(), 0);
    files[run] = FileBytes("Ballista.Dat");
    kills[run] = scenario.game.state.setKills[1] * 1000 + scenario.game.state.setKills[2];
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(kills[0], kills[1]);
}

struct MouseCase {
  bool installedFirst;
  bool installedSecond;
  const char* shownFirst;
  const char* shownSecond;
};

// A driver once found is not asked again, so the second set uses the mouse
// even when it is gone; a driver not found is asked again before each set.
TEST(WholeProgram, TheMouseIsLookedForUntilFound) {
  const MouseCase cases[] = {{true, false, "is  Active", "is  Active"},
                             {false, true, "not active", "is  Active"}};
  for (const MouseCase& c : cases) {
    Scenario scenario(5);
    scenario.quitAtFirstAim = true;
    scenario.host.SetMouseInstalled(c.installedFirst);
    ChooseAnnAndBob(scenario);
    scenario.Meanwhile([&] {
      EXPECT_EQ(scenario.game.state.mousePresent, 0);
      EXPECT_EQ(scenario.game.state.mouseDetected, c.installedFirst ? TRUE_FLAG : 0);
      scenario.host.SetMouseInstalled(c.installedSecond);
    });
    scenario.Type("\r\r");  // accept; choose Ann
    scenario.Extended(KEY_DOWN);
    scenario.Type("\r\x1b");  // choose Bob; Esc on the next configuration screen
    ASSERT_EQ(scenario.Run(), 0);
    ASSERT_EQ(scenario.visits.size(), 2u);
    EXPECT_EQ(scenario.visits[0].mouseState, c.shownFirst);
    EXPECT_EQ(scenario.visits[1].mouseState, c.shownSecond);
    // The pointer shows during the waits of every set played with the mouse.
    EXPECT_EQ(scenario.visits[0].pointerShown, c.installedFirst);
    EXPECT_TRUE(scenario.visits[1].pointerShown);
    EXPECT_EQ(scenario.game.state.mousePresent, 0);
    EXPECT_EQ(scenario.game.state.mouseDetected, TRUE_FLAG);
    EXPECT_EQ(scenario.game.state.setNumber, 1);  // both sets ended with Esc
  }
}

}  // namespace
