// The strength verdict where floating point decides, where the exact comparison must, and for
// the most skewed alphabet, beside one whole run of the command-line program in process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_channel.h"
#include "cli/run.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"
#include "core/strength.h"

namespace {

struct Case {
  k3yz::Probability p;
  std::int64_t length;
  std::int64_t guesses;
};

// Within a few guesses of the boundary of p_max = a/b at `length` characters.
std::int64_t NearBoundary(const k3yz::Probability& p, std::int64_t length) {
  const long double bits =
      static_cast<long double>(length) * (std::log2l(static_cast<long double>(p.denominator)) -
                                          std::log2l(static_cast<long double>(p.numerator))) -
      std::log2l(1e7L);
  return static_cast<std::int64_t>(std::exp2l(bits));
}

// 0: set 7 with the window's defaults (far from the boundary); 1: 50^7 = 78125 * 10^7 (exact
// equality, two limbs); 2: the longest length with the most guesses; 3: p_max = 273/274 (a
// 273-character alphabet of one character but one) at 16 000 characters, next to the boundary:
// integers of about 130 000 bits.
const Case kCases[] = {
    {{2, 11}, 10, 95040},
    {{1, 50}, 7, 78125},
    {{2, 11}, 2147483647, std::int64_t{1} << 62},
    {{273, 274}, 16000, NearBoundary({273, 274}, 16000)},
};

void BM_JudgeStrength(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(k3yz::JudgeStrength(c.p, c.length, c.guesses));
  }
}
BENCHMARK(BM_JudgeStrength)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

class Unlimited : public k3yz::MemoryGauge {
 public:
  std::uint64_t AvailableBytes() override { return std::numeric_limits<std::uint64_t>::max(); }
};

// Keeps the bytes written, as a terminal would show them.
class StringChannel : public k3yz::OutputChannel {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// argv of the program: set 7 and the window's defaults, the password alone or with the report.
void BM_WholeRun(benchmark::State& state) {
  std::vector<const char*> argv = {"k3yz-cli", "--sets", "7"};
  if (state.range(0) == 1) {
    argv.push_back("--report");
  }
  k3yz::SystemRandomSource source;
  Unlimited memory;
  for (auto _ : state) {
    StringChannel out, err;
    benchmark::DoNotOptimize(k3yz::RunCommandLine(argv, source, memory, out, err));
  }
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
