// FormatFieldReal beside the C library's snprintf("%.15Lg") on the same long double values.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "core/extended_real.h"
#include "core/field_real.h"
#include "tests/long_double_bits.h"

namespace k3yz {
namespace {

// Times the conversion of ExtendedReal values to text and runs snprintf on the same values, turned
// into long double by ToLongDouble. Each benchmark argument is a row number in kInputs or
// kExactInputs, so equal numbers in a pair of benchmarks mean the same value. The Mixed pair takes
// no argument and walks kInputs inside the timed loop. The check holds because the significands in
// these tables use all 64 bits, which a narrower long double could not carry.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the peer needs the x87 extended long double");

// The name becomes the label of the result, so that row 3 of kInputs, for example, is reported as
// "GuessBound V*T=-95040".
struct Input {
  const char* name;
  ExtendedReal value;
};

ExtendedReal Bound(std::int64_t product) {
  return ExtendedReal::FromInt64(product) / GuessProbability;
}

// 64 bits wide so that the products below fit: 2^31 * 2^31 is 2^62, which would overflow a 32-bit
// int.
constexpr std::int64_t kTwo31 = std::int64_t{1} << 31;

// GuessProbability, then GuessBounds from the window's defaults to the extremes of V x T.
const Input kInputs[] = {
    {"GuessProbability", GuessProbability},
    {"GuessBound V*T=1", Bound(1)},
    {"GuessBound V*T=95040", Bound(95040)},
    {"GuessBound V*T=-95040", Bound(-95040)},
    {"GuessBound V*T=99999999", Bound(99999999)},
    {"GuessBound V*T=950400000", Bound(950400000)},
    {"GuessBound V*T=2147483647", Bound(2147483647)},
    {"GuessBound V*T=123456789012", Bound(123456789012)},
    {"GuessBound V*T=2^62", Bound(kTwo31* kTwo31)},
    {"GuessBound V*T=-2^31*(2^31-1)", Bound(-kTwo31*(kTwo31 - 1))},
};
constexpr int kInputCount = static_cast<int>(std::size(kInputs));

// One input formatted by the program, and by the C library from the hardware's long double.
void FormatOne(benchmark::State& state, const Input& input) {
  for (auto _ : state) {
    // Copied and passed through DoNotOptimize in each iteration, so that the compiler cannot work
    // the text out once and reuse it. The string's making and release are timed with the
    // formatting.
    ExtendedReal value = input.value;
    benchmark::DoNotOptimize(value);
    std::u16string text = FormatFieldReal(value, u'.');
    benchmark::DoNotOptimize(text);
  }
  state.SetLabel(input.name);
}

void SnprintfOne(benchmark::State& state, const Input& input) {
  // Converted before the loop, so that only snprintf is timed.
  const long double hardware = ToLongDouble(input.value);
  // The longest text has 23 characters: sign, 15 digits, point, "e", exponent sign and four
  // exponent digits.
  char text[40];
  for (auto _ : state) {
    long double value = hardware;
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15Lg", value));
    benchmark::ClobberMemory();
  }
  state.SetLabel(input.name);
}

void BM_FormatFieldReal(benchmark::State& state) {
  FormatOne(state, kInputs[state.range(0)]);
}
BENCHMARK(BM_FormatFieldReal)->DenseRange(0, kInputCount - 1);

void BM_Snprintf15Lg(benchmark::State& state) {
  SnprintfOne(state, kInputs[state.range(0)]);
}
BENCHMARK(BM_Snprintf15Lg)->DenseRange(0, kInputCount - 1);

// Magnitudes outside the window's range, where the 18 digits are formed exactly in big naturals.
const Input kExactInputs[] = {
    {"smallest denormal", {false, 0, 1}},
    {"2^-997 * 1.5 (about 1E-300)", {false, ExtendedReal::kBias - 997, 0xC000000000000000ull}},
    {"2^-34", {false, ExtendedReal::kBias - 34, 0x8000000000000000ull}},
    {"2^150", {false, ExtendedReal::kBias + 150, 0x8000000000000000ull}},
    {"largest finite", {false, 0x7FFE, 0xFFFFFFFFFFFFFFFFull}},
};
constexpr int kExactInputCount = static_cast<int>(std::size(kExactInputs));

// A row holds sign, biased exponent and significand, whose top bit counts as 1: 0xC000000000000000
// is therefore 1.5.
void BM_FormatFieldRealExact(benchmark::State& state) {
  FormatOne(state, kExactInputs[state.range(0)]);
}
BENCHMARK(BM_FormatFieldRealExact)->DenseRange(0, kExactInputCount - 1);

void BM_Snprintf15LgExact(benchmark::State& state) {
  SnprintfOne(state, kExactInputs[state.range(0)]);
}
BENCHMARK(BM_Snprintf15LgExact)->DenseRange(0, kExactInputCount - 1);

// All inputs in turn, so that no branch is learnt for one value.
void BM_FormatFieldRealMixed(benchmark::State& state) {
  int next = 0;
  for (auto _ : state) {
    std::u16string text = FormatFieldReal(kInputs[next].value, u'.');
    benchmark::DoNotOptimize(text);
    // Wraps by comparison, 9 going to 0 with ten inputs, which keeps a division out of the timed
    // loop.
    next = next + 1 == kInputCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_FormatFieldRealMixed);

void BM_Snprintf15LgMixed(benchmark::State& state) {
  // Filled beforehand, so that ToLongDouble is not timed here either.
  long double values[std::size(kInputs)];
  for (int i = 0; i < kInputCount; ++i)
    values[i] = ToLongDouble(kInputs[i].value);
  char text[40];
  int next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15Lg", values[next]));
    benchmark::ClobberMemory();
    next = next + 1 == kInputCount ? 0 : next + 1;
  }
}
BENCHMARK(BM_Snprintf15LgMixed);

}  // namespace
}  // namespace k3yz

BENCHMARK_MAIN();
