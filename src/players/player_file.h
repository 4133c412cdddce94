#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Game;

constexpr int PLAYER_RECORD_SIZE = 18;
constexpr int PLAYER_NAME_WIDTH = 10;
constexpr int MAX_PLAYERS = 999;
// Ranks are 16-bit numbers: a longer file cannot be ranked, and is refused.
constexpr long MAX_RANKED_RECORDS = 32767;
// The scratch copy of an earlier, single-window rewrite; one left behind is
// removed under the data folder's lock.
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

// Opens the player file (created empty when missing) and sets playerCount;
// a file of more than MAX_RANKED_RECORDS records is refused with a FileError.
void OpenPlayerFile(Game& game);
PlayerRecord ReadPlayer(Game& game, long n);
// Calls `visit` with each record of the open player file and its number, in
// order, reading a block of records at a time.
void ForEachPlayer(Game& game, const std::function<void(long, const PlayerRecord&)>& visit);
// Writes record n and forces it to the disk: an added player is kept once
// the scoresheet shows it.
void WritePlayer(Game& game, long n, const PlayerRecord& record);
void ClosePlayerFile(Game& game);
// Whether another running Ballista changed the player file since it was
// opened here: replaced it, or added to it.
bool PlayerFileChanged(Game& game);
// Closes the player file and replaces it with `records`, in that order, in
// one atomic step; it stays closed. Like every rewrite, it is made under the
// data folder's lock by its caller, and removes an old scratch copy.
void ReplacePlayerFile(Game& game, const std::vector<PlayerRecord>& records);
// Replaces the player file with the listed records of it, in that order,
// streamed from the open file; it stays closed.
void RewritePlayerFile(Game& game, const std::vector<long>& order);
// Removes what a rewrite of an earlier version left behind under its single
// scratch name: a file only, never a folder. Call under the data folder's lock.
void RemoveOldScratchCopy();
