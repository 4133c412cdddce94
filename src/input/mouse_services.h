#pragma once

struct Game;

// The six mouse services, in 1-based text cells of the battlefield screen.
// All but DetectMouse do nothing while mousePresent is 0.
void DetectMouse(Game& game);
void ShowMousePointer(Game& game);
void HideMousePointer(Game& game);
void ReadMouse(Game& game);
void PlaceMousePointer(Game& game, int row, int column);
void ConfineMousePointer(Game& game, int top, int left, int bottom, int right);

// Pixel <-> cell conversions (cellHeight 14 on EGA, 16 on VGA).
int PointerColumn(int x);
int PointerRow(int y, int cellHeight);
