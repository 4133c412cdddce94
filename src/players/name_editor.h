#pragma once

#include <string>

struct Game;

// Edits one line of text in a field of `width` cells at (row, column), in
// overwrite or insert mode, until Enter or Esc. The text is left in editText
// (not trimmed) and the ending key, 13 or 27, in editExitKey. Keys are read
// straight from the keyboard: no key click, no lower-casing; a click on a
// spot of the text screen (a legend) counts as its key.
//
// The field starts with `offered` (cut to the width), the cursor after it,
// ready to be accepted with Enter; the first character typed replaces it.
// Up and Down step the character at the cursor through A-Z, a-z, 0-9 and the
// blank, so a gamepad's D-pad can spell a name.
void EditLine(Game& game, int row, int column, int width, int foreground, int background,
              const std::string& offered = "");
