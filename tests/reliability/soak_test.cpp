// Two hundred sets in a row through the whole program (configuration screen,
// scoresheet, battlefield, history update), every key an Enter: the program
// must not fail, lose a set from the player file, or keep growing in memory.
// Run under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
// by scripts/reliability.sh.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/pc.h"
#include "players/player_file.h"
#include "shell/game.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

// A small quarantine for freed memory: it fills within the first sets, so
// that growth after them means memory the program keeps, not the checker.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=4";
}

namespace {

constexpr int SETS = 200;
constexpr int SETTLED_SETS = 20;
constexpr long ALLOWED_GROWTH_KIB = 1024;

struct SoakDone {};

long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Answers every wait with Enter and notes the memory when sets begin.
class EnterHost : public HeadlessHost {
 public:
  void Watch(const GameState& state) { state_ = &state; }
  void Idle(double maxSeconds) override {
    if (state_->setNumber == SETTLED_SETS + 1 && settledKiB == 0) settledKiB = ResidentKiB();
    if (state_->setNumber == SETS + 1) {
      finalKiB = ResidentKiB();
      throw SoakDone{};
    }
    if (ScriptEmpty()) Key('\r');
    HeadlessHost::Idle(maxSeconds);
  }

  long settledKiB = 0;
  long finalKiB = 0;

 private:
  const GameState* state_ = nullptr;
};

TEST(Soak, TwoHundredSetsAgainstTheComputer) {
  TempDirectory directory;
  WriteFileBytes("Ballista.CFG", "EGA\r\nNO SOUND\r\nVARIABLE\r\n99\r\nSHOW\r\nCOMPUTER\r\n");
  PlayerRecord ann;
  ann.SetName("Ann");
  const auto bytes = ann.ToBytes();
  WriteFileBytes("Ballista.Dat", std::string(bytes.begin(), bytes.end()));

  EnterHost host;
  Pc pc(host);
  Game game(pc);
  host.Watch(game.state);
  StartUp(game);
  game.random.Seed(2026);
  EXPECT_THROW(RunMainLoop(game), SoakDone);

  const std::string file = FileBytes("Ballista.Dat");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(PLAYER_RECORD_SIZE));
  const PlayerRecord after = PlayerRecord::FromBytes({file.begin(), file.end()});
  EXPECT_EQ(after.TrimmedName(), "Ann");
  EXPECT_EQ(after.setsPlayed, SETS);
  EXPECT_LE(after.setsWon, SETS);
  EXPECT_GE(after.highestRating, after.averageRating);

  ASSERT_GT(host.settledKiB, 0);
  EXPECT_LE(host.finalKiB - host.settledKiB, ALLOWED_GROWTH_KIB);
  RecordProperty("resident_kib_after_20_sets", static_cast<int>(host.settledKiB));
  RecordProperty("resident_kib_after_200_sets", static_cast<int>(host.finalKiB));
  std::printf("resident memory after %d sets %ld KiB, after %d sets %ld KiB\n", SETTLED_SETS,
              host.settledKiB, SETS, host.finalKiB);
}

}  // namespace
