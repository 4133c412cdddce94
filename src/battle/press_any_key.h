#pragma once

struct Game;

// The battlefield's "Press any key..." box on rows top to top + 2, columns 28
// to 51, with the pointer held on its text; waits for a key or a click.
void AwaitAnyKey(Game& game, int top);
