#pragma once

struct Game;

// F1 on the battlefield: the page of the battlefield's keys, mouse spots and
// gamepad buttons, shown in text mode until any key or click, and then the
// battlefield again exactly as it was (screen, palette, mouse pointer).
void ShowBattlefieldHelp(Game& game);
