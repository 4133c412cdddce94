// Two hundred sets in a row through the whole program (configuration screen,
// scoresheet, battlefield, history update), every key an Enter: the program
// must not fail, lose a set from the player file, or keep growing in memory.
// Run under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
// by scripts/reliability.sh.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/player_file.h"
#include "program/main_loop.h"
#include "program/start_up.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

#if defined(__SANITIZE_ADDRESS__)
#define BALLISTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BALLISTA_ASAN 1
#endif
#endif
#ifdef BALLISTA_ASAN
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr int SETS = 200;
constexpr int SETTLED_SETS = 20;
constexpr long ALLOWED_HEAP_GROWTH_KIB = 64;
constexpr long ALLOWED_RESIDENT_GROWTH_KIB = 1024;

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

// The program's live heap. Under AddressSanitizer the resident size also
// holds the checker's quarantine of freed blocks, which fills over hundreds
// of sets; its allocator counts the blocks still in use.
long HeapKiB() {
#ifdef BALLISTA_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

// Answers every wait with Enter and notes the memory when sets begin.
class EnterHost : public HeadlessHost {
 public:
  void Watch(const GameState& state) { state_ = &state; }
  void Idle(double maxSeconds) override {
    if (state_->setNumber == SETTLED_SETS + 1 && settledResidentKiB == 0) {
      settledResidentKiB = ResidentKiB();
      settledHeapKiB = HeapKiB();
    }
    if (state_->setNumber == SETS + 1) {
      finalResidentKiB = ResidentKiB();
      finalHeapKiB = HeapKiB();
      throw SoakDone{};
    }
    if (ScriptEmpty()) Key('\r');
    HeadlessHost::Idle(maxSeconds);
  }

  long settledResidentKiB = 0;
  long finalResidentKiB = 0;
  long settledHeapKiB = 0;
  long finalHeapKiB = 0;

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

  ASSERT_GT(host.settledResidentKiB, 0);
  EXPECT_LE(host.finalHeapKiB - host.settledHeapKiB, ALLOWED_HEAP_GROWTH_KIB);
#ifndef BALLISTA_ASAN
  EXPECT_LE(host.finalResidentKiB - host.settledResidentKiB, ALLOWED_RESIDENT_GROWTH_KIB);
#endif
  std::printf(
      "after %d sets: heap %ld KiB, resident %ld KiB; after %d sets: heap %ld KiB, "
      "resident %ld KiB\n",
      SETTLED_SETS, host.settledHeapKiB, host.settledResidentKiB, SETS, host.finalHeapKiB,
      host.finalResidentKiB);
}

}  // namespace
