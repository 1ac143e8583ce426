#pragma once

#include <cstdint>
#include <string>

#include "core/extended_real.h"
#include "core/strength.h"

namespace k3yz {

// What the report says, taken from a press: the values read, P and S, the draw's distribution
// over the alphabet and the verdict for the password drawn.
struct StrengthReport {
  std::int32_t length = 0;
  std::int32_t speed = 0;
  std::int32_t lifetime = 0;
  ExtendedReal probability;  // GuessProbability
  ExtendedReal bound;        // GuessBound
  DrawDistribution draw;
  StrengthVerdict verdict;
};

// The report for people, in the user's language, one line per figure; P, S and the bits (four
// decimals) with `separator`, the one the window's fields use. Appended to `out`.
void AppendTextReport(const StrengthReport& report, char16_t separator, std::string& out);

// The one line that says by how many bits a password misses S, for a verdict that is not met.
std::string ShortfallLine(const StrengthVerdict& verdict, char16_t separator);

// The report as a JSON object, English keys, appended to `out`:
//   {"length":10,"speed":11,"lifetime":8640,"guess_probability":"1E-7",
//    "guess_bound":"950400000000","positions":10,"distinct":10,
//    "p_max":{"numerator":2,"denominator":11},"shannon_bits":3.2776…,
//    "min_entropy_bits":2.4594…,"meets":false,"margin_bits":-15.19…,"shortest_length":17}
// P and S are the window's texts (strings) with "." whatever the locale; bits are shortest
// round-trip numbers. margin_bits is null when V × T <= 0, shortest_length null when no length
// meets S.
void AppendJsonReport(const StrengthReport& report, std::string& out);

}  // namespace k3yz
