// Plays whole ten-round sets on the headless host and prints what a person
// would have seen and kept: a digest of the screen at every wait for input,
// the tones, the closing screen and the bytes of the saved files. The same
// program built natively and for the browser must print the same text, so
// tests/web/set_replay.sh compares the two outputs line for line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "input/key_codes.h"
#include "program/scenario.h"

namespace {

// 64-bit FNV-1a: small and the same on every platform.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
  }
  void Add(int value) { Add(&value, sizeof value); }
  void Add(double value) { Add(&value, sizeof value); }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// Everything shown: the visible text page with its colours and cursor, or the
// graphics pixels, palette and the characters written over them.
std::uint64_t ScreenDigest(const Pc& pc) {
  Digest digest;
  digest.Add(static_cast<int>(pc.Mode()));
  if (pc.Mode() == ScreenMode::TEXT) {
    const int page = pc.text.VisiblePage();
    digest.Add(page);
    digest.Add(pc.text.Border());
    for (int row = 1; row <= TextScreen::ROWS; ++row) {
      for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
        const TextCell& cell = pc.text.Cell(page, row, column);
        digest.Add(&cell, sizeof cell);
      }
    }
    digest.Add(pc.text.CursorRow());
    digest.Add(pc.text.CursorColumn());
  } else {
    const auto& pixels = pc.graphics.Pixels();
    digest.Add(pixels.data(), pixels.size());
    for (int colour : pc.graphics.Palette()) digest.Add(colour);
    for (int row = 1; row <= pc.graphics.Rows(); ++row) {
      for (int column = 1; column <= 80; ++column) digest.Add(pc.graphics.CharAt(row, column));
    }
  }
  return digest.Value();
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// Code page 437 frame characters as hex, so that the output stays ASCII.
std::string Printable(const std::string& row) {
  std::string text;
  for (unsigned char c : row) {
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      text += "\\x" + Hex(std::string(1, static_cast<char>(c)));
    }
  }
  return text;
}

void PrintFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::printf("file %s missing\n", name);
    return;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::printf("file %s %zu bytes\n", name, bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 32) {
    std::printf("  %s\n", Hex(bytes.substr(at, 32)).c_str());
  }
}

// Runs the scenario, printing one line per wait for input, then the outcome.
void Replay(const char* title, Scenario& scenario) {
  std::printf("set %s\n", title);
  int waits = 0;
  const auto respond = scenario.host.respond;
  scenario.host.respond = [&] {
    std::printf("wait %d mode %d screen %016llx\n", ++waits, static_cast<int>(scenario.pc.Mode()),
                static_cast<unsigned long long>(ScreenDigest(scenario.pc)));
    respond();
  };
  std::printf("exit %d\n", scenario.Run());
  std::printf("poll steps %ld virtual time %a\n", scenario.host.IdleCount(), scenario.host.Now());
  std::printf("final screen %016llx\n", static_cast<unsigned long long>(ScreenDigest(scenario.pc)));

  Digest tones;
  for (const auto& tone : scenario.host.Tones()) {
    tones.Add(tone.frequency);
    tones.Add(tone.units);
    tones.Add(tone.start);
  }
  std::printf("tones %zu %016llx\n", scenario.host.Tones().size(),
              static_cast<unsigned long long>(tones.Value()));

  const GameState& s = scenario.game.state;
  std::printf("rounds %d won %d %d kills %d %d rating %d %d aims %d\n", s.roundNumber,
              s.roundsWon[1], s.roundsWon[2], s.setKills[1], s.setKills[2], s.setRating[1],
              s.setRating[2], scenario.aimingWaits);
  std::printf("closing screen\n");
  for (const std::string& row : scenario.closingScreen)
    std::printf("  |%s|\n", Printable(row).c_str());
  PrintFile("Ballista.CFG");
  PrintFile("Ballista.Dat");
}

// Accepts the default configuration, adds Ann and Bob and chooses them; Esc
// on the configuration screen after the set.
void TwoPeople(Scenario& scenario) {
  scenario.Type("\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Ann\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Bob\r");
  scenario.Extended(KEY_UP);
  scenario.Type("\r");
  scenario.Extended(KEY_DOWN);
  scenario.Type("\r\x1b");
}

// VGA, the computer at skill GOOD against Ann.
void AgainstTheComputer(Scenario& scenario) {
  scenario.Extended(KEY_RIGHT);  // VGA
  scenario.Extended(KEY_DOWN, 5);
  scenario.Extended(KEY_RIGHT);  // COMPUTER
  scenario.Type("\r");
  scenario.Extended(KEY_RIGHT);  // skill GOOD
  scenario.Type("\r");
  scenario.Extended(KEY_INSERT);
  scenario.Type("Ann\r");
  scenario.Type("\r\x1b");
}

}  // namespace

// Usage: set_replay [SEED]; the seed is perturbed to show that the comparison
// can fail.
int main(int argc, char** argv) {
  const unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 7;
  {
    Scenario scenario(seed);
    TwoPeople(scenario);
    Replay("two people", scenario);
  }
  {
    Scenario scenario(seed + 1);
    AgainstTheComputer(scenario);
    Replay("against the computer", scenario);
  }
  return 0;
}
