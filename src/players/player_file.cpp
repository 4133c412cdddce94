/*
 * Keeps the player file as a row of fixed 18-byte records and converts them to and from
 * PlayerRecord. Single records are read and written in place, while deletions and re-ranking
 * replace the whole file. OpenPlayerFile sets the file name and playerCount that the other
 * functions and their callers depend on, so it has to run first, and again after any replacement.
 */
#include "players/player_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"

namespace {

// Low byte first, whatever the byte order of the machine: 300 is stored as 2C 01.
void PutInt16(std::uint8_t* bytes, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt16(const std::uint8_t* bytes) {
  // The bytes are joined as an int, and the narrowing brings the sign back: FF FF is 65535 and
  // becomes -1.
  return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

std::string PlayerRecord::TrimmedName() const {
  std::string text(name.begin(), name.end());
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool PlayerRecord::HasTrimmedName(const std::string& text) const {
  // A trimmed name is at most 10 characters long and never ends in a space, so such a text cannot
  // match. An empty text matches a name field of blanks only.
  if (text.size() > name.size() || (!text.empty() && text.back() == ' ')) return false;
  if (!std::equal(text.begin(), text.end(), name.begin())) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(text.size()), name.end(),
                     [](char c) { return c == ' '; });
}

void PlayerRecord::SetName(const std::string& text) {
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < text.size(); ++i) name[i] = text[i];
}

void PlayerRecord::ToBytes(std::uint8_t* bytes) const {
  for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
  // The name takes bytes 0 to 9 and the counters follow at two bytes each, ending at byte 17.
  // FromBytes must use the same offsets.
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
  // Closing first lets a caller reopen a file that is still open.
  game.playerFile.Close();
  state.playerFileName = state.titleText + ".Dat";
  game.playerFile.Open(state.playerFileName, PLAYER_RECORD_SIZE);
  state.playerCount = static_cast<long>(game.playerFile.RecordCount());
}

PlayerRecord ReadPlayer(Game& game, long n) {
  return PlayerRecord::FromBytes(game.playerFile.Get(n));
}

std::vector<PlayerRecord> ReadAllPlayers(Game& game) {
  const std::vector<std::uint8_t> bytes = game.playerFile.GetAll();
  std::vector<PlayerRecord> records;
  records.reserve(bytes.size() / PLAYER_RECORD_SIZE);
  for (std::size_t at = 0; at < bytes.size(); at += PLAYER_RECORD_SIZE) {
    records.push_back(PlayerRecord::FromBytes(bytes.data() + at));
  }
  return records;
}

void WritePlayer(Game& game, long n, const PlayerRecord& record) {
  game.playerFile.Put(n, record.ToBytes());
  // Put alone does not give the promise of the header; the sync makes the record last.
  game.playerFile.Sync();
}

void ClosePlayerFile(Game& game) {
  game.playerFile.Close();
}

// Records travel as their bytes, so a rewrite never reformats a name or a
// counter; the whole new file is written at once.
void ReplacePlayerFile(Game& game, const std::vector<PlayerRecord>& records) {
  // Sized for all the records beforehand, because the pointer below steps through the buffer and a
  // reallocation would leave it dangling.
  std::string bytes(records.size() * PLAYER_RECORD_SIZE, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (const PlayerRecord& record : records) {
    record.ToBytes(at);
    at += PLAYER_RECORD_SIZE;
  }
  // The file is closed before it is replaced on disk, so ReadPlayer and the like need
  // OpenPlayerFile again afterwards.
  game.playerFile.Close();
  ReplaceFile(game.state.playerFileName, bytes, TEMP_FILE_NAME);
}

void RewritePlayerFile(Game& game, const std::vector<long>& order) {
  // All records are read up front, since the replacement closes the file they come from.
  const std::vector<PlayerRecord> records = ReadAllPlayers(game);
  std::vector<PlayerRecord> listed;
  listed.reserve(order.size());
  // Record numbers start at 1 and the vector at 0: the order 1, 3, 4 picks elements 0, 2 and 3.
  // Each number must lie between 1 and the record count.
  for (const long n : order) listed.push_back(records[static_cast<std::size_t>(n - 1)]);
  ReplacePlayerFile(game, listed);
}
