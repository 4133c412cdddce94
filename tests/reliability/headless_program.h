#pragma once

#include "headless/headless_host.h"

// Runs the whole program on `host` (start-up, then the main loop) until it
// ends, through the same RunProgram as the entry point: a file failure is reported on
// stderr as "Ballista: <file>: <reason>" and ends it with status 1. A script
// that runs out ends it with status 99.
int RunHeadlessProgram(HeadlessHost& host);
