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
  // Whether the trimmed name is `text`, without building it.
  bool HasTrimmedName(const std::string& text) const;
  // Copies `text` into the name field, cut to 10 characters and filled with spaces.
  void SetName(const std::string& text);
  std::vector<std::uint8_t> ToBytes() const;
  // Writes the 18 bytes of the record to `bytes`.
  void ToBytes(std::uint8_t* bytes) const;
  static PlayerRecord FromBytes(const std::vector<std::uint8_t>& bytes);
  // Reads a record from 18 bytes at `bytes`.
  static PlayerRecord FromBytes(const std::uint8_t* bytes);
};

void OpenPlayerFile(Game& game);
PlayerRecord ReadPlayer(Game& game, long n);
// Every record of the open player file, read in one pass.
std::vector<PlayerRecord> ReadAllPlayers(Game& game);
// Writes record n and forces it to the disk: an added player is kept once
// the scoresheet shows it.
void WritePlayer(Game& game, long n, const PlayerRecord& record);
void ClosePlayerFile(Game& game);
// Closes the player file and replaces it with `records`, in that order, in
// one atomic step through "Temp.Dat"; it stays closed.
void ReplacePlayerFile(Game& game, const std::vector<PlayerRecord>& records);
// Replaces the player file with the listed records of it, in that order.
void RewritePlayerFile(Game& game, const std::vector<long>& order);
