#pragma once

struct Game;

// Discards every keystroke waiting in the type-ahead buffer.
void FlushKeyboard(Game& game);
// Waits for a key or, with the mouse in use, a click, and leaves the outcome
// in keyCode, keyText, clickButtons, clickRow and clickColumn.
void WaitForInput(Game& game);
