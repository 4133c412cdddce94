/*
 * Adapts RunProgram for tests: reported messages go to stderr, and a ScriptExhausted exception
 * becomes an exit status.
 */
#include "reliability/headless_program.h"

#include <cstdio>

#include "program/run_program.h"

int RunHeadlessProgram(HeadlessHost& host) {
  try {
    return RunProgram(
        host, [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
  } catch (const ScriptExhausted& error) {
    std::fprintf(stderr, "script exhausted: %s\n", error.what());
    return 99;
  }
}
