#pragma once

#include <string>

struct Game;

// The scoresheet's drawing, apart from its flow of keys.
constexpr int LIST_FIRST_ROW = 11;
constexpr int LIST_LAST_ROW = 18;

// Background, title, list box, help hint and column headings.
void DrawScoresheetFrame(Game& game);
// The legend of the empty scoresheet: Ins and Esc only.
void DrawEmptyScoresheetLegend(Game& game);
// The eight list rows from topRecord, the bar on cursorRow.
void DrawListRows(Game& game, long topRecord, int cursorRow);
// The mark on the completing row and the processing box.
void ShowChoiceComplete(Game& game, int cursorRow);
// The refusal of a 1000th player; waits for any key.
void ShowListFull(Game& game);
// The delete question, after its beep and a short hold.
void AskDelete(Game& game, const std::string& nameField);
