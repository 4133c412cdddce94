#pragma once

// Runs a piece of the program in a child process, so that a test can give it
// its own limits and privileges, kill it, or let it end the program, and then
// look at how it ended and what it wrote to stderr.

#include <functional>
#include <string>

struct ChildOutcome {
  bool exited = false;  // ended through _exit (otherwise by a signal)
  int status = 0;       // exit status, or the signal's number
  std::string errorOutput;
};

// `body` runs in the child; its result is the child's exit status.
ChildOutcome RunInChild(const std::function<int()>& body);

// Limits the size of the files the child writes to `bytes`. The signal sent
// when a write would pass the limit keeps the disposition the code under test
// gives it: the child learns nothing from the test about how to survive it.
void LimitFileSize(long bytes);

// When running as root, becomes the unprivileged user "nobody", so that file
// permissions apply; returns false when that is not possible.
bool DropPrivileges();
constexpr unsigned NOBODY_ID = 65534;
