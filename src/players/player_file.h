#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Game;

constexpr int PLAYER_RECORD_SIZE = 18;
constexpr int PLAYER_NAME_WIDTH = 10;
constexpr int MAX_PLAYERS = 999;
inline constexpr const char* TEMP_FILE_NAME = "Temp.Dat";

// One record of the player file: a 10-character name filled with spaces and
// four signed 16-bit little-endian counters.
struct PlayerRecord {
  std::array<char, PLAYER_NAME_WIDTH> name{};
  std::int16_t setsPlayed = 0;
  std::int16_t setsWon = 0;
  std::int16_t averageRating = 0;
  std::int16_t highestRating = 0;

  // The name field without its trailing spaces.
  std::string TrimmedName() const;
  // Copies `text` into the name field, cut to 10 characters and filled with spaces.
  void SetName(const std::string& text);
  std::vector<std::uint8_t> ToBytes() const;
  static PlayerRecord FromBytes(const std::vector<std::uint8_t>& bytes);
};

void OpenPlayerFile(Game& game);
PlayerRecord ReadPlayer(Game& game, long n);
void WritePlayer(Game& game, long n, const PlayerRecord& record);
void ClosePlayerFile(Game& game);
// Copies the listed records, in that order, into a new player file that
// replaces the old one atomically; the player file is closed afterwards.
void RewritePlayerFile(Game& game, const std::vector<long>& order);
// The rewrite in its two halves, for the history update, which reads the copy
// before it replaces the player file: BeginRewrite writes "Temp.Dat" (emptied
// first) and leaves it open; ReadCopiedPlayer reads record k of it;
// FinishRewrite closes both files and replaces the player file with the copy.
void BeginRewrite(Game& game, const std::vector<long>& order);
PlayerRecord ReadCopiedPlayer(Game& game, long k);
void FinishRewrite(Game& game);
