#include "core/field_real.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>

#include "core/big_natural.h"
#include "core/decimal_separator.h"
#include "core/uint128.h"

namespace k3yz {
namespace {

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;
constexpr std::uint64_t kTen15 = 1000000000000000ull;
constexpr std::uint64_t kTen14 = 100000000000000ull;

// m ~ digits * 10^(exponent - 18), with 10^17 <= digits < 10^18.
struct Decimal18 {
  std::uint64_t digits;
  int exponent;
};

// floor(19728 * e / 65536): 19728 / 65536 lies just below log10 2. |e| <= 16445, so the
// product fits in 32 bits.
int DecimalEstimate(int binary_exponent) {
  const int product = 19728 * binary_exponent;
  return (product >= 0 ? product / 65536 : -((-product + 65535) / 65536)) + 1;
}

// The display's own rule: one scaling by an exact power of ten, rounded once, then rounded
// to an integer, then the correction of a nineteenth digit. Precondition: m positive, normal.
// False where the power would not be exact (|k| > 27) or the digits do not come out as 18.
bool ApproximateByScaling(const ExtendedReal& m, Decimal18& out) {
  const int estimate = DecimalEstimate(m.biased_exponent() - ExtendedReal::kBias);
  const int k = 18 - estimate;
  if (k < -27 || k > 27)
    return false;
  const ExtendedReal y = k > 0 ? m * PowerOfTen(k) : k < 0 ? m / PowerOfTen(-k) : m;
  ExtendedReal n = RoundToInteger(y);
  std::uint64_t digits = TruncatedMagnitude(n);
  int exponent = estimate;
  if (digits >= kTen18) {
    n = RoundToInteger(n / PowerOfTen(1));
    digits = TruncatedMagnitude(n);
    ++exponent;
  }
  if (digits == kTen18) {  // 10^19 - 1/2 rounded up; not reachable in the display's range
    digits = kTen17;
    ++exponent;
  }
  if (digits < kTen17 || digits >= kTen18)
    return false;
  out = {digits, exponent};
  return true;
}

// numerator / denominator rounded to the nearest integer, ties to even, saturated at 2^64 - 1.
// The quotient is estimated from the top bits, which puts it at most a few units too high or
// one too low, and then settled exactly on the remainder.
std::uint64_t RoundedQuotient(const BigNatural& numerator, const BigNatural& denominator) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  BigNatural limit = denominator;
  limit.ShiftLeft(64);
  if (Compare(numerator, limit) >= 0)
    return kMax;
  const int offset = std::max(0, denominator.BitLength() - 64);
  const auto top_denominator = static_cast<std::uint64_t>(denominator.BitsFrom(offset));
  // numerator < denominator * 2^64 < 2^(offset + 128): its top bits fit in 128.
  const U128 estimate = numerator.BitsFrom(offset) / top_denominator;
  std::uint64_t quotient = estimate > kMax ? kMax : static_cast<std::uint64_t>(estimate);
  BigNatural product = denominator;
  product.MultiplyBy(quotient);
  while (Compare(product, numerator) > 0) {
    product.Subtract(denominator);
    --quotient;
  }
  BigNatural remainder = numerator;
  remainder.Subtract(product);
  while (Compare(remainder, denominator) >= 0) {
    remainder.Subtract(denominator);
    ++quotient;
  }
  remainder.ShiftLeft(1);  // twice the remainder, against the denominator
  const int side = Compare(remainder, denominator);
  if ((side > 0 || (side == 0 && (quotient & 1) != 0)) && quotient != kMax)
    ++quotient;
  return quotient;
}

constexpr PowerBase kFive(5);

// round(significand * 2^binary_scale * 10^k), exactly.
std::uint64_t ScaleExactly(std::uint64_t significand, int binary_scale, int k) {
  BigNatural numerator(significand);
  BigNatural denominator(1);
  if (k >= 0) {
    numerator.MultiplyByPower(kFive, k);
  } else {
    denominator.MultiplyByPower(kFive, -k);
  }
  const int twos = binary_scale + k;
  if (twos >= 0) {
    numerator.ShiftLeft(twos);
  } else {
    denominator.ShiftLeft(-twos);
  }
  return RoundedQuotient(numerator, denominator);
}

// The correctly rounded 18-digit approximation, for any finite non-zero value (canonical).
// The estimate is within one of the true decimal exponent over the whole format, and the
// digit count moves monotonically with it, so the search ends after at most two steps.
Decimal18 ApproximateExactly(const ExtendedReal& m) {
  const std::uint64_t significand = m.significand();
  const int biased = m.biased_exponent() == 0 ? 1 : m.biased_exponent();
  const int binary_scale = biased - ExtendedReal::kBias - 63;
  int exponent = DecimalEstimate(binary_scale + 63 - std::countl_zero(significand));
  for (;;) {
    const std::uint64_t digits = ScaleExactly(significand, binary_scale, 18 - exponent);
    if (digits < kTen17) {
      --exponent;
    } else if (digits == kTen18) {
      return {kTen17, exponent + 1};
    } else if (digits > kTen18) {
      ++exponent;
    } else {
      return {digits, exponent};
    }
  }
}

// The field text, built in place: at most 29 characters even for a 10-digit exponent
// ("-d.ddddddddddddddE-dddddddddd"); the display's texts need at most 23.
class TextBuffer {
 public:
  void Add(char16_t c) { chars_[size_++] = c; }
  void Add(const char16_t* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      Add(from[i]);
  }
  void AddZeros(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      Add(u'0');
  }
  void AddUnsigned(unsigned value) {
    std::array<char16_t, 10> reversed{};
    std::size_t count = 0;
    do {
      reversed[count++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0)
      Add(reversed[--count]);
  }
  std::u16string ToString() const { return {chars_.data(), size_}; }

 private:
  std::array<char16_t, 32> chars_{};
  std::size_t size_ = 0;
};

}  // namespace

std::u16string FormatFieldReal(const ExtendedReal& value) {
  return FormatFieldReal(value, DecimalSeparator());
}

std::u16string FormatFieldReal(const ExtendedReal& value, char16_t separator) {
  // Zero of either sign, infinity and NaN.
  if (value.is_nan())
    return u"NAN";
  if (value.is_infinite())
    return value.negative() ? u"-INF" : u"INF";
  if (value.is_zero())
    return u"0";

  // An 18-digit decimal approximation of the magnitude.
  const ExtendedReal m = Abs(Canonical(value));
  Decimal18 decimal{};
  if (m.biased_exponent() == 0 || !ApproximateByScaling(m, decimal)) {
    decimal = ApproximateExactly(m);
  }

  // At most 15 significant digits: the cut is decided on digit 16 alone.
  std::uint64_t head = decimal.digits / 1000;
  int exponent = decimal.exponent;
  if ((decimal.digits / 100) % 10 >= 5) {
    ++head;
    if (head == kTen15) {
      head = kTen14;
      ++exponent;
    }
  }
  std::array<char16_t, 15> digits{};
  for (std::size_t i = digits.size(); i-- > 0; head /= 10) {
    digits[i] = static_cast<char16_t>(u'0' + head % 10);
  }
  std::size_t n = digits.size();
  while (digits[n - 1] == u'0')
    --n;

  // Positional from 0.0001 up to below 10^15, judged after the cut; else d.dddE±x.
  TextBuffer text;
  if (value.negative())
    text.Add(u'-');
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text.Add(u'0');
      text.Add(separator);
      text.AddZeros(static_cast<std::size_t>(-exponent));
      text.Add(digits.data(), n);
    } else {
      const auto whole = static_cast<std::size_t>(exponent);
      text.Add(digits.data(), std::min(n, whole));
      if (n < whole)
        text.AddZeros(whole - n);
      if (n > whole) {
        text.Add(separator);
        text.Add(digits.data() + whole, n - whole);
      }
    }
  } else {
    text.Add(digits[0]);
    if (n > 1) {
      text.Add(separator);
      text.Add(digits.data() + 1, n - 1);
    }
    text.Add(u'E');
    const int shown = exponent - 1;
    if (shown < 0)
      text.Add(u'-');
    text.AddUnsigned(static_cast<unsigned>(shown < 0 ? -shown : shown));
  }
  return text.ToString();
}

}  // namespace k3yz
