/*
 * Runs the server binary as a child process and watches it from the test. Spawn forks it with its
 * output on a pipe; the constructor hands the reading end to a thread that gathers the log, then
 * polls that log for the port. Running() collects the exit and records it in status_, with pid_ at
 * -1 from then on, and Stop() and Kill() build on that. The mutex guards log_, which the reader
 * thread and the test share.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Starts the server with stdout and stderr on one pipe; returns its process
// id and the pipe's reading end.
std::pair<pid_t, int> Spawn(const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  // Both ends close on exec while the dup2 copies stay open, so the server holds the pipe through
  // stdout and stderr alone.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> all = {BALLISTA_SERVER_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so `all` must not change after this loop.
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  // While the test held this end open, read() would not report the end of the output after the
  // server exits.
  close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

// A death by signal is told as a shell does: SIGKILL, number 9, gives 137.
int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& extraArguments) {
  std::vector<std::string> arguments = {"--bind", "127.0.0.1", "--port", "0"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  std::tie(pid_, logFd_) = Spawn(arguments);
  reader_ = std::thread([this] { ReadLog(); });
  // The address is 127.0.0.1 unless `extraArguments` bind another.
  const std::regex listening(R"(listening on \[[^\]]+\]:(\d+))");
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::smatch match;
  while (Clock::now() < deadline && Running()) {
    const std::string log = Log();
    if (std::regex_search(log, match, listening)) {
      port_ = std::stoi(match[1]);
      return;
    }
    usleep(20000);
  }
  // A throwing constructor runs no destructor, and destroying a joinable thread terminates the
  // program, so the reader and the pipe are ended here.
  Stop();
  reader_.join();
  close(logFd_);
  throw std::runtime_error("the server did not start listening: " + Log());
}

ServerProcess::~ServerProcess() {
  Stop();
  // The pipe ends with the server, and the reader with it.
  if (reader_.joinable()) reader_.join();
  close(logFd_);
}

void ServerProcess::ReadLog() {
  char chunk[4096];
  ssize_t n;
  while ((n = read(logFd_, chunk, sizeof chunk)) > 0) {
    // Taken after read() returns, so Log() does not wait while the server is silent.
    const std::lock_guard lock(mutex_);
    log_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string ServerProcess::Log() {
  const std::lock_guard lock(mutex_);
  return log_;
}

bool ServerProcess::LogShows(const std::string& text, std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  while (Log().find(text) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    usleep(10000);
  }
  return true;
}

bool ServerProcess::Running() {
  if (pid_ < 0) return false;
  int status = 0;
  // waitpid hands over an exit once; clearing pid_ keeps later signals off a reused process id.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = ExitStatus(status);
    pid_ = -1;
    return false;
  }
  return true;
}

long ServerProcess::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

double ServerProcess::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // After the name in parentheses: state, then ten fields, then utime and stime.
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string field;
  for (int i = 0; i < 11; ++i) fields >> field;
  long user = 0;
  long system = 0;
  fields >> user >> system;
  // Ticks to seconds: 150 user and 50 system ticks at 100 a second give 2.0.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int ServerProcess::Stop(std::chrono::seconds wait) {
  if (!Running()) return status_;
  kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + wait;
  while (Clock::now() < deadline) {
    if (!Running()) return status_;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  status_ = -1;
  return status_;
}

void ServerProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  status_ = 128 + SIGKILL;
}

Finished RunServerToEnd(const std::vector<std::string>& arguments) {
  const auto [pid, fd] = Spawn(arguments);
  Finished finished;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      close(fd);
      // status is still -1 here, a value ExitStatus does not give.
      return finished;
    }
    usleep(10000);
  }
  finished.status = ExitStatus(status);
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) finished.output.append(chunk, n);
  close(fd);
  return finished;
}
