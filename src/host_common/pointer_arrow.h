#pragma once

#include <array>

// The mouse arrow that hosts draw over the picture, never into it: "X"
// outline, "." fill, blank transparent, hot spot at the top left. It is as
// tall, in the picture's pixels, as on a 400-line screen.
constexpr int POINTER_REFERENCE_HEIGHT = 400;
constexpr int ARROW_WIDTH = 11;
constexpr std::array<const char*, 17> ARROW{
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   ",
};
