/*
 * Plays sets through a recording run, replays the file each one leaves, and compares the replay's
 * trace with the lines traced while recording. One test covers a complete set, one a set ended
 * early followed by a full one, and one files altered on purpose. The altered files come in two
 * sorts: a replay re-encoded with a different key, which must fail at a shot, and a raw byte
 * change, which must be refused before that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pc/files.h"
#include "replay/replay_fixture.h"
#include "replay/replay_format.h"
#include "replay/replay_store.h"
#include "support/temp_directory.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Rewrites a replay with one input changed: the first key `from` becomes `to`.
std::string WithKeyChanged(const std::string& bytes, int from, int to) {
  // Decoding and writing again under the same header gives a well-formed file whose only
  // difference is the key, so a replay gets as far as playing it.
  ReplayReader reader(bytes);
  ReplayWriter writer(reader.Header());
  ReplayEvent event;
  bool changed = false;
  while (reader.Next(event)) {
    // Finish takes the end event's own data, so it is not passed to Add. A replay that runs out
    // without an end event yields the empty string, which the caller asserts against.
    if (event.kind == ReplayEvent::Kind::END) return writer.Finish(event.end, event.call);
    // The kind is tested along with the code because 77 means the right arrow only among extended
    // keys.
    if (!changed && event.kind == ReplayEvent::Kind::INPUT &&
        event.input.kind == HostInput::Kind::EXTENDED && event.input.code == from) {
      event.input.code = to;
      changed = true;
    }
    writer.Add(event);
  }
  return "";
}

// The extended keys of `code` among a replay's inputs.
int ExtendedKeys(const std::string& bytes, int code) {
  ReplayReader reader(bytes);
  ReplayEvent event;
  int count = 0;
  while (reader.Next(event) && event.kind != ReplayEvent::Kind::END) {
    // The whole condition is added as 0 or 1.
    count += event.kind == ReplayEvent::Kind::INPUT &&
             event.input.kind == HostInput::Kind::EXTENDED && event.input.code == code;
  }
  return count;
}

TEST(RecordAndReplay, ACompleteSetReplaysScreenByScreenAndToneByTone) {
  TempDirectory directory;
  RecordedRun run(false, 2026);
  const std::string path = run.PlaySet();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(run.game.state.roundNumber, 10);
  EXPECT_EQ(path.find("replays/2026-12-16_1"), 0u) << path;
  EXPECT_NE(path.find("_Ann_Lee_vs_Bob"), std::string::npos) << path;
  const std::string bytes = Slurp(path);
  EXPECT_LE(bytes.size(), 16u * 1024) << "a ten-round set";
  EXPECT_GT(ExtendedKeys(bytes, 59), 0) << "the help page was looked at while aiming";

  const ReplayedRun replay = Replay(path);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(Count(replay.out, "Round "), 10) << replay.out;
  EXPECT_NE(replay.out.find("Final rating: Ann Lee " + std::to_string(run.game.state.setRating[1]) +
                            ", Bob/.. " + std::to_string(run.game.state.setRating[2])),
            std::string::npos)
      << replay.out;
  const std::vector<std::string> recorded = run.trace.Lines();
  // Two empty traces would also be equal, so the recording must first prove substantial.
  ASSERT_GT(recorded.size(), 1000u);
  EXPECT_EQ(replay.trace, recorded);
}

TEST(RecordAndReplay, LaterSetsAndSetsEndedWithEscReplayToo) {
  TempDirectory directory;
  RecordedRun run(true, 77);
  run.player.quitAfterShots = 5;
  const std::string first = run.PlaySet();
  // Copied out before the next PlaySet, since the run's trace goes on growing across sets.
  const std::vector<std::string> firstTrace = Since(run.trace.Lines(), run.traceBefore.size());
  run.player.quitAfterShots = -1;
  const std::string second = run.PlaySet();
  const std::vector<std::string> secondTrace = Since(run.trace.Lines(), run.traceBefore.size());
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Both files are replayed only after both sets are played, so the second must not have replaced
  // the first.
  ASSERT_NE(first, second);
  EXPECT_NE(second.find("_vs_Computer.replay"), std::string::npos) << second;

  const ReplayedRun quit = Replay(first);
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(quit.trace, firstTrace);
  const ReplayedRun later = Replay(second);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_EQ(later.trace, secondTrace);
  EXPECT_EQ(Count(later.out, "Round "), 10) << later.out;
}

TEST(RecordAndReplay, OneChangedInputIsCaughtAtItsShot) {
  TempDirectory directory;
  RecordedRun run(false, 5);
  const std::string path = run.PlaySet();
  const std::string bytes = Slurp(path);

  // Right arrow (raise) turned into Left (lower): the set departs.
  const std::string changed = WithKeyChanged(bytes, 77, 75);
  ASSERT_FALSE(changed.empty());
  ASSERT_NE(changed, bytes);
  ReplaceFile("changed.replay", changed);
  const ReplayedRun replay = Replay("changed.replay");
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.err.find("changed.replay: round 1, shot 1: "), std::string::npos) << replay.err;

  // One byte changed in the file itself is refused as damage.
  std::string flipped = bytes;
  // Flipping the lowest bit changes the byte whatever its value, so the file is certain to differ.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
  ReplaceFile("flipped.replay", flipped);
  const ReplayedRun damaged = Replay("flipped.replay");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("flipped.replay: is damaged"), std::string::npos) << damaged.err;
}

}  // namespace
