// What a ten-round set's replay takes on disk. The replay tests' restless
// player (it aims with the arrow keys at a person's pace under the animated
// sky, looks at the help page, clicks at prompts, and moves the mouse and
// types while the game sleeps) plays SETS sets between two people and SETS
// against the computer, each with its own seed, recorded by the real
// recorder. For each set: the replay in the first format (the same events
// written as version 1 wrote them), gzip -9 of that (zlib's deflate at level
// 9 in gzip's framing), and the replay as the program writes it now; then
// the minimum, median and maximum of each and of the ratio now / gzip.
// Usage: replay_size [SETS]   (default 20)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay/gzip_size.h"
#include "replay/replay_fixture.h"
#include "replay/replay_v1_writer.h"
#include "support/temp_directory.h"

namespace {

struct Sizes {
  std::vector<double> first, gzipped, now, ratio;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Row(const char* what, const std::vector<double>& values, const char* format) {
  std::printf("  %-28s", what);
  for (const double value : {*std::min_element(values.begin(), values.end()), Median(values),
                             *std::max_element(values.begin(), values.end())}) {
    std::printf(format, value);
  }
  std::printf("\n");
}

Sizes Measure(bool againstComputer, int sets) {
  Sizes sizes;
  for (int i = 0; i < sets; ++i) {
    const unsigned seed = 1000 + static_cast<unsigned>(i);
    const TempDirectory directory;
    RecordedRun run(againstComputer, seed);
    std::ifstream in(run.PlaySet(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (run.game.state.roundNumber != 10 || bytes.empty()) {
      std::fprintf(stderr, "replay_size: seed %u did not make a ten-round replay\n", seed);
      std::exit(1);
    }
    const std::string first = InVersion1(bytes);
    const double gzipped = static_cast<double>(GzipSize(first));
    std::printf("%s seed %u: first format %zu, gzip -9 %.0f, now %zu bytes\n",
                againstComputer ? "against the computer," : "two people,", seed, first.size(),
                gzipped, bytes.size());
    sizes.first.push_back(static_cast<double>(first.size()));
    sizes.gzipped.push_back(gzipped);
    sizes.now.push_back(static_cast<double>(bytes.size()));
    sizes.ratio.push_back(static_cast<double>(bytes.size()) / gzipped);
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  const int sets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  for (const bool againstComputer : {false, true}) {
    const Sizes sizes = Measure(againstComputer, sets);
    std::printf("%d ten-round sets %s, bytes: min / median / max\n", sets,
                againstComputer ? "against the computer" : "between two people");
    Row("first format", sizes.first, " %9.0f");
    Row("gzip -9 of the first format", sizes.gzipped, " %9.0f");
    Row("now", sizes.now, " %9.0f");
    Row("now / gzip -9", sizes.ratio, " %9.2f");
  }
  return 0;
}
