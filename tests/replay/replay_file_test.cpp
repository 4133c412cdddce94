/*
 * Tests replay files from the outside: which bytes are refused and with what message, what a
 * checked replay hands on, and how the replay folder behaves when saves pile up, collide or are
 * killed. Damaged files are made by writing a good one with ReplayWriter or ReplayV1Writer,
 * changing its bytes and computing the checksum again, so that the reader gets past the checksum
 * to the fault under test. They are then played through Replay, which gives back the exit status
 * and the error text. The tests use relative paths, so those that touch files make a TempDirectory
 * first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "pc/files.h"
#include "replay/replay_fixture.h"
#include "replay/replay_format.h"
#include "replay/replay_host.h"
#include "replay/replay_store.h"
#include "replay/replay_v1_writer.h"
#include "support/temp_directory.h"

namespace {

using namespace std::string_literals;

// The start time and the names decide the file name a save gets, here
// 2026-12-17_090503_Ann_vs_Bob. The game state "x" passes the format's check but cannot be played,
// which the "bad game state" case relies on; a test that needs a playable file starts from a
// RecordedRun.
ReplayHeader SomeHeader() {
  ReplayHeader header;
  header.programVersion = "Ballista v1.3";
  header.start = {2026, 12, 17, 9, 5, 3};
  header.names[0] = "Ann";
  header.names[1] = "Bob";
  header.gameState = "x";
  return header;
}

// A replay whose events are `events` (then the end), checksum and all.
std::string Crafted(const std::vector<ReplayEvent>& events, std::uint64_t endCall = 0) {
  ReplayWriter writer(SomeHeader());
  for (const ReplayEvent& event : events) writer.Add(event);
  return writer.Finish(ReplayEnd::COMPLETE, endCall);
}

// The same bytes with the checksum made to match again.
std::string Resealed(std::string bytes) {
  // The last 8 bytes are the checksum, taken over everything before them. Whatever stands there is
  // dropped unread, so a caller that has cut the checksum off must first add 8 bytes of filler.
  bytes.resize(bytes.size() - 8);
  Fnv1a hash;
  hash.Add(bytes);
  ByteWriter seal;
  seal.Fixed(hash.Value(), 8);
  return bytes + seal.Bytes();
}

ReplayEvent Input(std::uint64_t call, HostInput input) {
  ReplayEvent event;
  event.call = call;
  event.input = input;
  return event;
}

// A file in either version, as written from `events` (then the end).
std::string Crafted(int version, const std::vector<ReplayEvent>& events,
                    std::uint64_t endCall = 0) {
  if (version == 2) return Crafted(events, endCall);
  ReplayV1Writer writer(SomeHeader());
  for (const ReplayEvent& event : events) writer.Add(event);
  return writer.Finish(ReplayEnd::COMPLETE, endCall);
}

// The events of `file` (of either version) with `record` put in before its end record.
std::string WithBeforeEnd(const std::string& file, const std::string& record) {
  std::string bytes = file;
  // Counts back over the 8 checksum bytes and an end record of 3 bytes. That holds for files made
  // with the default endCall of 0, as every caller's are; a longer end record would be split by
  // the insertion.
  return Resealed(bytes.insert(bytes.size() - 8 - 3, record));
}

// Plays the bytes from a file and expects exit status 1 and an error that names the file and holds
// the reason. Only a part of the message is looked for, so the reason may be any piece of it.
void ExpectRefused(const std::string& name, const std::string& bytes, const std::string& reason) {
  const std::string path = name + ".replay";
  ReplaceFile(path, bytes);
  const ReplayedRun replay = Replay(path);
  EXPECT_EQ(replay.status, 1) << name;
  EXPECT_NE(replay.err.find("ballista: " + path + ": "), std::string::npos) << replay.err;
  EXPECT_NE(replay.err.find(reason), std::string::npos) << name << ": " << replay.err;
}

TEST(ReplayFile, HostileFilesAreRefusedNamingTheFileAndTheReason) {
  TempDirectory directory;
  // A short real set between two people, left after three shots, gives a file with a playable game
  // state. PlaySet returns the path of the new file, so the bytes are read back from it.
  RecordedRun run(false, 9);
  run.player.quitAfterShots = 3;
  const std::string recorded = [&] {
    std::ifstream in(run.PlaySet(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  for (const int version : {1, 2}) {
    SCOPED_TRACE("version " + std::to_string(version));
    // The recording is written again as version 1, so that both readers meet the same damage.
    const std::string good = version == 1 ? InVersion1(recorded) : recorded;
    ASSERT_EQ(ReplayReader(good).Header().formatVersion, version);
    std::string newer = good;
    // The byte after the magic is the format version. The checksum is left as it was, so the
    // version has to be judged before the checksum for this message to appear.
    newer[REPLAY_MAGIC.size()] = 7;
    const std::string none = Crafted(version, {});
    // "truncated" and "tail added" keep a checksum that no longer fits and are refused as damaged.
    // The cases built with WithBeforeEnd, Crafted or Resealed have a matching one, so their
    // records are read: 3e is kind 62 and 7f is kind 127. "no end" cuts 11 bytes, the end record
    // and the checksum, and adds 8 digits that Resealed takes off again. In "time alone" the time
    // record 22 05 is followed by 30, a shot, where an input has to come.
    const struct {
      const char* name;
      std::string bytes;
      const char* reason;
    } cases[] = {
        {"empty", "", "is not a Ballista replay"},
        {"text", "hello, world\n", "is not a Ballista replay"},
        {"newer", newer, "replay format version 7, newer than this program reads"},
        {"truncated", good.substr(0, good.size() / 2), "is damaged"},
        {"header only", good.substr(0, REPLAY_MAGIC.size() + 2), "is cut off"},
        {"tail added", good + "more", "is damaged"},
        {"unknown event", WithBeforeEnd(none, "\x3e"), "event of unknown kind 62"},
        // Version 2's long run.
        {"unknown in version 1", WithBeforeEnd(none, "\x7f"),
         version == 1 ? "event of unknown kind 127" : "a run with no key or button before it"},
        {"unknown button", Crafted(version, {Input(1, {HostInput::Kind::PRESS, 8})}),
         "unknown mouse button 8"},
        {"endless",
         Crafted(version, {Input(MAX_REPLAY_CALLS + 1, {HostInput::Kind::CHARACTER, 'a'})}),
         "runs longer than a set can be kept"},
        {"bad game state", none, "of the game state"},
        {"no end", Resealed(none.substr(0, none.size() - 11) + "12345678"), "is cut off"},
        {"time alone", WithBeforeEnd(none, "\x22\x05\x30"), "a time with no input after it"},
    };
    for (const auto& c : cases) ExpectRefused(c.name, c.bytes, c.reason);
  }
  // What only the second version writes: inputs named by their place among
  // the recent ones, steps guessed, runs.
  const std::string none = Crafted({});
  // These are the bases for the cases below. Each leaves the reader in a different state when the
  // added record comes: one key seen at step 5, one key at step 0, a move as the last input.
  const std::string key = Crafted({Input(5, HostInput::Character('a'))});
  const std::string keyAtOnce = Crafted({Input(0, HostInput::Character('a'))});
  const std::string move = Crafted({Input(5, HostInput::Move(3, 4))});
  // The keys lie 5,000,000 steps apart. The file is within the limit as it stands, but a long run
  // that goes on at this pace is not.
  const std::string farKeys = Crafted(
      {Input(10'000'000, HostInput::Character('a')), Input(15'000'000, HostInput::Character('a'))});
  // Strings that hold a zero byte carry the s suffix, since a plain literal would be cut at the
  // first zero when it becomes a std::string. After one key only place 0 is filled, so 91, which
  // names place 1, is refused; with no input at all even 87, which names place 0, is. A run
  // repeats the key or button just before it at the same pace, so it is refused after a move,
  // after a shot (30 and 8 bytes of hash) and where that pace is 0 steps.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"place never seen", WithBeforeEnd(key, "\x91"), "names one never seen (place 1)"},
      {"no recent input", WithBeforeEnd(none, "\x87"), "names one never seen (place 0)"},
      {"unknown kind", WithBeforeEnd(none, "\xf7\x05"), "input of unknown kind 5"},
      {"unknown button", WithBeforeEnd(none, "\xf7\x04\x03"), "unknown mouse button 3"},
      {"before the one before", WithBeforeEnd(none, "\xf0\x00\x61"s),
       "an input before the one before it"},
      {"off the screen", WithBeforeEnd(none, "\xff\x02\x01\x01\x00"s),
       "moves the pointer off the screen (-1, 0)"},
      {"far off the screen", WithBeforeEnd(none, "\xff\x02\x01\x80\x80\x01\x00"s),
       "the pointer's x is out of range"},
      {"run first", WithBeforeEnd(none, "\x40"), "a run with no key or button before it"},
      {"run of moves", WithBeforeEnd(move, "\x40"), "a run with no key or button before it"},
      {"run after a shot", WithBeforeEnd(key, "\x30\0\0\0\0\0\0\0\0\x40"s),
       "a run with no key or button before it"},
      {"run at one step", WithBeforeEnd(keyAtOnce, "\x40"), "a run of inputs at one step"},
      {"timed run", WithBeforeEnd(key, "\x22\x05\x40"), "a time with no input after it"},
      {"endless run", WithBeforeEnd(farKeys, "\x7f\x00"s), "runs longer than a set can be kept"},
      {"run beyond any set", WithBeforeEnd(key, "\x7f\xff\xff\xff\xff\x0f"),
       "a run's length is out of range"},
  };
  // These go through version 2 only, since the bases come from the Crafted that uses ReplayWriter.
  for (const auto& c : cases) ExpectRefused(c.name, c.bytes, c.reason);
  // A shot recorded before the inputs that fire it: the set waits for input
  // that the recording holds back, and is stopped where the recording ends.
  {
    ReplayReader reader(recorded);
    ReplayWriter writer(reader.Header());
    ReplayEvent shot;
    shot.kind = ReplayEvent::Kind::SHOT;
    writer.Add(shot);
    ReplayEvent event;
    while (reader.Next(event) && event.kind != ReplayEvent::Kind::END) writer.Add(event);
    // The loop stops on the end record without adding it, so event still holds how and at which
    // step the recording ended.
    ReplaceFile("early.replay", writer.Finish(event.end, event.call));
    const ReplayedRun replay = Replay("early.replay");
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.err.find("past the end of its recording"), std::string::npos) << replay.err;
  }
  // A set whose inputs run out while it still waits is refused, not waited on.
  {
    ReplayReader reader(recorded);
    ReplayWriter writer(reader.Header());
    ReplayEvent event;
    int inputs = 0;
    // Next runs before the count is tested, so one more event is read after the fifth input. It is
    // not written, but its call is what Finish gets below.
    while (reader.Next(event) && inputs < 5) {
      if (event.kind == ReplayEvent::Kind::INPUT) ++inputs;
      writer.Add(event);
    }
    ReplaceFile("short.replay", writer.Finish(ReplayEnd::COMPLETE, event.call));
    const ReplayedRun replay = Replay("short.replay");
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.err.find("the recording holds no more"), std::string::npos) << replay.err;
  }
}

TEST(ReplayFile, LargerThan16MiBIsRefusedUnread) {
  TempDirectory directory;
  {
    std::ofstream big("big.replay", std::ios::binary);
    big << REPLAY_MAGIC;
  }
  // Stretches the file to one byte over the limit. It still begins with the right magic, so its
  // size is what has to turn it away.
  std::filesystem::resize_file("big.replay", MAX_REPLAY_BYTES + 1);
  const ReplayedRun replay = Replay("big.replay");
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.err.find("big.replay: is larger than 16 MiB"), std::string::npos) << replay.err;
  const ReplayedRun missing = Replay("missing.replay");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("missing.replay: cannot be opened"), std::string::npos);
}

// The check reads every event once and hands on what playing needs: a
// reader from the checked replay starts at the first event, without reading
// the header again, and reads what a reader from the bytes reads.
TEST(ReplayFile, ACheckedReplayIsReadOnFromItsFirstEvent) {
  static_assert(!std::is_constructible_v<ReplayHost, Host&, std::string_view>,
                "a replay host plays only a replay that passed the check");
  ReplayHeader header = SomeHeader();
  header.gameState = std::string(3000, 's');
  // The typed-ahead keys are strings of one or two characters. The brace list keeps the zero byte
  // in front of H, where a literal would end at once.
  header.typedAhead = {"a", std::string{'\0', 'H'}};
  ReplayEvent clock;
  clock.kind = ReplayEvent::Kind::LOCAL_TIME;
  clock.clock = {2027, 1, 2, 3, 4, 5};
  // The fields are kind, code, x and y, so this is a move to (100, 50). The press that follows
  // shares step 4 with it.
  ReplayEvent move = Input(4, {HostInput::Kind::MOVE, 0, 100, 50});
  move.timed = true;
  move.millis = 1500;
  ReplayEvent shot;
  shot.kind = ReplayEvent::Kind::SHOT;
  shot.hash = 0x0123456789abcdefULL;
  ReplayEvent ranks;
  ranks.kind = ReplayEvent::Kind::RANKS;
  ranks.ranks = {3, 1, 7};
  ReplayEvent midnight;
  midnight.kind = ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT;
  midnight.sinceMidnightMs = 43'200'000;
  // The list mixes inputs with every other kind of record, so the comparison at the end covers
  // each of them and not only keys.
  ReplayWriter writer(header);
  for (const ReplayEvent& event :
       {Input(1, {HostInput::Kind::CHARACTER, 'a'}), clock, move,
        Input(4, {HostInput::Kind::PRESS, 1}), shot, Input(9, {HostInput::Kind::EXTENDED, 72}),
        ranks, midnight, Input(300, {HostInput::Kind::RELEASE, 1})}) {
    writer.Add(event);
  }
  const std::string bytes = writer.Finish(ReplayEnd::QUIT, 420);

  const CheckedReplay checked = CheckReplay(bytes);
  // The checked replay points into the caller's bytes and holds no copy of them, so the string
  // must outlive it and every reader made from it.
  EXPECT_EQ(checked.Bytes().data(), bytes.data());
  EXPECT_EQ(checked.Bytes().size(), bytes.size());
  EXPECT_EQ(checked.LastStep(), 420u);
  EXPECT_EQ(checked.Header().gameState, header.gameState);
  // Written again from what the reader reads, the file comes out the same.
  ReplayReader reader(checked);
  // Comparing whole files covers every field the format stores, without listing them here.
  ReplayWriter again(reader.Header());
  ReplayEvent event;
  std::string rewritten;
  while (reader.Next(event)) {
    if (event.kind == ReplayEvent::Kind::END) {
      EXPECT_EQ(event.end, ReplayEnd::QUIT);
      rewritten = again.Finish(event.end, event.call);
    } else {
      again.Add(event);
    }
  }
  EXPECT_EQ(rewritten, bytes);
}

// Fills the folder to its limit, then saves two more replays and expects the two oldest to go. A
// file that is no replay is neither counted nor removed.
TEST(ReplayFile, TheNewest200AreKept) {
  TempDirectory directory;
  std::filesystem::create_directory(REPLAY_FOLDER);
  for (int day = 1; day <= 200; ++day) {
    ReplayHeader header = SomeHeader();
    // Spreads the 200 files over distinct dates, 28 to a year: day 1 gives 2000-12-02, day 28
    // gives 2001-12-01 and day 200 gives 2007-12-05. All are older than the 2026 replays saved
    // below.
    header.start.year = 2000 + day / 28;
    header.start.day = 1 + day % 28;
    // The content is no replay, so clearing the folder must not depend on reading the files.
    std::ofstream(ReplayFileName(header)) << "old";
  }
  std::ofstream("replays/notes.txt") << "not a replay";
  const std::string oldest = "replays/2000-12-02_090503_Ann_vs_Bob.replay";
  ASSERT_TRUE(std::filesystem::exists(oldest));
  const std::string saved = SaveReplay(Crafted({}));
  EXPECT_EQ(saved, "replays/2026-12-17_090503_Ann_vs_Bob.replay");
  // Two sets started in the same second are both kept.
  EXPECT_EQ(SaveReplay(Crafted({})), "replays/2026-12-17_090503_Ann_vs_Bob-2.replay");
  int replays = 0;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER)) {
    replays += entry.path().extension() == ".replay";
  }
  // 200 old files and 2 new ones make 202, so 2000-12-02 and 2000-12-03 go and 2000-12-04 is the
  // oldest left.
  EXPECT_EQ(replays, 200);
  EXPECT_FALSE(std::filesystem::exists(oldest));
  EXPECT_FALSE(std::filesystem::exists("replays/2000-12-03_090503_Ann_vs_Bob.replay"));
  EXPECT_TRUE(std::filesystem::exists("replays/2000-12-04_090503_Ann_vs_Bob.replay"));
  EXPECT_TRUE(std::filesystem::exists("replays/notes.txt"));
}

// Games saving in one folder at the same moment (two windows, or an
// online set's two sides ending together) would choose the same free name.
TEST(ReplayFile, GamesSavingAtOnceInOneFolderKeepEveryReplay) {
  // The replay folder does not exist yet, so the savers also meet while it is being made.
  TempDirectory directory;
  constexpr int SAVERS = 8;
  std::atomic<int> ready = 0;
  std::vector<std::string> names(SAVERS);
  std::vector<std::thread> savers;
  for (int i = 0; i < SAVERS; ++i) {
    savers.emplace_back([&, i] {
      // Each thread waits until all eight have started, so that the saves overlap; without this
      // the first could be done before the last begins. Every thread writes its own element of
      // names, so no lock is needed.
      ++ready;
      while (ready < SAVERS) std::this_thread::yield();
      names[i] = SaveReplay(Crafted({}));
    });
  }
  for (std::thread& saver : savers) saver.join();
  // A set drops duplicates, so it is as large as the list only if no name was given out twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
      << "two saves took one name";
  int replays = 0;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER)) {
    replays += entry.path().extension() == ".replay";
  }
  // Eight files on disk show that no save replaced another's, which the returned names alone would
  // not.
  EXPECT_EQ(replays, SAVERS);
}

// With the error code a folder that does not exist yet reads as empty and gives false; without it
// the iterator would throw while the child has still to create it.
bool HoldsAReplay() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, error)) {
    if (entry.path().extension() == ".replay") return true;
  }
  return false;
}

// Killed at any moment of a save, the folder holds whole replays only.
TEST(ReplayFile, ASaveKilledHalfwayLeavesNoHalfFile) {
  TempDirectory directory;
  RecordedRun run(false, 3);
  run.player.quitAfterShots = 2;
  const std::string path = run.PlaySet();
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Removes the recorded file, so that whatever the check finds later was written by a child.
  std::filesystem::remove_all(REPLAY_FOLDER);
  for (int attempt = 0; attempt < 20; ++attempt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never returns into the test program.
      try {
        for (;;) SaveReplay(bytes);
      } catch (...) {
        // _exit skips destructors and exit handlers; a normal exit path could let the child remove
        // the temporary directory that the parent still uses.
        _exit(1);
      }
    }
    // The first run is let finish one save, so that whole files are there to
    // be checked; the others are stopped wherever they are.
    for (int wait = 0; attempt == 0 && wait < 5000 && !HoldsAReplay(); ++wait) usleep(1000);
    // The delay grows from 1 ms at attempt 0 to 14.3 ms at attempt 19, so the kills land at
    // different points of a save.
    usleep(static_cast<useconds_t>(1000 + attempt * 700));
    kill(child, SIGKILL);
    // Waits until the child is gone, so that it writes nothing more once the next attempt or the
    // check begins.
    waitpid(child, nullptr, 0);
  }
  int whole = 0;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER)) {
    // A stopped save may leave a file under another name; only what bears the .replay extension
    // has to be whole.
    if (entry.path().extension() != ".replay") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(kept, bytes) << entry.path();
    ++whole;
  }
  // Without at least one file the comparison above would pass having checked nothing.
  EXPECT_GT(whole, 0);
  // The children save the same set over and over, so the limit on kept replays has to hold across
  // kills too.
  EXPECT_LE(whole, KEPT_REPLAYS);
}

}  // namespace
