/*
 * Checks which skill settings survive a trip through EncodeSetState and DecodeSetState. Each case
 * starts from FreshState, may be altered by ChooseSkill or by hand, and goes through Refusal,
 * which turns the decoder's ReplayError into text to compare.
 */
#include "replay/set_state.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "replay/bytes.h"

namespace {

// A state as start-up leaves it: settings chosen, no skill chosen yet.
GameState FreshState(int opponent) {
  GameState state;
  state.videoMode = VIDEO_EGA;
  state.windFactor = WIND_NONE;
  state.flightPath = PATH_SHOW;
  state.opponent = opponent;
  state.gameSpeed = 50;
  return state;
}

// Fills the whole table, then picks from it. Rows and columns count from 1, so level 3 gives
// "GOOD", "1", "50". Level and value are stored unchecked, which lets a case pair a level with a
// value of 0.
void ChooseSkill(GameState& state, int level, int value) {
  const char* names[] = {"POOR", "FAIR", "GOOD"};
  for (int l = 1; l <= 3; ++l) {
    state.skillTable[l][1] = names[l - 1];
    state.skillTable[l][2] = std::to_string(4 - l);
    state.skillTable[l][3] = std::to_string(20 + 10 * l);
  }
  state.skillLevel = level;
  state.skillValue = value;
}

// What decoding the encoded state says: "" when it is taken.
std::string Refusal(const GameState& state) {
  // The decoded state is dropped: only acceptance is tested, not that the fields come back equal.
  GameState decoded;
  try {
    DecodeSetState(EncodeSetState(state), decoded);
  } catch (const ReplayError& error) {
    return error.what();
  }
  return "";
}

TEST(SetState, ASkillIsNeededOnlyAgainstTheComputer) {
  GameState twoPeople = FreshState(OPPONENT_HUMAN);
  GameState computerNoSkill = FreshState(OPPONENT_COMPUTER);
  GameState levelNoValue = FreshState(OPPONENT_HUMAN);
  ChooseSkill(levelNoValue, 2, 0);
  GameState valueNoLevel = FreshState(OPPONENT_HUMAN);
  valueNoLevel.skillValue = 3;
  GameState chosen = FreshState(OPPONENT_COMPUTER);
  ChooseSkill(chosen, 3, 1);
  // Two people after a set against the computer keep its skill.
  GameState twoPeopleLater = FreshState(OPPONENT_HUMAN);
  ChooseSkill(twoPeopleLater, 1, 3);
  GameState badTable = FreshState(OPPONENT_HUMAN);
  // No level is chosen here, so the refusal shows that the table is checked even when unused.
  badTable.skillTable[2][2] = "x";
  const struct {
    const char* what;
    GameState state;
    std::string refusal;
  } cases[] = {
      {"two people, no skill chosen", twoPeople, ""},
      {"against the computer, no skill", computerNoSkill, "no skill level"},
      {"a level without its value", levelNoValue, "a skill value out of range"},
      {"a value without its level", valueNoLevel, "no skill level"},
      {"a chosen skill", chosen, ""},
      {"two people, a skill kept from before", twoPeopleLater, ""},
      {"no skill, but a damaged table", badTable, "a skill that is not a number"},
  };
  for (const auto& c : cases) {
    const std::string refusal = Refusal(c.state);
    // An empty string is found in every text, so acceptance needs an exact comparison; a refusal
    // may carry more words around the expected ones.
    if (c.refusal.empty()) {
      EXPECT_EQ(refusal, "") << c.what;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
    }
  }
}

}  // namespace
