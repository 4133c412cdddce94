// The end-of-set update on arbitrary player files. The first bytes choose the
// opponent, the two set ratings and the two players (a record's name, or a
// name on no record); the rest is the player file. The file afterwards must
// be byte for byte what a plain model of the update makes of it: each chosen
// player's record with the set added, every other record unchanged, all in
// the order of the exchanging shell sort, written as one whole file. The ranks
// shown must be the model's.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game.h"
#include "fuzz_support.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/history_update.h"
#include "players/player_file.h"
#include "program/start_up.h"

namespace {

constexpr std::size_t RECORD = 18;
constexpr std::size_t HEADER = 7;

struct Counters {
  std::int16_t played, won, average, highest;
};

std::int16_t Int16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                   static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

void PutInt16(std::string& bytes, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<char>(bits & 0xFF);
  bytes[at + 1] = static_cast<char>(bits >> 8);
}

std::string Trimmed(const std::string& record) {
  std::string name = record.substr(0, 10);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

Counters CountersOf(const std::string& record) {
  return {Int16At(record, 10), Int16At(record, 12), Int16At(record, 14), Int16At(record, 16)};
}

// One set added to a record, step by step; the counters stop at 32767.
void AddSet(std::string& record, int rating, bool won) {
  Counters c = CountersOf(record);
  const std::int32_t a = c.average == 0 ? 1 : c.average;
  std::int32_t total = a * c.played;
  const std::int32_t played = c.played + 1;
  total += rating;
  const std::int32_t average = played == 0 ? rating : total / played;
  if (c.played != 32767) c.played = static_cast<std::int16_t>(played);
  if (won && c.won != 32767) ++c.won;
  c.average = static_cast<std::int16_t>(average);
  if (rating > c.highest) c.highest = static_cast<std::int16_t>(rating);
  PutInt16(record, 10, c.played);
  PutInt16(record, 12, c.won);
  PutInt16(record, 14, c.average);
  PutInt16(record, 16, c.highest);
}

float Score(const std::string& record) {
  const Counters c = CountersOf(record);
  const double tenth = 0.1f;
  return static_cast<float>(c.won / 2.0 + ((c.won + tenth) / (c.played + tenth)) * c.average +
                            c.played / 4.0 + c.highest / 10.0);
}

// The ranking procedure as written: 1-based, exchanging.
std::vector<long> ExchangeSort(std::vector<float> score) {
  const long n = static_cast<long>(score.size()) - 1;
  std::vector<long> tag(score.size());
  for (long i = 1; i <= n; ++i) tag[static_cast<std::size_t>(i)] = i;
  long gap = n;
  for (;;) {
    gap = gap / 2;
    if (gap == 0) break;
    for (long i = 1; i <= n - gap; ++i) {
      long j = i;
      while (score[static_cast<std::size_t>(j)] < score[static_cast<std::size_t>(j + gap)]) {
        std::swap(score[static_cast<std::size_t>(j)], score[static_cast<std::size_t>(j + gap)]);
        std::swap(tag[static_cast<std::size_t>(j)], tag[static_cast<std::size_t>(j + gap)]);
        j = j - gap;
        if (j < 1) break;
      }
    }
  }
  return tag;
}

std::string Cells(const Pc& pc, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    text += static_cast<char>(pc.graphics.CharAt(row, c));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HEADER) return 0;
  fuzz::RemoveAll();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string content = input.substr(HEADER);
  std::vector<std::string> records;
  for (std::size_t at = 0; at + RECORD <= content.size(); at += RECORD) {
    records.push_back(content.substr(at, RECORD));
  }
  const int opponent = (data[0] & 1) != 0 ? OPPONENT_COMPUTER : OPPONENT_HUMAN;
  const int rating[3] = {0, Int16At(input, 1), Int16At(input, 3)};
  std::string names[3] = {"", "Nobody", opponent == OPPONENT_COMPUTER ? "Computer" : "Nobody2"};
  for (int side = 1; side <= opponent; ++side) {
    const std::size_t pick = data[4 + side];
    if (pick < records.size()) names[side] = Trimmed(records[pick]);
  }

  // The model.
  const int winner = rating[1] > rating[2] ? 1 : 2;
  std::vector<std::string> updated = records;
  for (std::string& record : updated) {
    for (int side = 1; side <= opponent; ++side) {
      if (Trimmed(record) == names[side]) AddSet(record, rating[side], side == winner);
    }
  }
  std::vector<float> score{0.0f};
  for (const std::string& record : updated) score.push_back(Score(record));
  const std::vector<long> tag = ExchangeSort(score);
  std::string expected;
  long rank[3] = {0, 0, 0};
  for (std::size_t k = 1; k < tag.size(); ++k) {
    expected += updated[static_cast<std::size_t>(tag[k] - 1)];
  }
  for (std::size_t k = 1; k < tag.size(); ++k) {
    const std::string name = Trimmed(updated[static_cast<std::size_t>(tag[k] - 1)]);
    for (int side = 1; side <= 2; ++side) {
      if (name == names[side]) rank[side] = static_cast<long>(k);
    }
    if (rank[1] != 0 && rank[2] != 0) break;
  }

  // The game.
  fuzz::WriteBytes("Ballista.Dat", reinterpret_cast<const std::uint8_t*>(content.data()),
                   content.size());
  HeadlessHost host;
  Pc pc(host);
  Game game(pc);
  SetStartUpValues(game.state);
  // The update is shown over the battlefield, in graphics mode.
  pc.graphics.SetMode(GraphicsScreen::Mode::EGA);
  game.state.opponent = opponent;
  for (int side = 1; side <= 2; ++side) {
    game.state.selectedNames[side] = names[side];
    game.state.setRating[side] = static_cast<std::int16_t>(rating[side]);
  }
  UpdateHistories(game);

  FUZZ_REQUIRE(fuzz::ReadBytes("Ballista.Dat") == expected);
  FUZZ_REQUIRE(!fuzz::Exists(TEMP_FILE_NAME));
  FUZZ_REQUIRE(!game.playerFile.IsOpen());
  if (records.size() <= 999) {
    for (int side = 1; side <= opponent; ++side) {
      char shown[16];
      std::snprintf(shown, sizeof shown, "%3ld  of %3zu", rank[side], records.size());
      FUZZ_REQUIRE(Cells(pc, 19 + side, 48, 11) == shown);
    }
  }
  return 0;
}
