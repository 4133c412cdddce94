/*
 * Turns player records into their 18 bytes and back, and reads, extends and rewrites the file that
 * holds them. OpenPlayerFile comes first, since it sets the file name and playerCount that the
 * other functions use. Record numbers start at 1. A rewrite leaves the file closed and playerCount
 * as it was, so a caller has to open the file again before it reads on.
 */
#include "players/player_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"

namespace {

// Records read at a time by a pass over the file: enough for speed, little
// memory whatever the file's size.
constexpr long RECORDS_PER_BLOCK = 4096;

// The low byte comes first whatever the machine's own order: 300, or 0x012C, is stored as 2C 01,
// and -2 as FE FF, which GetInt16 joins to -2 again.
void PutInt16(std::uint8_t* bytes, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

std::string PlayerRecord::TrimmedName() const {
  std::string text(name.begin(), name.end());
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool PlayerRecord::HasTrimmedName(const std::string& text) const {
  // A trimmed name never ends in a space, so "Bob " matches no record. The length test also keeps
  // the comparison below inside the name field.
  if (text.size() > name.size() || (!text.empty() && text.back() == ' ')) return false;
  if (!std::equal(text.begin(), text.end(), name.begin())) return false;
  // The rest must be blank, or "Bob" would match "Bobby"; an empty text matches an all-blank
  // field.
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(text.size()), name.end(),
                     [](char c) { return c == ' '; });
}

void PlayerRecord::SetName(const std::string& text) {
  // Filling first removes the rest of a longer name, and the zero bytes of a new record, which
  // would not count as blanks.
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < text.size(); ++i) name[i] = text[i];
}

void PlayerRecord::ToBytes(std::uint8_t* bytes) const {
  for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
  PutInt16(bytes + 10, setsPlayed);
  PutInt16(bytes + 12, setsWon);
  PutInt16(bytes + 14, averageRating);
  PutInt16(bytes + 16, highestRating);
}

std::vector<std::uint8_t> PlayerRecord::ToBytes() const {
  std::vector<std::uint8_t> bytes(PLAYER_RECORD_SIZE, 0);
  ToBytes(bytes.data());
  return bytes;
}

PlayerRecord PlayerRecord::FromBytes(const std::uint8_t* bytes) {
  PlayerRecord record;
  for (std::size_t i = 0; i < record.name.size(); ++i) {
    record.name[i] = static_cast<char>(bytes[i]);
  }
  record.setsPlayed = GetInt16(bytes + 10);
  record.setsWon = GetInt16(bytes + 12);
  record.averageRating = GetInt16(bytes + 14);
  record.highestRating = GetInt16(bytes + 16);
  return record;
}

PlayerRecord PlayerRecord::FromBytes(const std::vector<std::uint8_t>& bytes) {
  return FromBytes(bytes.data());
}

void OpenPlayerFile(Game& game) {
  GameState& state = game.state;
  game.playerFile.Close();
  state.playerFileName = state.titleText + ".Dat";
  game.playerFile.Open(state.playerFileName, PLAYER_RECORD_SIZE);
  const std::int64_t count = game.playerFile.RecordCount();
  // The refusal comes before playerCount is set, so it keeps its earlier value when this throws.
  if (count > MAX_RANKED_RECORDS) {
    game.playerFile.Close();
    throw FileError(state.playerFileName,
                    "holds " + std::to_string(count) + " players, more than the " +
                        std::to_string(MAX_RANKED_RECORDS) + " that can be ranked");
  }
  state.playerCount = static_cast<long>(count);
}

PlayerRecord ReadPlayer(Game& game, long n) {
  return PlayerRecord::FromBytes(game.playerFile.Get(n));
}

void ForEachPlayer(Game& game, const std::function<void(long, const PlayerRecord&)>& visit) {
  std::vector<std::uint8_t> block(PLAYER_RECORD_SIZE * RECORDS_PER_BLOCK);
  long n = 1;
  for (;;) {
    const std::size_t got = game.playerFile.GetBlock(n, block);
    if (got == 0) return;
    for (std::size_t at = 0; at < got; at += PLAYER_RECORD_SIZE) {
      // The number runs on across blocks, so it is also where the next read starts: after a full
      // first block n is 4097. A visitor cannot end the pass early.
      visit(n++, PlayerRecord::FromBytes(block.data() + at));
    }
  }
}

// playerCount is left alone here; AppendUnderLock raises it once the record is written.
void WritePlayer(Game& game, long n, const PlayerRecord& record) {
  game.playerFile.Put(n, record.ToBytes());
  game.playerFile.Sync();
}

void ClosePlayerFile(Game& game) {
  game.playerFile.Close();
}

bool PlayerFileChanged(Game& game) {
  // A rewrite puts another file in place, while an added player makes the same file longer, so
  // both tests are needed.
  return game.playerFile.ReplacedOnDisk() ||
         game.playerFile.RecordCount() != game.state.playerCount;
}

// Records travel as their bytes, so a rewrite never reformats a name or a
// counter.
void ReplacePlayerFile(Game& game, const std::vector<PlayerRecord>& records) {
  game.playerFile.Close();
  RemoveOldScratchCopy();
  ReplaceFileWith(game.state.playerFileName, [&records](ScratchWriter& out) {
    std::uint8_t bytes[PLAYER_RECORD_SIZE];
    for (const PlayerRecord& record : records) {
      record.ToBytes(bytes);
      out.Write(bytes, sizeof bytes);
    }
  });
}

void RewritePlayerFile(Game& game, const std::vector<long>& order) {
  RemoveOldScratchCopy();
  // At most MAX_RANKED_RECORDS records: well under a megabyte.
  const std::vector<std::uint8_t> records = game.playerFile.GetAll();
  ReplaceFileWith(game.state.playerFileName, [&records, &order](ScratchWriter& out) {
    for (const long n : order) {
      // Record 3 starts at byte 36. The numbers are not checked, so each must lie between 1 and
      // the count of records; a number left out of the order drops that player, which is how
      // DeletePlayer works.
      out.Write(records.data() + (n - 1) * PLAYER_RECORD_SIZE, PLAYER_RECORD_SIZE);
    }
  });
  game.playerFile.Close();
}

void RemoveOldScratchCopy() {
  struct stat info {};
  // lstat looks at a symbolic link itself and not at its target, so a link to a folder counts as a
  // file here. When nothing has that name, nothing happens.
  if (::lstat(TEMP_FILE_NAME, &info) == 0 && !S_ISDIR(info.st_mode)) DeleteFile(TEMP_FILE_NAME);
}
