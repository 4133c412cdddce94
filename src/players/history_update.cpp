#include "players/history_update.h"

#include <cstdint>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "players/player_file.h"
#include "ui/windows.h"

namespace {

void UpdatePlayedRecords(Game& game, int winner) {
  GameState& state = game.state;
  for (long i = 1; i <= state.playerCount; ++i) {
    PlayerRecord record = ReadPlayer(game, i);
    for (int side = 1; side <= state.opponent; ++side) {
      if (record.TrimmedName() != state.selectedNames[side]) continue;
      AddSetToRecord(record, state.setRating[side], side == winner);
      WritePlayer(game, i, record);
    }
  }
}

// Records in rank order, best first: the order of the rewritten file.
std::vector<long> RankOrder(Game& game) {
  const long count = game.state.playerCount;
  std::vector<float> score(static_cast<std::size_t>(count) + 1, 0.0f);
  std::vector<long> tag(static_cast<std::size_t>(count) + 1, 0);
  for (long i = 1; i <= count; ++i) {
    score[static_cast<std::size_t>(i)] = RankingScore(ReadPlayer(game, i));
    tag[static_cast<std::size_t>(i)] = i;
  }
  SortByScore(score, tag);
  return std::vector<long>(tag.begin() + 1, tag.end());
}

// Ranks of the two sides in the rewritten copy; 0 for a side not on file.
std::pair<long, long> NewRanks(Game& game) {
  const GameState& state = game.state;
  long rank[3] = {0, 0, 0};
  for (long k = 1; k <= state.playerCount; ++k) {
    const std::string name = ReadCopiedPlayer(game, k).TrimmedName();
    for (int side = 1; side <= 2; ++side) {
      if (name == state.selectedNames[side]) rank[side] = k;
    }
    if (rank[1] != 0 && rank[2] != 0) break;
  }
  return {rank[1], rank[2]};
}

void ShowRanks(Game& game, int winner, std::pair<long, long> ranks) {
  const GameState& state = game.state;
  DrawWindow(game, 19, 18, 23, 62, 1, 0);
  for (int side = 1; side <= state.opponent; ++side) {
    const int row = 19 + side;
    const std::string name = FormatText("\\        \\", state.selectedNames[side]);
    const std::string isRanked = " is now ranked  ";
    const long rank = side == 1 ? ranks.first : ranks.second;
    WriteAt(game, row, 22, 3 + side, name);
    WriteAt(game, row, 32, 6, isRanked);
    WriteAt(game, row, 32 + static_cast<int>(isRanked.size()), 14,
            FormatPicture("###  of ###", {rank, state.playerCount}));
  }
  if (state.opponent == OPPONENT_COMPUTER) {
    WriteAt(game, 21, 27, 3,
            winner == 1 ? "   You played very well!" : "Maybe you'll win next time!");
  }
}

}  // namespace

void AddSetToRecord(PlayerRecord& record, int setRating, bool wonSet) {
  const std::int32_t played = record.setsPlayed;
  // An average of 0 counts as 1 when the sum is rebuilt.
  const std::int32_t average = record.averageRating == 0 ? 1 : record.averageRating;
  std::int32_t total = average * played;
  total += setRating;
  record.setsPlayed = static_cast<std::int16_t>(played + 1);
  // Records are not validated: a played count of -1 would divide by zero, so
  // such a record takes the set's rating as its average.
  const std::int32_t newAverage = played + 1 == 0 ? setRating : total / (played + 1);
  record.averageRating = static_cast<std::int16_t>(newAverage);
  if (wonSet) ++record.setsWon;
  if (setRating > record.highestRating) record.highestRating = static_cast<std::int16_t>(setRating);
}

float RankingScore(const PlayerRecord& record) {
  const double tenth = 0.1f;
  const double played = record.setsPlayed;
  const double won = record.setsWon;
  const double score = won / 2 + ((won + tenth) / (played + tenth)) * record.averageRating +
                       played / 4 + record.highestRating / 10.0;
  return static_cast<float>(score);
}

void SortByScore(std::vector<float>& score, std::vector<long>& tag) {
  const long n = static_cast<long>(score.size()) - 1;
  auto at = [](auto& items, long i) -> auto& {
    return items[static_cast<std::size_t>(i)];
  };
  for (long gap = n / 2; gap > 0; gap /= 2) {
    for (long i = 1; i <= n - gap; ++i) {
      for (long j = i; at(score, j) < at(score, j + gap); j -= gap) {
        std::swap(at(score, j), at(score, j + gap));
        std::swap(at(tag, j), at(tag, j + gap));
        if (j - gap < 1) break;
      }
    }
  }
}

void UpdateHistories(Game& game) {
  GameState& state = game.state;
  state.historiesUpdated = TRUE_FLAG;
  DrawWindow(game, 19, 18, 21, 62, 1, 0);
  WriteAt(game, 20, 20, 12, "Updating Players' histories.  Stand by...");
  const int winner = state.setRating[1] > state.setRating[2] ? 1 : 2;
  OpenPlayerFile(game);
  UpdatePlayedRecords(game, winner);
  BeginRewrite(game, RankOrder(game));
  const std::pair<long, long> ranks = NewRanks(game);
  FinishRewrite(game);
  ShowRanks(game, winner, ranks);
}
