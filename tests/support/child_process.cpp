/*
 * Forks, runs the function in the child and gathers its stderr through a pipe, then reaps it and
 * reports the exit status or signal. The two helpers change the whole calling process, so they
 * belong inside `body`.
 */
#include "support/child_process.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

ChildOutcome RunInChild(const std::function<int()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {false, -1, "pipe failed"};
  // Output still buffered would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return {false, -1, "fork failed"};
  if (pid == 0) {
    ::close(pipeEnds[0]);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    int status = 100;
    try {
      status = body();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "unexpected exception: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "unexpected exception\n");
    }
    std::fflush(stderr);
    ::_exit(status);
  }
  ::close(pipeEnds[1]);
  ChildOutcome outcome;
  char buffer[4096];
  ssize_t got;
  // Drained before waitpid: a child blocked on a full pipe would never exit.
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
    outcome.errorOutput.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return outcome;
}

void LimitFileSize(long bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool DropPrivileges() {
  if (::geteuid() != 0) return true;
  // Groups go first, since giving up root's user id also gives up the right to change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(NOBODY_ID) == 0 && ::setuid(NOBODY_ID) == 0;
}
