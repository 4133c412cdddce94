#include "players/history_update.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/set_watcher.h"
#include "core/shared_files.h"
#include "pc/files.h"
#include "players/player_file.h"
#include "ui/windows.h"

namespace {

// What the update keeps of one record while it ranks the file: its score,
// and which sides it stands for. The records themselves stay in the file.
struct Ranked {
  float score = 0;
  bool side[3] = {false, false, false};
};

// One pass over the records (at most MAX_RANKED_RECORDS, well under a
// megabyte): each played record gets the set, and every record its score.
std::vector<Ranked> ScoreRecords(Game& game, int winner, std::vector<std::uint8_t>& records) {
  const GameState& state = game.state;
  const std::size_t count = records.size() / PLAYER_RECORD_SIZE;
  std::vector<Ranked> ranked(count + 1);
  for (std::size_t n = 1; n <= count; ++n) {
    std::uint8_t* bytes = records.data() + (n - 1) * PLAYER_RECORD_SIZE;
    PlayerRecord record = PlayerRecord::FromBytes(bytes);
    bool played = false;
    for (int side = 1; side <= state.opponent; ++side) {
      if (!record.HasTrimmedName(state.selectedNames[side])) continue;
      AddSetToRecord(record, state.setRating[side], side == winner);
      played = true;
    }
    // Only a played record is written anew; the others travel as their bytes.
    if (played) record.ToBytes(bytes);
    ranked[n].score = RankingScore(record);
    for (int side = 1; side <= 2; ++side) {
      ranked[n].side[side] = record.HasTrimmedName(state.selectedNames[side]);
    }
  }
  return ranked;
}

// The record numbers in rank order, best first: tag[k] is the record of rank k.
std::vector<long> RankOrder(const std::vector<Ranked>& ranked) {
  std::vector<float> score(ranked.size(), 0.0f);
  std::vector<long> tag(ranked.size(), 0);
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    score[i] = ranked[i].score;
    tag[i] = static_cast<long>(i);
  }
  SortByScore(score, tag);
  return tag;
}

// Ranks of the two sides in the new order; 0 for a side not on file.
std::pair<long, long> NewRanks(const std::vector<Ranked>& ranked, const std::vector<long>& tag) {
  long rank[3] = {0, 0, 0};
  for (std::size_t k = 1; k < tag.size(); ++k) {
    const Ranked& entry = ranked[static_cast<std::size_t>(tag[k])];
    for (int side = 1; side <= 2; ++side) {
      if (entry.side[side]) rank[side] = static_cast<long>(k);
    }
    if (rank[1] != 0 && rank[2] != 0) break;
  }
  return {rank[1], rank[2]};
}

// The file in rank order.
void WriteRankOrder(Game& game, const std::vector<long>& tag,
                    const std::vector<std::uint8_t>& records) {
  game.playerFile.Close();
  ReplaceFileWith(game.state.playerFileName, [&](ScratchWriter& out) {
    for (std::size_t k = 1; k < tag.size(); ++k) {
      out.Write(records.data() + (tag[k] - 1) * PLAYER_RECORD_SIZE, PLAYER_RECORD_SIZE);
    }
  });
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

// A counter one higher, held at the largest stored value: a wrap to the most
// negative value would drop a seasoned player below everyone.
std::int16_t CountedOnce(std::int16_t counter) {
  return counter == std::numeric_limits<std::int16_t>::max()
             ? counter
             : static_cast<std::int16_t>(counter + 1);
}

// The set and the new order reach the file together, in one replace, so
// that the file never holds the set for one player and not the other; it
// is applied to the file as it is now, under the data folder's lock.
HistoryRanks UpdatePlayerFile(Game& game, int winner) {
  const SharedFileChange change(game, game.state.titleText + ".Dat");
  RemoveOldScratchCopy();
  OpenPlayerFile(game);
  std::vector<std::uint8_t> records = game.playerFile.GetAll();
  const std::vector<Ranked> ranked = ScoreRecords(game, winner, records);
  const std::vector<long> tag = RankOrder(ranked);
  const std::pair<long, long> ranks = NewRanks(ranked, tag);
  WriteRankOrder(game, tag, records);
  return {ranks.first, ranks.second, game.state.playerCount};
}

}  // namespace

void AddSetToRecord(PlayerRecord& record, int setRating, bool wonSet) {
  const std::int32_t played = record.setsPlayed;
  // An average of 0 counts as 1 when the sum is rebuilt.
  const std::int32_t average = record.averageRating == 0 ? 1 : record.averageRating;
  std::int32_t total = average * played;
  total += setRating;
  record.setsPlayed = CountedOnce(record.setsPlayed);
  // Records are not validated: a played count of -1 would divide by zero, so
  // such a record takes the set's rating as its average.
  const std::int32_t newAverage = played + 1 == 0 ? setRating : total / (played + 1);
  record.averageRating = static_cast<std::int16_t>(newAverage);
  if (wonSet) record.setsWon = CountedOnce(record.setsWon);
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

// Each exchange of the procedure moves the same element one gap further down,
// past a smaller score; holding that element aside and shifting the others
// up gives the same order with half the writes. Score and tag travel
// together, so that one shift touches one place in memory.
void SortByScore(std::vector<float>& score, std::vector<long>& tag) {
  struct Entry {
    float score;
    std::int32_t tag;  // eight bytes an entry: the far moves of the large gaps miss the cache less
  };
  const long n = static_cast<long>(score.size()) - 1;
  std::vector<Entry> entries(score.size());
  for (std::size_t i = 0; i < score.size(); ++i) {
    entries[i] = {score[i], static_cast<std::int32_t>(tag[i])};
  }
  auto at = [&entries](long i) -> Entry& { return entries[static_cast<std::size_t>(i)]; };
  for (long gap = n / 2; gap > 0; gap /= 2) {
    for (long i = 1; i <= n - gap; ++i) {
      const Entry moving = at(i + gap);
      long j = i;
      while (j >= 1 && at(j).score < moving.score) {
        at(j + gap) = at(j);
        j -= gap;
      }
      at(j + gap) = moving;
    }
  }
  for (std::size_t i = 0; i < score.size(); ++i) {
    score[i] = entries[i].score;
    tag[i] = entries[i].tag;
  }
}

void UpdateHistories(Game& game) {
  GameState& state = game.state;
  state.historiesUpdated = TRUE_FLAG;
  DrawWindow(game, 19, 18, 21, 62, 1, 0);
  WriteAt(game, 20, 20, 12, "Updating Players' histories.  Stand by...");
  const int winner = state.setRating[1] > state.setRating[2] ? 1 : 2;
  HistoryRanks ranks;
  if (game.setWatcher != nullptr && game.setWatcher->ReplayedRanks(ranks)) {
    state.playerCount = ranks.playerCount;
  } else {
    ranks = UpdatePlayerFile(game, winner);
    if (game.setWatcher != nullptr) game.setWatcher->RanksShown(ranks);
  }
  ShowRanks(game, winner, {ranks.first, ranks.second});
}
