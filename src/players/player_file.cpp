#include "players/player_file.h"

#include <cstdio>
#include <utility>

#include "core/game.h"

namespace {

void PutInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

std::string PlayerRecord::TrimmedName() const {
  std::string text(name.begin(), name.end());
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

void PlayerRecord::SetName(const std::string& text) {
  name.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < text.size(); ++i) name[i] = text[i];
}

std::vector<std::uint8_t> PlayerRecord::ToBytes() const {
  std::vector<std::uint8_t> bytes(PLAYER_RECORD_SIZE, 0);
  for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
  PutInt16(bytes, 10, setsPlayed);
  PutInt16(bytes, 12, setsWon);
  PutInt16(bytes, 14, averageRating);
  PutInt16(bytes, 16, highestRating);
  return bytes;
}

PlayerRecord PlayerRecord::FromBytes(const std::vector<std::uint8_t>& bytes) {
  PlayerRecord record;
  for (std::size_t i = 0; i < record.name.size(); ++i) {
    record.name[i] = static_cast<char>(bytes[i]);
  }
  record.setsPlayed = GetInt16(bytes, 10);
  record.setsWon = GetInt16(bytes, 12);
  record.averageRating = GetInt16(bytes, 14);
  record.highestRating = GetInt16(bytes, 16);
  return record;
}

void OpenPlayerFile(Game& game) {
  GameState& state = game.state;
  game.playerFile.Close();
  state.playerFileName = state.titleText + ".Dat";
  game.playerFile.Open(state.playerFileName, PLAYER_RECORD_SIZE);
  state.playerCount = static_cast<long>(game.playerFile.RecordCount());
}

PlayerRecord ReadPlayer(Game& game, long n) {
  return PlayerRecord::FromBytes(game.playerFile.Get(n));
}

void WritePlayer(Game& game, long n, const PlayerRecord& record) {
  game.playerFile.Put(n, record.ToBytes());
}

void ClosePlayerFile(Game& game) {
  game.playerFile.Close();
}

// The copy is written to "Temp.Dat", emptied first so that a longer leftover
// from an interrupted rewrite carries nothing over, and forced to the disk.
// The player file is then closed and the open copy takes its place in
// game.playerFile, where ReadCopiedPlayer finds it.
// A copy that could not be written whole is removed; the player file stays as it was.
void BeginRewrite(Game& game, const std::vector<long>& order) {
  RecordFile copy;
  copy.Open(TEMP_FILE_NAME, PLAYER_RECORD_SIZE, true);
  try {
    long k = 0;
    for (const long n : order) copy.Put(++k, game.playerFile.Get(n));
    copy.Sync();
  } catch (const FileError&) {
    copy.Close();
    std::remove(TEMP_FILE_NAME);
    throw;
  }
  game.playerFile.Close();
  game.playerFile = std::move(copy);
}

PlayerRecord ReadCopiedPlayer(Game& game, long k) {
  return PlayerRecord::FromBytes(game.playerFile.Get(k));
}

// One rename replaces the player file, so that at every moment the file on
// disk is either the complete old scoresheet or the complete new one.
void FinishRewrite(Game& game) {
  game.playerFile.Close();
  RenameFile(TEMP_FILE_NAME, game.state.playerFileName);
}

void RewritePlayerFile(Game& game, const std::vector<long>& order) {
  BeginRewrite(game, order);
  FinishRewrite(game);
}
