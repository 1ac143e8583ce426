// One whole press with the window's defaults (set 7, "10", "11", "8640") on a fake window,
// beside the draw of the same password alone, in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "core/field_real.h"
#include "core/generate_command.h"
#include "core/memory_gauge.h"
#include "core/password_drawing.h"

namespace {

// Times GenerateCommand from end to end, then a password draw, a memory reading and the formatting
// of a bound separately, to show what each costs beside the whole. The fake window keeps its field
// texts in a map that the command reads and writes through the CommandWindow interface, so no real
// window is timed.
class FakeWindow : public k3yz::CommandWindow {
 public:
  std::u16string FieldText(k3yz::Field field) override { return texts[field]; }
  void SetFieldText(k3yz::Field field, std::u16string_view text) override {
    texts[field] = std::u16string(text);
  }
  bool BoxTicked(int index) override { return index == 7; }
  void ShowMessage(std::u16string_view) override {}

  std::map<k3yz::Field, std::u16string> texts = {
      {k3yz::Field::Edit1, u"10"}, {k3yz::Field::Edit3, u"11"}, {k3yz::Field::Edit4, u"8640"}};
};

void BM_WholePress(benchmark::State& state) {
  FakeWindow window;
  k3yz::WorkingValues values;
  k3yz::FormCreate(values.SetChosen, values.CharSets);
  // The choice of set 7 must agree with BoxTicked, which reports only that box as ticked.
  k3yz::CheckBoxClick(values.SetChosen, 7, true);
  k3yz::SystemRandomSource source;
  for (auto _ : state) {
    // Window and values are reused, so each later press starts from what the one before left.
    k3yz::GenerateCommand(window, values, source);
    benchmark::DoNotOptimize(window.texts[k3yz::Field::Edit6].data());
  }
}
BENCHMARK(BM_WholePress)->Unit(benchmark::kMicrosecond);

void BM_DrawAlone(benchmark::State& state) {
  k3yz::SystemRandomSource source;
  for (auto _ : state) {
    k3yz::SecretText password;
    // Alphabet and length are written out here, so a change to the fake window's fields does not
    // reach this draw.
    k3yz::DrawPassword(u"1234567890", 10, password, source);
    benchmark::DoNotOptimize(password.data());
  }
}
BENCHMARK(BM_DrawAlone)->Unit(benchmark::kMicrosecond);

// The memory check's reading of the system, part of every press that draws.
void BM_MemoryGauge(benchmark::State& state) {
  k3yz::SystemMemoryGauge gauge;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gauge.AvailableBytes());
  }
}
BENCHMARK(BM_MemoryGauge)->Unit(benchmark::kMicrosecond);

void BM_FormatBound(benchmark::State& state) {
  // 95040 is 11 * 8640, the product of the default Edit3 and Edit4 texts; the division stays
  // outside the timed loop.
  const auto bound = k3yz::ExtendedReal::FromInt64(95040) / k3yz::GuessProbability;
  for (auto _ : state) {
    benchmark::DoNotOptimize(k3yz::FormatFieldReal(bound).data());
  }
}
BENCHMARK(BM_FormatBound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
