// Arbitrary bytes as a replay file. The bytes are read twice: as they are
// (nearly always refused by the checksum) and sealed with a matching
// checksum, so that the reader's every field is reached. A file that reads
// is then played on the headless host when it is short. Whatever the bytes,
// the reader and the replay end with a result or a refusal, never a crash,
// and take no memory beyond a few times the file's.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "headless/headless_host.h"
#include "program/replay_run.h"
#include "replay/bytes.h"
#include "replay/replay_format.h"

namespace {

// Steps a fuzzed set may take before it is not played: long sets are slow,
// not different.
constexpr std::uint64_t PLAYED_STEPS = 20000;

std::string Sealed(const std::string& body) {
  Fnv1a hash;
  hash.Add(body);
  ByteWriter seal;
  seal.Fixed(hash.Value(), 8);
  return body + seal.Bytes();
}

void Play(const std::string& bytes) {
  fuzz::WriteBytes("fuzzed.replay", reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   bytes.size());
  HeadlessHost host;
  std::string err;
  const int status = RunReplay(
      host, "fuzzed.replay", ReplayRun::VERIFY, [](const std::string&) {},
      [&err](const std::string& lines) { err += lines; });
  FUZZ_REQUIRE(status == 0 || status == 1);
  FUZZ_REQUIRE(status == 0 || err.find("fuzzed.replay: ") != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool entered = (fuzz::EnterScratchDirectory(), true);
  (void)entered;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  for (const std::string& bytes : {raw, Sealed(raw)}) {
    std::uint64_t steps = 0;
    try {
      steps = CheckReplay(bytes).LastStep();
    } catch (const ReplayError& error) {
      FUZZ_REQUIRE(std::string(error.what()).size() > 0);
      continue;
    }
    if (steps > 0 && steps <= PLAYED_STEPS) Play(bytes);
  }
  return 0;
}
