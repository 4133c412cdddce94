// Arbitrary bytes as the player file: every whole record is read and shown as
// it stands, the scoresheet browses it and deletes one player through the
// rewrite, and nothing is lost or added on the way.

#include <cstdint>
#include <string>
#include <vector>

#include "core/exit_program.h"
#include "core/game.h"
#include "fuzz_support.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/player_file.h"
#include "players/scoresheet.h"
#include "program/start_up.h"

namespace {

constexpr int KEY_ESC = 27;
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PAGE_UP = 73;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PAGE_DOWN = 81;
constexpr int SCAN_DELETE = 83;

// Checks the first page of the list the first time the scoresheet waits for a key.
class CheckingHost : public HeadlessHost {
 public:
  CheckingHost(const std::string& content) : content_(content) {}
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void Idle(double maxSeconds) override {
    if (!checked_) CheckFirstPage();
    checked_ = true;
    HeadlessHost::Idle(maxSeconds);
  }

 private:
  std::string Cells(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += static_cast<char>(pc_->text.Cell(0, row, c).character);
    }
    return text;
  }

  void CheckFirstPage() const {
    const std::size_t records = content_.size() / PLAYER_RECORD_SIZE;
    if (records == 0) return;
    for (int row = 11; row <= 18; ++row) {
      const std::size_t n = static_cast<std::size_t>(row - 10);
      if (n > records) {
        FUZZ_REQUIRE(Cells(row, 14, 53) == std::string(53, ' '));
        continue;
      }
      const std::string bytes = content_.substr((n - 1) * PLAYER_RECORD_SIZE, PLAYER_RECORD_SIZE);
      FUZZ_REQUIRE(Cells(row, 15, 3) == "  " + std::to_string(n));
      FUZZ_REQUIRE(Cells(row, 21, PLAYER_NAME_WIDTH) == bytes.substr(0, PLAYER_NAME_WIDTH));
      const auto played = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[10]) |
                                                    static_cast<std::uint8_t>(bytes[11]) << 8);
      if (played >= -999 && played <= 9999) {
        const std::string shown = std::to_string(played);
        FUZZ_REQUIRE(Cells(row, 35, 4) == std::string(4 - shown.size(), ' ') + shown);
      }
    }
  }

  std::string content_;
  Pc* pc_ = nullptr;
  bool checked_ = false;
};

// The whole records of a file, without a trailing partial one.
std::vector<std::string> Records(const std::string& content) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + PLAYER_RECORD_SIZE <= content.size(); at += PLAYER_RECORD_SIZE) {
    records.push_back(content.substr(at, PLAYER_RECORD_SIZE));
  }
  return records;
}

// Whether `after` is `before` with exactly one record taken out.
bool OneRecordRemoved(const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
  if (after.size() + 1 != before.size()) return false;
  std::size_t k = 0;
  while (k < after.size() && after[k] == before[k]) ++k;
  for (; k < after.size(); ++k) {
    if (after[k] != before[k + 1]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RemoveAll();
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> records = Records(content);
  fuzz::WriteBytes("Ballista.Dat", data, size);

  CheckingHost host(content);
  Pc pc(host);
  Game game(pc);
  SetStartUpValues(game.state);
  game.state.opponent = OPPONENT_HUMAN;

  // Every whole record reads back byte for byte; a trailing part is not a record.
  OpenPlayerFile(game);
  FUZZ_REQUIRE(game.state.playerCount == static_cast<long>(records.size()));
  for (long n = 1; n <= game.state.playerCount; ++n) {
    const std::vector<std::uint8_t> bytes = ReadPlayer(game, n).ToBytes();
    FUZZ_REQUIRE(std::string(bytes.begin(), bytes.end()) ==
                 records[static_cast<std::size_t>(n - 1)]);
  }
  ClosePlayerFile(game);

  // Browse through the list, then delete the highlighted player (answering
  // yes for an odd count, no otherwise) and leave with Esc.
  const bool answerYes = records.size() % 2 == 1;
  for (const int scan : {SCAN_PAGE_DOWN, SCAN_END, SCAN_PAGE_UP, SCAN_DOWN, SCAN_UP, SCAN_HOME}) {
    host.ExtendedKey(scan);
  }
  for (std::size_t i = 0; i < size % 5; ++i) host.ExtendedKey(SCAN_DOWN);
  host.ExtendedKey(SCAN_DELETE);
  host.Key(answerYes ? 'y' : 'n');
  host.Key(KEY_ESC);
  bool exited = false;
  try {
    RunScoresheet(game);
  } catch (const ProgramExit& exit) {
    exited = true;
    FUZZ_REQUIRE(exit.status == 0);
  }
  // Only deleting the one and only player returns without Esc.
  FUZZ_REQUIRE(exited || (answerYes && records.size() == 1));
  FUZZ_REQUIRE(!fuzz::Exists(TEMP_FILE_NAME));

  const std::string after = fuzz::ReadBytes("Ballista.Dat");
  if (records.empty() || !answerYes) {
    FUZZ_REQUIRE(after == content);
  } else {
    FUZZ_REQUIRE(after.size() == (records.size() - 1) * PLAYER_RECORD_SIZE);
    FUZZ_REQUIRE(OneRecordRemoved(records, Records(after)));
  }
  return 0;
}
