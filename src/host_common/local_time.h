#pragma once

#include <ctime>

// The wall clock as the hosts that run in real time report it: the local
// date and time, and the seconds since local midnight with their fraction.
std::tm LocalTimeNow();
double SecondsSinceLocalMidnight();
