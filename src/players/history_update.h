#pragma once

#include <vector>

struct Game;
struct PlayerRecord;

// After a complete set: adds the set to each human player's record, re-ranks
// the player file by ranking score and shows the players' new ranks.
void UpdateHistories(Game& game);

// Adds one set with the given rating to a record's counters.
void AddSetToRecord(PlayerRecord& record, int setRating, bool wonSet);
// The ranking score of a record, rounded once to single precision.
float RankingScore(const PlayerRecord& record);
// Sorts score[1..N] from the highest to the lowest by a shell sort, moving
// tag[] along; element 0 of both is unused. Equal scores are never exchanged
// with each other. Tags are record numbers, below 2^31.
void SortByScore(std::vector<float>& score, std::vector<long>& tag);
