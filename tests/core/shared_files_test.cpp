#include "core/shared_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "program/start_up.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

// Records what the screen said whenever the waiting program let the host in.
class WatchingHost : public HeadlessHost {
 public:
  Pc* pc = nullptr;
  bool noticeSeen = false;
  void Poll() override {
    std::string row;
    for (int column = 1; column <= 80; ++column) {
      row += static_cast<char>(pc->text.Cell(0, 22, column).character);
    }
    if (row.find("Waiting for another Ballista window") != std::string::npos) noticeSeen = true;
  }
};

struct Table {
  WatchingHost host;
  Pc pc{host};
  Game game{pc};
  Table() {
    host.pc = &pc;
    SetStartUpValues(game.state);
  }
};

int HoldLock() {
  const int fd = open("Ballista.lock", O_RDWR | O_CREAT, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX), 0);
  return fd;
}

// Another window's change in progress is waited for, visibly, and the
// leftovers of ended processes are cleared once the lock is had.
TEST(SharedFileChange, WaitsVisiblyThenClearsLeftovers) {
  TempDirectory directory;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string leftover = "Ballista.Dat." + std::to_string(ended) + "-0.tmp";
  WriteFileBytes(leftover, "half a copy");
  const int other = HoldLock();
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    close(other);
  });
  Table table;
  { const SharedFileChange change(table.game, "Ballista.Dat"); }
  release.join();
  EXPECT_TRUE(table.host.noticeSeen);
  EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A lock held past the patience ends in a report naming the file to be
// changed, with nothing changed.
TEST(SharedFileChange, GivesUpAfterAFewSecondsWithAClearReport) {
  TempDirectory directory;
  const int other = HoldLock();
  Table table;
  const auto start = std::chrono::steady_clock::now();
  try {
    const SharedFileChange change(table.game, "Ballista.CFG");
    ADD_FAILURE() << "the lock was had while another held it";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, "Ballista.CFG");
    EXPECT_EQ(error.reason,
              "another running Ballista has held Ballista.lock for 5 seconds; nothing was changed");
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, LOCK_PATIENCE_SECONDS);
  EXPECT_LT(waited, LOCK_PATIENCE_SECONDS + 5);
  close(other);
}

}  // namespace
