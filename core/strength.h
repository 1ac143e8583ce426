#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace k3yz {

// A probability numerator / denominator in lowest terms, 1 <= numerator <= denominator.
struct Probability {
  std::uint64_t numerator = 1;
  std::uint64_t denominator = 1;
  friend bool operator==(const Probability&, const Probability&) = default;
};

// The longest alphabet analysed: above the 273 characters of all eight sets, so that skewed
// alphabets can be probed, and small enough that the exact comparison stays below 10^6 bits.
inline constexpr std::size_t kMaxStrengthAlphabet = 1024;

// One character of a password as DrawPassword draws it from an alphabet of N positions:
// position 1 has weight 2, every other position weight 1, out of N + 1; a character standing at
// several positions has the sum of their weights.
struct DrawDistribution {
  std::size_t positions = 0;    // N
  std::size_t distinct = 0;     // A, the different characters
  Probability most_likely;      // p_max, the largest character weight over N + 1
  double shannon_bits = 0;      // per character
  double min_entropy_bits = 0;  // log2(1 / p_max) per character
};

// Precondition: 1 <= alphabet.size() <= kMaxStrengthAlphabet; else std::invalid_argument.
DrawDistribution AnalyzeDraw(std::u16string_view alphabet);

// Whether `length` characters, each at most `most_likely`, meet the bound S = V*T / 10^-7 for
// guesses = V*T: the most likely password has probability p_max^length, and it meets S exactly
// when guesses * p_max^length <= 10^-7, that is guesses * 10^7 * a^length <= b^length for
// p_max = a/b. Decided exactly at any length; guesses <= 0 always meets.
// Preconditions: length >= 0, |guesses| <= 2^62, 1 <= a <= b <= kMaxStrengthAlphabet + 1;
// else std::invalid_argument.
bool MeetsBound(const Probability& most_likely, std::int64_t length, std::int64_t guesses);

// What the verdict says for a password of `length` characters against guesses = V*T.
struct StrengthVerdict {
  bool meets = false;
  // length * log2(1/p_max) - log2(guesses * 10^7): >= 0 exactly when the bound is met. None
  // when guesses <= 0: no guess succeeds, whatever the length.
  std::optional<double> margin_bits;
  // The shortest length that meets the bound with this p_max: 0 when guesses <= 0; none when
  // no length can (p_max = 1 and guesses > 0). The same preconditions as MeetsBound.
  std::optional<std::int64_t> shortest_length;
};

StrengthVerdict JudgeStrength(const Probability& most_likely, std::int64_t length,
                              std::int64_t guesses);

}  // namespace k3yz
