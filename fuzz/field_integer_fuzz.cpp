// Reads the input as UTF-16 units (little-endian byte pairs) so that every unit value is tried.
// Checks: a text with a unit outside the syntax's characters is rejected; an accepted value,
// written back in decimal and in every hexadecimal form, reads back as the same value; a
// leading blank changes nothing and a trailing one rejects.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/field_integer.h"

namespace {

using k3yz::ConversionError;
using k3yz::ParseFieldInteger;

[[noreturn]] void Fail(const char* what, std::u16string_view text) {
  std::fprintf(stderr, "field_integer_fuzz: %s; text units:", what);
  for (const char16_t c : text) {
    std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

bool Accepted(std::u16string_view text, std::int32_t& value) {
  try {
    value = ParseFieldInteger(text);
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

bool OfTheSyntax(char16_t c) {
  return std::u16string_view(u" +-$xX0123456789ABCDEFabcdef").find(c) != std::u16string_view::npos;
}

std::u16string Widened(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

void ExpectValue(std::u16string_view text, std::int32_t expected) {
  std::int32_t value = 0;
  if (!Accepted(text, value)) {
    Fail("a written-back form was rejected", text);
  }
  if (value != expected) {
    Fail("a written-back form read as another value", text);
  }
}

void CheckWrittenBack(std::int32_t value) {
  char digits[16];
  const auto decimal = std::to_chars(digits, digits + sizeof digits, value);
  ExpectValue(Widened({digits, static_cast<std::size_t>(decimal.ptr - digits)}), value);

  const auto pattern = static_cast<std::uint32_t>(value);
  const auto hex = std::to_chars(digits, digits + sizeof digits, pattern, 16);
  const std::string lower(digits, hex.ptr);
  std::string upper = lower;
  for (char& c : upper) {
    c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
    ExpectValue(Widened(std::string(prefix) + lower), value);
    ExpectValue(Widened(std::string(prefix) + "000" + upper), value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t length = size / 2;
  // An exact-size array, so a read past the view's end is an ASan report.
  const auto units = std::make_unique<char16_t[]>(length);
  bool foreign = false;
  for (std::size_t i = 0; i < length; ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    foreign = foreign || !OfTheSyntax(units[i]);
  }
  const std::u16string_view text(units.get(), length);

  std::int32_t value = 0;
  if (!Accepted(text, value)) {
    return 0;
  }
  if (foreign) {
    Fail("a text with a foreign unit was accepted", text);
  }
  CheckWrittenBack(value);
  ExpectValue(u"  " + std::u16string(text), value);
  std::int32_t ignored = 0;
  if (Accepted(std::u16string(text) + u" ", ignored)) {
    Fail("a trailing blank was accepted", text);
  }
  return 0;
}
