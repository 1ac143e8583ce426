#include "core/strength.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "core/big_natural.h"

namespace k3yz {
namespace {

// 10^7 = 1 / P.
constexpr std::uint64_t kTenToSeven = 10'000'000;
constexpr std::int64_t kMaxGuesses = std::int64_t{1} << 62;

void CheckArguments(const Probability& p, std::int64_t length, std::int64_t guesses) {
  if (length < 0) {
    throw std::invalid_argument("strength: negative length");
  }
  if (guesses > kMaxGuesses || guesses < -kMaxGuesses) {
    throw std::invalid_argument("strength: more than 2^62 guesses");
  }
  if (p.numerator < 1 || p.numerator > p.denominator || p.denominator > kMaxStrengthAlphabet + 1) {
    throw std::invalid_argument("strength: probability out of range");
  }
}

double Log2(std::uint64_t x) {
  return std::log2(static_cast<double>(x));
}

// length * log2(b/a) - log2(guesses * 10^7), in doubles. Precondition: guesses > 0.
double FloatMargin(const Probability& p, std::int64_t length, std::int64_t guesses) {
  const double per_character = Log2(p.denominator) - Log2(p.numerator);
  return static_cast<double>(length) * per_character -
         (Log2(static_cast<std::uint64_t>(guesses)) + Log2(kTenToSeven));
}

// A bound on FloatMargin's error. Each log2 is within 2 ulp (relative 2^-51) and each
// conversion, product and sum rounds once (relative 2^-53), so the error is below
// 2^-50 * (length * (log2 b + log2 a) + log2 guesses + log2 10^7 + the result); the bound below
// is 16 times that. At length 2^31 - 1 with a <= b <= 275 it is under 2^-10 bits, so the
// floating decision covers all but a sliver around the boundary.
double FloatMarginError(const Probability& p, std::int64_t length, std::int64_t guesses) {
  const double magnitude = static_cast<double>(length) * (Log2(p.denominator) + Log2(p.numerator)) +
                           Log2(static_cast<std::uint64_t>(guesses)) + 64;
  return 2 * magnitude * 0x1p-47;
}

// The sign of b^L - guesses * 10^7 * a^L, computed in integers. Near the boundary
// L * log2(b/a) is within a hair of log2(guesses * 10^7) <= 86, so the numbers stay small.
int ExactSign(const Probability& p, std::int64_t length, std::int64_t guesses) {
  BigNatural attack(static_cast<std::uint64_t>(guesses));
  attack.MultiplyBy(kTenToSeven);
  attack.MultiplyByPower(PowerBase(p.numerator), length);
  BigNatural space(1);
  space.MultiplyByPower(PowerBase(p.denominator), length);
  return Compare(space, attack);
}

struct Decision {
  bool meets;
  double margin;
};

// Precondition: arguments checked, guesses > 0, p_max < 1.
Decision Decide(const Probability& p, std::int64_t length, std::int64_t guesses) {
  const double margin = FloatMargin(p, length, guesses);
  const double error = FloatMarginError(p, length, guesses);
  if (margin > error) {
    return {true, margin};
  }
  if (margin < -error) {
    return {false, margin};
  }
  const int sign = ExactSign(p, length, guesses);
  if (sign == 0) {
    return {true, 0.0};
  }
  // The true margin is non-zero: keep the reported sign in step with the verdict.
  if (sign > 0) {
    return {true, std::max(margin, 0.0)};
  }
  return {false, margin < 0 ? margin : -std::numeric_limits<double>::denorm_min()};
}

bool MeetsChecked(const Probability& p, std::int64_t length, std::int64_t guesses) {
  if (guesses <= 0) {
    return true;
  }
  if (p.numerator == p.denominator) {
    return false;  // guesses * 10^7 > 1 = p_max^L
  }
  return Decide(p, length, guesses).meets;
}

std::optional<std::int64_t> ShortestChecked(const Probability& p, std::int64_t guesses) {
  if (guesses <= 0) {
    return 0;
  }
  if (p.numerator == p.denominator) {
    return std::nullopt;
  }
  // The floating estimate is off by at most one either way; the exact test settles it.
  const double needed = Log2(static_cast<std::uint64_t>(guesses)) + Log2(kTenToSeven);
  const double per_character = Log2(p.denominator) - Log2(p.numerator);
  auto length = static_cast<std::int64_t>(std::ceil(needed / per_character));
  length = std::max<std::int64_t>(length, 0);
  while (length > 0 && MeetsChecked(p, length - 1, guesses)) {
    --length;
  }
  while (!MeetsChecked(p, length, guesses)) {
    ++length;
  }
  return length;
}

}  // namespace

DrawDistribution AnalyzeDraw(std::u16string_view alphabet) {
  if (alphabet.empty() || alphabet.size() > kMaxStrengthAlphabet) {
    throw std::invalid_argument("strength: alphabet empty or too long");
  }
  std::u16string sorted(alphabet);
  std::sort(sorted.begin(), sorted.end());

  const std::uint64_t total = alphabet.size() + 1;
  DrawDistribution result;
  result.positions = alphabet.size();
  std::uint64_t heaviest = 0;
  double weighted_logs = 0;  // sum of w * log2 w over the characters
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t run = i;
    while (run < sorted.size() && sorted[run] == sorted[i]) {
      ++run;
    }
    // Position 1 counts twice: k = 0 is taken as 1.
    const std::uint64_t weight = (run - i) + (sorted[i] == alphabet.front() ? 1 : 0);
    heaviest = std::max(heaviest, weight);
    weighted_logs += static_cast<double>(weight) * Log2(weight);
    ++result.distinct;
    i = run;
  }
  const std::uint64_t common = std::gcd(heaviest, total);
  result.most_likely = {heaviest / common, total / common};
  result.shannon_bits = Log2(total) - weighted_logs / static_cast<double>(total);
  result.min_entropy_bits = Log2(total) - Log2(heaviest);
  return result;
}

bool MeetsBound(const Probability& most_likely, std::int64_t length, std::int64_t guesses) {
  CheckArguments(most_likely, length, guesses);
  return MeetsChecked(most_likely, length, guesses);
}

StrengthVerdict JudgeStrength(const Probability& most_likely, std::int64_t length,
                              std::int64_t guesses) {
  CheckArguments(most_likely, length, guesses);
  StrengthVerdict verdict;
  verdict.shortest_length = ShortestChecked(most_likely, guesses);
  if (guesses <= 0) {
    verdict.meets = true;
    return verdict;
  }
  if (most_likely.numerator == most_likely.denominator) {
    verdict.meets = false;
    verdict.margin_bits = FloatMargin(most_likely, length, guesses);
    return verdict;
  }
  const Decision decision = Decide(most_likely, length, guesses);
  verdict.meets = decision.meets;
  verdict.margin_bits = decision.margin;
  return verdict;
}

}  // namespace k3yz
