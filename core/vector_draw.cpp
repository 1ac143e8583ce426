/*
 * Lays out a batch as 32-bit fractions with their multipliers, the form in which kernels are
 * matched and run; the look-up table pointers stay null.
 */
#include "core/vector_draw.h"

#include <limits>

namespace k3yz {

VectorDrawShape MakeVectorDrawShape(std::uint64_t range, int batch, int chunk,
                                    std::uint64_t threshold_high, std::uint64_t threshold_low) {
  VectorDrawShape shape;
  shape.range = range;
  shape.batch = batch;
  std::uint64_t power = 1;
  // Dividing the limit keeps the product within 32 bits: range 11 stops at 11^9, nine digits.
  while (power <= std::numeric_limits<std::uint32_t>::max() / range) {
    power *= range;
    ++shape.fraction_digits;
  }
  const int digits = shape.fraction_digits;
  // Rounds up: 37 digits at nine each make five fractions, the last holding one.
  shape.fractions = (batch + digits - 1) / digits;
  shape.last_digits = batch - (shape.fractions - 1) * digits;
  // Returning here keeps the loop below inside multipliers; zero fractions match no kCovered
  // entry.
  if (shape.fractions > VectorDrawShape::kMaxFractions) {
    shape.fractions = 0;  // no kernel covers it
    return shape;
  }
  for (int i = 0; i < shape.fractions; ++i) {
    std::uint64_t multiplier = 1;
    for (int d = 0; d < (i + 1 < shape.fractions ? digits : shape.last_digits); ++d) {
      multiplier *= range;
    }
    shape.multipliers[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(multiplier);
  }
  shape.chunk = chunk;
  std::uint64_t chunk_multiplier = 1;
  for (int d = 0; d < chunk; ++d) {
    chunk_multiplier *= range;
  }
  shape.chunk_multiplier = static_cast<std::uint32_t>(chunk_multiplier);
  shape.threshold_high = threshold_high;
  shape.threshold_low = threshold_low;
  return shape;
}

}  // namespace k3yz
