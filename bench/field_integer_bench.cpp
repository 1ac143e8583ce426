// ParseFieldInteger beside std::from_chars and strtol on the same texts, in one run.
// Each peer is given the text in the form it can read and checks its result the way a caller
// must (whole text used, no range error):
//   from_chars: no leading blanks, no '+', no hexadecimal prefix (it accepts none of them); hex
//               digits are read into uint32_t with base 16, decimal into int32_t;
//   strtol:     the whole text (it skips blanks itself), base 16 with the '$' / 'x' / 'X' prefix
//               removed, then the range of int32_t checked.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/field_integer.h"

namespace {

struct Text {
  std::u16string_view field;
  const char* label;
};

constexpr Text kTexts[] = {
    {u"10", "10"},
    {u"11", "11"},
    {u"8640", "8640"},
    {u"-2147483648", "-2147483648"},
    {u"+2147483647", "+2147483647"},
    {u"$FFFFFFFF", "$FFFFFFFF"},
    {u"0xFFFFFFFF", "0xFFFFFFFF"},
    {u"$000000000000FFFFFFFF", "$000000000000FFFFFFFF"},
    {u"-00000000000000002147483648", "-00000000000000002147483648"},
    {u"0000000000000000000000000000001", "0000000000000000000000000000001"},
    {u"        -2147483648", "8 blanks then -2147483648"},
    {u"2147483648", "2147483648 (rejected)"},
};

struct PeerForm {
  std::string from_chars_text;
  std::string strtol_text;
  int base = 10;
};

PeerForm PeerFormOf(std::u16string_view field) {
  const std::string narrow(field.begin(), field.end());  // the texts are ASCII
  PeerForm form;
  std::size_t at = narrow.find_first_not_of(' ');
  std::size_t prefix = 0;
  if (narrow[at] == '$' || narrow[at] == 'x' || narrow[at] == 'X') {
    prefix = 1;
  } else if (narrow.compare(at, 2, "0x") == 0 || narrow.compare(at, 2, "0X") == 0) {
    prefix = 2;
  }
  if (prefix != 0) {
    form.base = 16;
    form.from_chars_text = narrow.substr(at + prefix);
    form.strtol_text = narrow.substr(0, at) + narrow.substr(at + prefix);
    return form;
  }
  if (narrow[at] == '+') {
    ++at;
  }
  form.from_chars_text = narrow.substr(at);
  form.strtol_text = narrow;
  return form;
}

void RunParseFieldInteger(benchmark::State& state, std::u16string_view text) {
  for (auto _ : state) {
    const char16_t* data = text.data();
    benchmark::DoNotOptimize(data);
    std::int32_t value = 0;
    try {
      value = k3yz::ParseFieldInteger({data, text.size()});
    } catch (const k3yz::ConversionError&) {
      value = -1;
    }
    benchmark::DoNotOptimize(value);
  }
}

void RunFromChars(benchmark::State& state, const std::string& text, int base) {
  for (auto _ : state) {
    const char* data = text.data();
    benchmark::DoNotOptimize(data);
    const char* const end = data + text.size();
    std::int32_t value = 0;
    bool ok = false;
    if (base == 16) {
      std::uint32_t pattern = 0;
      const auto result = std::from_chars(data, end, pattern, 16);
      ok = result.ec == std::errc() && result.ptr == end;
      value = static_cast<std::int32_t>(pattern);
    } else {
      const auto result = std::from_chars(data, end, value);
      ok = result.ec == std::errc() && result.ptr == end;
    }
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(value);
  }
}

void RunStrtol(benchmark::State& state, const std::string& text, int base) {
  for (auto _ : state) {
    const char* data = text.c_str();
    benchmark::DoNotOptimize(data);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(data, &end, base);
    const bool ok = end == data + text.size() && errno == 0 &&
                    value >= (base == 16 ? 0 : INT32_MIN) &&
                    value <= (base == 16 ? long{UINT32_MAX} : INT32_MAX);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(value);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const Text& text : kTexts) {
    const PeerForm form = PeerFormOf(text.field);
    const std::string label = std::string("\"") + text.label + "\"";
    benchmark::RegisterBenchmark(("ParseFieldInteger/" + label).c_str(), RunParseFieldInteger,
                                 text.field);
    benchmark::RegisterBenchmark(("from_chars/" + label).c_str(), RunFromChars,
                                 form.from_chars_text, form.base);
    benchmark::RegisterBenchmark(("strtol/" + label).c_str(), RunStrtol, form.strtol_text,
                                 form.base);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
