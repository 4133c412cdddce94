/*
 * Holds the two replay formats against each other: the same events written by ReplayV1Writer and
 * ReplayWriter must read back alike, and version 2 must be the smaller. Sequences makes event
 * lists aimed at the places where version 2 depends on what came before, and Events turns a file
 * into lines of text that can be compared. The later tests use real sets: kept version 1 files are
 * set against a fresh recording with the same seed and then played, and ten-round sets are
 * measured against gzip.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pc/files.h"
#include "replay/gzip_size.h"
#include "replay/replay_fixture.h"
#include "replay/replay_format.h"
#include "replay/replay_v1_writer.h"
#include "support/temp_directory.h"

namespace {

// A file that cannot be opened gives an empty string, which the reader or the size checks then
// have to deal with.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts an event into words so that lists compare with == and a failure prints something readable.
// Only what belongs to the kind is shown: the step for inputs and the end, the place for moves,
// the time for timed inputs. A difference in a field left out here goes unseen by Events.
std::string Describe(const ReplayEvent& event) {
  const std::string at = " at " + std::to_string(event.call);
  switch (event.kind) {
    case ReplayEvent::Kind::INPUT: {
      const HostInput& input = event.input;
      std::string text = "input " + std::to_string(static_cast<int>(input.kind)) + " " +
                         std::to_string(input.code) + at;
      if (input.kind == HostInput::Kind::MOVE) {
        text += " to " + std::to_string(input.x) + "," + std::to_string(input.y);
      }
      if (event.timed) text += " after " + std::to_string(event.millis) + " ms";
      return text;
    }
    case ReplayEvent::Kind::LOCAL_TIME:
      return "date " + std::to_string(event.clock.year) + "-" + std::to_string(event.clock.month) +
             "-" + std::to_string(event.clock.day) + " " + std::to_string(event.clock.hour) + ":" +
             std::to_string(event.clock.minute) + ":" + std::to_string(event.clock.second);
    case ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT:
      return "time of day " + std::to_string(event.sinceMidnightMs);
    case ReplayEvent::Kind::SHOT:
      return "shot " + std::to_string(event.hash);
    case ReplayEvent::Kind::RANKS:
      return "ranks " + std::to_string(event.ranks.first) + " " +
             std::to_string(event.ranks.second) + " of " + std::to_string(event.ranks.playerCount);
    case ReplayEvent::Kind::END:
      return "end " + std::to_string(static_cast<int>(event.end)) + at;
  }
  return "?";
}

// Every event a replay holds, as the reader gives them, after its check.
std::vector<std::string> Events(const std::string& bytes) {
  const CheckedReplay checked = CheckReplay(bytes);
  ReplayReader reader(checked);
  std::vector<std::string> events;
  ReplayEvent event;
  while (reader.Next(event)) events.push_back(Describe(event));
  return events;
}

// A negative millis means an input without a time; 0 is a time like any other.
ReplayEvent Input(std::uint64_t call, HostInput input, std::int64_t millis = -1) {
  ReplayEvent event;
  event.call = call;
  event.input = input;
  event.timed = millis >= 0;
  event.millis = millis >= 0 ? static_cast<std::uint64_t>(millis) : 0;
  return event;
}

// Fills the fields of every record kind at once; the kind decides which of them are written and
// described.
ReplayEvent Record(ReplayEvent::Kind kind) {
  ReplayEvent event;
  event.kind = kind;
  event.hash = 0x0123456789abcdefULL;
  event.clock = {2027, 2, 3, 4, 5, 6};
  event.sinceMidnightMs = 3'600'000;
  event.ranks = {2, 5, 9};
  return event;
}

// A run of `count` keys `code`, `steps` apart, from `call` on.
void AddRun(std::vector<ReplayEvent>& events, std::uint64_t& call, int code, int count,
            std::uint64_t steps) {
  // call moves on before each key and is the caller's own variable, so the next run follows where
  // this one ended. From 3, two keys 12 apart come at 15 and 27, and a single key 40 later at 67.
  for (int i = 0; i < count; ++i) {
    call += steps;
    events.push_back(Input(call, HostInput::Extended(code)));
  }
}

// Events in every pattern a version 2 file writes against what came before:
// runs of each length, runs broken, keys at one step, moves replaced in
// their step, more keys than the recent list holds, steps far from the
// guess; and a long random mixture.
std::vector<std::pair<std::string, std::vector<ReplayEvent>>> Sequences() {
  std::vector<std::pair<std::string, std::vector<ReplayEvent>>> sequences;
  {
    std::vector<ReplayEvent> events;
    std::uint64_t call = 3;
    // The counts sit on both sides of 64 and 128, where an encoding of lengths is likeliest to be
    // off by one. The single key 80 after each run keeps it from joining the next.
    for (const int count : {2, 3, 63, 64, 65, 66, 127, 128, 300}) {
      AddRun(events, call, 77, count, 12);
      AddRun(events, call, 80, 1, 40);
    }
    sequences.emplace_back("runs of every length", events);
  }
  {
    std::vector<ReplayEvent> events;
    std::uint64_t call = 0;
    AddRun(events, call, 75, 10, 12);
    // The same key at the same pace, but with a time, which a run has no room for.
    events.push_back(Input(call += 12, HostInput::Extended(75), 900));
    AddRun(events, call, 75, 10, 12);
    events.push_back(Record(ReplayEvent::Kind::SHOT));
    AddRun(events, call, 75, 10, 12);
    // The key stays the same and only the pace changes, from 12 to 13 steps.
    AddRun(events, call, 75, 10, 13);
    // call is not moved on, so this key shares its step with the last one and the pace drops to 0
    // for one input.
    events.push_back(Input(call, HostInput::Extended(75)));
    AddRun(events, call, 75, 10, 13);
    events.push_back(Input(call, HostInput::Move(5, 6)));
    AddRun(events, call, 75, 3, 13);
    events.push_back(Record(ReplayEvent::Kind::LOCAL_TIME));
    AddRun(events, call, 75, 3, 13);
    sequences.emplace_back("runs broken by a time, a shot, a pace, a move, a clock", events);
  }
  {
    std::vector<ReplayEvent> events;
    for (int i = 0; i < 40; ++i) events.push_back(Input(7, HostInput::Character('a')));
    // Eight keys share each step here: i / 8 goes from 0 to 4, so they come at steps 7 to 11.
    for (int i = 0; i < 40; ++i) events.push_back(Input(7 + i / 8, HostInput::Character('b')));
    sequences.emplace_back("keys at one step", events);
  }
  {
    std::vector<ReplayEvent> events;
    // Of these three moves in step 2 only the last, to (0, 0), is kept. The press then stands
    // between, so the move after it is a record of its own.
    events.push_back(Input(2, HostInput::Move(10, 10)));
    events.push_back(Input(2, HostInput::Move(639, 479)));
    events.push_back(Input(2, HostInput::Move(0, 0)));
    events.push_back(Input(2, HostInput::Press(1)));
    events.push_back(Input(2, HostInput::Move(4095, 4095)));
    events.push_back(Input(9, HostInput::Move(100, 90), 5000));
    // Replaces the place of the move before but leaves its time, so it reads back as a move to
    // (101, 91) after 5000 ms. The next move has a time itself and therefore replaces nothing.
    events.push_back(Input(9, HostInput::Move(101, 91)));
    events.push_back(Input(9, HostInput::Move(102, 92), 6000));
    events.push_back(Input(10, HostInput::Move(3, 4)));
    events.push_back(Record(ReplayEvent::Kind::SHOT));
    // Same step as the move before, but the shot between them keeps both.
    events.push_back(Input(10, HostInput::Move(5, 4)));
    events.push_back(Input(10, HostInput::Release(1)));
    events.push_back(Input(11, HostInput::Move(6, 4)));
    events.push_back(Input(12, HostInput::Move(6, 4)));
    events.push_back(Input(12, HostInput::Press(4)));
    events.push_back(Input(30, HostInput::Release(4)));
    events.push_back(Input(40, HostInput::Move(7, 8)));
    sequences.emplace_back("moves, some in one step", events);
  }
  {
    std::vector<ReplayEvent> events;
    std::uint64_t call = 0;
    for (int round = 0; round < 5; ++round) {
      // Nine keys, Enter, a press and a release make twelve different inputs a round, so each
      // returns only after eleven others.
      for (int key = 0; key < 9; ++key) {
        events.push_back(Input(call += 20 + key, HostInput::Extended(60 + key)));
      }
      events.push_back(Input(call += 3, HostInput::Character(13)));
      events.push_back(Input(call += 1, HostInput::Press(2)));
      events.push_back(Input(call += 1, HostInput::Release(2)));
    }
    sequences.emplace_back("more inputs than the recent list holds", events);
  }
  {
    std::vector<ReplayEvent> events;
    std::uint64_t call = 0;
    // The values lie around limits: 7 is where version 1 starts to write the rest of the count
    // separately, and 128 and 16384 are where a varint takes another byte. Others fall 7 or 8 to
    // either side of 100, or just below 100000, to try small and large differences from an earlier
    // step.
    for (const std::uint64_t steps : {0,   1,      7, 8,     15,    16, 100, 100, 93,    92,   107,
                                      108, 100000, 1, 99993, 99992, 0,  127, 128, 16383, 16384}) {
      events.push_back(Input(call += steps, HostInput::Character('x')));
      events.push_back(Input(call += 2, HostInput::Character('y')));
    }
    sequences.emplace_back("steps far from the guess", events);
  }
  {
    std::vector<ReplayEvent> events;
    // The fixed seed lets a failure be repeated.
    std::mt19937 random(2027);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    std::uint64_t call = 0;
    std::uint64_t millis = 0;
    std::uint64_t steps = 12;
    for (int i = 0; i < 4000; ++i) {
      // The pace changes at about one event in four and otherwise holds, so that runs come about;
      // it can be 0, which puts several inputs in one step.
      if (pick(4) == 0) steps = static_cast<std::uint64_t>(pick(3) == 0 ? pick(400) : pick(20));
      call += steps;
      const int kind = pick(10);
      HostInput input;
      if (kind < 5) {
        // Two keys in three come from the nine codes 72 to 80, so that inputs repeat; the rest may
        // be any code up to 255.
        input = HostInput::Extended(pick(3) == 0 ? pick(256) : 72 + pick(9));
      } else if (kind < 7) {
        input = HostInput::Character(pick(2) == 0 ? pick(256) : 13);
      } else if (kind < 9) {
        input = HostInput::Move(pick(640), pick(480));
      } else {
        // Buttons are single bits, so this gives 1, 2 or 4; 3 would be refused as an unknown
        // button.
        const int bit = 1 << pick(3);
        input = pick(2) == 0 ? HostInput::Press(bit) : HostInput::Release(bit);
      }
      const bool timed = pick(8) == 0;
      // The time only grows. Version 1 stores the difference from the last time and raises an
      // earlier one to it, so a falling time would not read back as given.
      if (timed) millis += static_cast<std::uint64_t>(pick(5000));
      events.push_back(Input(call, input, timed ? static_cast<std::int64_t>(millis) : -1));
      if (pick(30) == 0) {
        const ReplayEvent::Kind records[] = {ReplayEvent::Kind::SHOT, ReplayEvent::Kind::LOCAL_TIME,
                                             ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT,
                                             ReplayEvent::Kind::RANKS};
        events.push_back(Record(records[pick(4)]));
      }
    }
    sequences.emplace_back("random", events);
  }
  return sequences;
}

ReplayHeader SomeHeader() {
  ReplayHeader header;
  header.programVersion = "Ballista v1.3";
  header.names[0] = "Ann";
  header.names[1] = "Bob";
  header.gameState = "x";
  header.mouseInstalled = true;
  header.mouseX = 320;
  header.mouseY = 100;
  return header;
}

// Whatever inputs come, both versions give the reader the same events: the
// second writes them differently, never other ones.
TEST(ReplayVersions, BothFormatsReadBackTheSameEvents) {
  for (const auto& [name, events] : Sequences()) {
    SCOPED_TRACE(name);
    // Both writers get the same header and the same events, so any difference in what is read
    // comes from the formats.
    ReplayV1Writer first(SomeHeader());
    ReplayWriter second(SomeHeader());
    for (const ReplayEvent& event : events) {
      first.Add(event);
      second.Add(event);
    }
    const std::uint64_t end = events.back().call + 25;
    const std::string old = first.Finish(ReplayEnd::QUIT, end);
    const std::string now = second.Finish(ReplayEnd::QUIT, end);
    EXPECT_EQ(ReplayReader(old).Header().formatVersion, 1);
    EXPECT_EQ(ReplayReader(now).Header().formatVersion, 2);
    const std::vector<std::string> read = Events(now);
    // Neither file is compared with the events as added, since moves replaced within a step are
    // rightly missing; the two formats have to agree on which are left.
    EXPECT_EQ(read, Events(old));
    EXPECT_EQ(read.back(), "end 1 at " + std::to_string(end));
    // What the reader gives, written again, is the same file.
    EXPECT_EQ(InVersion1(now), old);
    ReplayReader reader(now);
    ReplayWriter again(reader.Header());
    ReplayEvent event;
    while (reader.Next(event) && event.kind != ReplayEvent::Kind::END) again.Add(event);
    // After the loop event holds the end record, which gives Finish the same ending and step.
    EXPECT_EQ(again.Finish(event.end, event.call), now);
  }
}

// Replays the program kept before version 2, recorded by the replay tests'
// player: they read, play the set as it was played, and hold the very
// events the program records for that set now.
TEST(ReplayVersions, FirstFormatReplaysPlayTheirSetAsItWasPlayed) {
  // Seed, opponent and quitting point must be those the kept file was recorded with, or the fresh
  // set differs from it; -1 plays the set to its end.
  const struct {
    const char* file;
    bool againstComputer;
    unsigned seed;
    int quitAfterShots;
  } cases[] = {
      {"replay_v1_computer_set.replay", true, 11, -1},
      {"replay_v1_two_people_esc.replay", false, 12, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDirectory directory;
    const std::string old = Slurp(std::string(BALLISTA_FIXTURES) + "/" + c.file);
    ASSERT_EQ(ReplayReader(old).Header().formatVersion, 1);
    RecordedRun run(c.againstComputer, c.seed);
    // Has to be set before PlaySet, which plays the whole set in one call.
    run.player.quitAfterShots = c.quitAfterShots;
    const std::string now = Slurp(run.PlaySet());
    EXPECT_EQ(ReplayReader(now).Header().formatVersion, REPLAY_FORMAT_VERSION);
    EXPECT_EQ(Events(now), Events(old));
    // This holds only if version 2 has lost nothing that version 1 stored, the header included.
    EXPECT_EQ(InVersion1(now), old);
    // Version 2 must take less than half the bytes of the first format for the same set.
    EXPECT_LT(now.size() * 2, old.size());

    ReplaceFile("old.replay", old);
    const ReplayedRun replay = Replay("old.replay");
    EXPECT_EQ(replay.status, 0) << replay.err;
    const std::vector<std::string> recorded = run.trace.Lines();
    // Makes sure there is a trace worth comparing: two empty ones would be equal as well.
    ASSERT_GT(recorded.size(), 100u);
    // The replay runs on a fresh host without the scripted player, so equal traces show that the
    // old file alone brings back the whole set.
    EXPECT_EQ(replay.trace, recorded);
  }
}

// A restless person's ten-round set (the mouse moved and keys typed while
// the game sleeps, the help page looked at): the replay takes at most twice
// what gzip's best makes of the first format's file, and 16 KiB at most.
TEST(ReplayVersions, ATenRoundSetTakesAtMostTwiceGzipOfTheFirstFormat) {
  for (const bool againstComputer : {false, true}) {
    for (const unsigned seed : {2026u, 31u}) {
      SCOPED_TRACE((againstComputer ? "against the computer, seed " : "two people, seed ") +
                   std::to_string(seed));
      TempDirectory directory;
      RecordedRun run(againstComputer, seed);
      const std::string bytes = Slurp(run.PlaySet());
      // A set that ended early would make a small file and meet the limits without testing them.
      ASSERT_EQ(run.game.state.roundNumber, 10);
      // The measure is the first format's file after gzip, not this file after gzip, so it does
      // not shift when the newer format changes.
      const std::size_t gzipped = GzipSize(InVersion1(bytes));
      EXPECT_LE(bytes.size(), 2 * gzipped) << "gzip -9 of the first format: " << gzipped;
      EXPECT_LE(bytes.size(), 16u * 1024);
    }
  }
}

}  // namespace
