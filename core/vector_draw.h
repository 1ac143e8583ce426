#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace k3yz {

// The batches of many pairs of words at once, four pairs side by side in vector registers,
// where the processor has a kernel for it; PasswordDrawer's portable path is the reference and
// draws everything else.
//
// An accepted pair is the 128-bit draw word X of TwoWordDraw: the batch of `batch` base-`range`
// digits of floor(X * M / 2^128), M = range^batch. A vector kernel splits X into 32-bit
// fractions instead of 64-bit ones, by the same rule on 32-bit limbs x3..x0: for a chunk of d
// digits, m = range^d < 2^32, floor(X * m / 2^128) = floor(g * m / 2^32) for g = x3 + c, where
// the carry c is 1 exactly when (x3 * m mod 2^32) + floor((x2..x0) * m / 2^96) >= 2^32; X * m
// mod 2^128 goes on to the next chunk and, after the last, is X * M mod 2^128, which decides the
// acceptance as in TwoWordDraw. A 32-bit fraction's digits come out by 32 x 32 -> 64-bit
// multiplications (four in one instruction), and its characters from the drawer's tables, so
// the same words give the same characters, batch after batch, as the portable path.
struct VectorDrawShape {
  static constexpr int kMaxFractions = 8;

  std::uint64_t range = 0;
  int batch = 0;
  // The batch in fractions: `fractions` - 1 of `fraction_digits` digits (the most that fit in
  // 32 bits), then the last of `last_digits`.
  int fraction_digits = 0;
  int fractions = 0;
  int last_digits = 0;
  std::array<std::uint32_t, kMaxFractions> multipliers{};  // range^digits of each fraction
  // Characters per table look-up (1, 2 or 3) and range^chunk.
  int chunk = 1;
  std::uint32_t chunk_multiplier = 1;
  // A pair is accepted when X * M mod 2^128 >= threshold (= 2^128 mod M).
  std::uint64_t threshold_high = 0;
  std::uint64_t threshold_low = 0;
  // The drawer's tables: value -> one character; two, the first in the low half; three, the
  // first lowest (null where the chunk does not need them).
  const char16_t* singles = nullptr;
  const std::uint32_t* pairs = nullptr;
  const std::uint64_t* triples = nullptr;
};

// Draws from `groups` groups of four pairs of words (eight words each, in order) their batches,
// `batch` characters each, one after the other from `out`, and returns how many groups it drew:
// it stops before the first group with a rejected pair, which the caller draws with the portable
// path. Writes nothing beyond the batches it draws. Precondition: `out` has room for
// 4 * groups * batch characters.
using VectorDrawKernel = std::size_t (*)(const std::uint64_t* words, std::size_t groups,
                                         char16_t* out, const VectorDrawShape& shape);

// The shape of `range`'s batch for a vector kernel with look-ups of `chunk` characters.
// Precondition: range >= 2, `batch` is TwoWordDraw's batch for range, threshold = 2^128 mod
// range^batch.
VectorDrawShape MakeVectorDrawShape(std::uint64_t range, int batch, int chunk,
                                    std::uint64_t threshold_high, std::uint64_t threshold_low);

// The kernel for `shape` on this processor, or null where there is none (another processor, no
// AVX2, a shape it does not cover).
VectorDrawKernel FindVectorDrawKernel(const VectorDrawShape& shape);

}  // namespace k3yz
