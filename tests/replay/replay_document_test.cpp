/*
 * Holds the written description of the replay format to the writer: the hex block in
 * replay-format.md must equal, byte for byte, what ReplayWriter makes of the events built here.
 * ShownBytes turns the block into bytes, Example builds the same replay in code, and the test
 * compares the two as hex text. The example then goes through CheckReplay and ReplayReader. A
 * change to the format, the block or the example needs the others changed with it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "replay/replay_format.h"

namespace {

// The bytes of the document's worked example: each line of its block is
// hex bytes, a bar, and what they are.
std::string ShownBytes(const std::string& document) {
  constexpr std::string_view OPEN = "```replay-hex\n";
  const std::size_t start = document.find(OPEN);
  if (start == std::string::npos) throw std::runtime_error("the document shows no example");
  // The newline before the closing fence stays out of the block, and the length is counted from
  // after the opening line.
  const std::size_t end = document.find("\n```", start + OPEN.size());
  std::istringstream lines(document.substr(start + OPEN.size(), end - start - OPEN.size()));
  std::string bytes;
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) throw std::runtime_error("a line shows no bar: " + line);
    std::istringstream words(line.substr(0, bar));
    std::string word;
    while (words >> word) {
      // stoi alone would read "1g" as 1 and stop there, so both characters are checked first.
      if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
          !std::isxdigit(static_cast<unsigned char>(word[1]))) {
        throw std::runtime_error("not a byte: " + word + " in " + line);
      }
      bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
    }
  }
  return bytes;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // char may be signed, and a byte such as f0 would then shift to a negative index.
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    text += digits[byte >> 4];
    text += digits[byte & 15];
    // Sixteen bytes make a row, so a failed comparison shows the rows that differ and not one long
    // line.
    text += i % 16 == 15 ? '\n' : ' ';
  }
  return text;
}

ReplayEvent Input(std::uint64_t call, HostInput input) {
  ReplayEvent event;
  event.call = call;
  event.input = input;
  return event;
}

// The example as the document tells it: a few keys of aiming (one run), a
// shot, the date read, a click, the time of day read, the ranks, the end.
std::string Example() {
  ReplayHeader header;
  header.programVersion = "Ballista v1.3";
  header.start = {2026, 12, 16, 12, 0, 0};
  header.seed = 2026;
  header.drawn = 3;
  header.names[0] = "Ann";
  header.names[1] = "Bob";
  header.gameState = "state";
  header.mouseInstalled = true;
  header.mouseX = 320;
  header.mouseY = 100;
  header.mouseShowCounter = -1;
  ReplayWriter writer(header);
  // Each key comes 12 steps after the last, the even pace that lets them be written as one run.
  for (const std::uint64_t call : {40, 52, 64, 76, 88}) {
    writer.Add(Input(call, HostInput::Extended(77)));
  }
  writer.Add(Input(136, HostInput::Extended(80)));
  writer.Add(Input(150, HostInput::Extended(77)));
  writer.Add(Input(163, HostInput::Extended(77)));
  ReplayEvent enter = Input(250, HostInput::Character(13));
  enter.timed = true;
  enter.millis = 5000;
  writer.Add(enter);
  ReplayEvent shot;
  shot.kind = ReplayEvent::Kind::SHOT;
  shot.hash = 0x0123456789abcdefULL;
  writer.Add(shot);
  ReplayEvent date;
  date.kind = ReplayEvent::Kind::LOCAL_TIME;
  date.clock = {2026, 12, 16, 12, 0, 7};
  writer.Add(date);
  writer.Add(Input(300, HostInput::Move(330, 96)));
  writer.Add(Input(300, HostInput::Press(1)));
  writer.Add(Input(306, HostInput::Release(1)));
  ReplayEvent time;
  time.kind = ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT;
  // This is 12:00:07.5 in milliseconds: 43,200,000 for the twelve hours and 7,500 more, within the
  // same second as the date above.
  time.sinceMidnightMs = 43'207'500;
  writer.Add(time);
  ReplayEvent ranks;
  ranks.kind = ReplayEvent::Kind::RANKS;
  ranks.ranks = {1, 2, 5};
  writer.Add(ranks);
  return writer.Finish(ReplayEnd::COMPLETE, 420);
}

// docs/replay-format.md shows a replay byte by byte: the writer writes
// those very bytes for the events it describes, and they read.
TEST(ReplayFormatDocument, TheWorkedExampleIsWhatTheWriterWrites) {
  std::ifstream in(std::string(BALLISTA_DOCS) + "/replay-format.md");
  ASSERT_TRUE(in) << "the document cannot be opened";
  const std::string document{std::istreambuf_iterator<char>(in), {}};
  const std::string example = Example();
  EXPECT_EQ(Hex(ShownBytes(document)), Hex(example));
  const CheckedReplay checked = CheckReplay(example);
  EXPECT_EQ(checked.LastStep(), 420u);
  ReplayReader reader(checked);
  ReplayEvent event;
  int inputs = 0;
  while (reader.Next(event)) inputs += event.kind == ReplayEvent::Kind::INPUT;
  // The reader gives a run back as single inputs: 5 keys of the run, 3 more keys, Enter, and the
  // move, press and release make 12.
  EXPECT_EQ(inputs, 12);
}

}  // namespace
