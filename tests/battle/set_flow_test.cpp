#include "battle/set_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "input/key_codes.h"
#include "players/player_file.h"
#include "support/battle_table.h"
#include "support/temp_directory.h"

namespace {

// A set between Ann and Bob, both on file, on a battlefield without wind.
struct Set : BattleTable {
  explicit Set(int opponent = OPPONENT_HUMAN, unsigned seed = 1) : BattleTable(opponent) {
    game.random.Seed(seed);
    PlayerRecord record;
    for (const char* name : {"Ann", "Bob"}) {
      record.SetName(name);
      const auto bytes = record.ToBytes();
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    file.close();
  }
  TempDirectory directory;
  std::ofstream file{"Ballista.Dat", std::ios::binary};

  // The side to move fires straight up: without wind the shell falls back
  // on its own gun, and that side loses the round.
  void ScriptOwnHit() {
    Extended(KEY_RIGHT, 15);
    host.Key(13);
  }
  // A round lost at its first shot, and the key that closes its statistics.
  void ScriptDecidedRound() {
    ScriptOwnHit();
    host.Key(' ');
  }
  std::string FileBytes() const {
    std::ifstream in("Ballista.Dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST(SetFlow, EscInTheFirstRoundEndsAtOnceAndKeepsTheSetNumber) {
  Set set;
  set.host.Key(27);
  PlaySet(set.game);  // no closing prompt: the script holds nothing for it
  GameState& s = set.game.state;
  EXPECT_EQ(s.setNumber, 1);
  EXPECT_EQ(s.roundNumber, 0);
  EXPECT_EQ(s.quitRequested, TRUE_FLAG);
  EXPECT_EQ(s.historiesUpdated, 0);
  EXPECT_NE(set.TextAt(17, 34, 12), "Final Rating");

  set.host.Key(27);
  PlaySet(set.game);
  EXPECT_EQ(s.setNumber, 1);
  EXPECT_EQ(set.TextAt(5, 7, 2), " 1");

  EXPECT_TRUE(set.host.ScriptEmpty());
}

TEST(SetFlow, EscInALaterRoundCountsOnlyTheDecidedRounds) {
  Set set;
  const std::string before = set.FileBytes();
  set.ScriptDecidedRound();
  set.ScriptDecidedRound();
  set.host.Key(27);   // round 3
  set.host.Key('x');  // closing prompt
  PlaySet(set.game);
  const GameState& s = set.game.state;
  EXPECT_TRUE(set.host.ScriptEmpty());
  EXPECT_EQ(s.roundNumber, 2);
  EXPECT_EQ(s.roundsWon[1] + s.roundsWon[2], 2);
  EXPECT_EQ(set.TextAt(17, 34, 12), "Final Rating");
  // Rounds won of 2, not of 3.
  const int winner = s.roundsWon[1] == 2 ? 1 : 2;
  EXPECT_EQ(set.TextAt(16, winner == 1 ? 27 : 69, 4), "100%");
  // No history update: the closing prompt stands on rows 19 to 21.
  EXPECT_EQ(s.historiesUpdated, 0);
  EXPECT_EQ(set.FileBytes(), before);
  EXPECT_EQ(set.TextAt(20, 33, 16), "Press any key...");
}

TEST(SetFlow, CompleteSetWithARestartPlaysTenRoundsAndRanksThePlayers) {
  Set set;
  set.ScriptDecidedRound();
  set.ScriptDecidedRound();
  set.ScriptDecidedRound();
  set.Extended(KEY_F3);  // round 4 begins again on a new landscape
  for (int round = 4; round <= 9; ++round) set.ScriptDecidedRound();
  set.ScriptOwnHit();  // round 10: no statistics prompt
  set.host.Key('x');   // closing prompt
  PlaySet(set.game);
  const GameState& s = set.game.state;
  EXPECT_TRUE(set.host.ScriptEmpty());
  EXPECT_EQ(s.roundNumber, 10);
  // The loser of a round opens the next, so the same side lost every round.
  const int winner = s.roundsWon[1] == 10 ? 1 : 2;
  EXPECT_EQ(s.roundsWon[winner], 10);
  EXPECT_EQ(s.roundsWon[3 - winner], 0);
  EXPECT_EQ(s.setKills[3 - winner], 0);
  EXPECT_EQ(s.setRating[winner], s.setKills[winner] / 3 + 70);
  EXPECT_EQ(s.historiesUpdated, TRUE_FLAG);
  // The closing prompt moves down below the rank lines.
  EXPECT_EQ(set.TextAt(23, 33, 16), "Press any key...");

  PlayerRecord first;
  first.SetName(s.selectedNames[winner]);
  first.setsPlayed = 1;
  first.setsWon = 1;
  first.averageRating = static_cast<std::int16_t>(s.setRating[winner]);
  first.highestRating = first.averageRating;
  PlayerRecord second;
  second.SetName(s.selectedNames[3 - winner]);
  second.setsPlayed = 1;
  const auto a = first.ToBytes();
  const auto b = second.ToBytes();
  EXPECT_EQ(set.FileBytes(), std::string(a.begin(), a.end()) + std::string(b.begin(), b.end()));

  // After a set that was not ended with Esc, the set number goes on.
  EXPECT_EQ(s.setNumber, 1);
  set.host.Key(27);
  PlaySet(set.game);
  EXPECT_EQ(s.setNumber, 2);
  EXPECT_EQ(set.TextAt(5, 7, 2), " 2");
}

TEST(SetFlow, TheHumanOpensAgainstTheComputerAndChanceDecidesBetweenPeople) {
  std::set<int> humanOpeners;
  for (unsigned seed = 1; seed <= 16; ++seed) {
    Set computer(OPPONENT_COMPUTER, seed);
    computer.host.Key(27);
    PlaySet(computer.game);
    EXPECT_EQ(computer.game.state.currentSide, 1);

    Set people(OPPONENT_HUMAN, seed);
    people.host.Key(27);
    PlaySet(people.game);
    humanOpeners.insert(people.game.state.currentSide);
  }
  EXPECT_EQ(humanOpeners, (std::set<int>{1, 2}));
}

TEST(SetFlow, EveryRoundStartsWithFreshGunsAndCrews) {
  Set set;
  GameState& s = set.game.state;
  s.angle[1] = s.angle[2] = 12;
  s.speed[1] = s.speed[2] = 900;
  s.menLeft[1] = s.menLeft[2] = 3;
  s.computerMiss = 44;
  s.roundKills[1] = 9;
  s.roundNumber = 2;
  s.currentSide = 2;
  set.host.Key(27);
  PlayRound(set.game);
  EXPECT_EQ(s.roundNumber, 3);
  EXPECT_EQ(s.angle[2], 75);
  EXPECT_EQ(s.speed[1], 300);
  EXPECT_EQ(s.menLeft[2], 100);
  EXPECT_EQ(s.computerMiss, 0);
  EXPECT_EQ(s.roundKills[1], 0);
  EXPECT_EQ(s.roundOver, 0);
  EXPECT_EQ(set.TextAt(3, 13, 3), "100");
  EXPECT_EQ(set.TextAt(3, 76, 3), "100");
}

}  // namespace
