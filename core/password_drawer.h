#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/random_block.h"
#include "core/two_word_draw.h"
#include "core/vector_draw.h"

namespace k3yz {

// Draws passwords from one alphabet: each character k uniform over 0..N (N = the alphabet's
// length), k = 0 taken as 1, the character at position k (from 1). Everything that depends
// only on the alphabet is done once, here, so that many passwords cost little each.
//
// Every accepted pair of words from the block is one batch of characters, in order; a password
// takes as many pairs as it needs batches, plus those rejected, and no more. Characters of
// several positions at once come from look-up tables of range^g entries (g = 2, 3 or 4),
// built only when the characters to be drawn outnumber the entries enough to pay for them.
// Long runs of batches are drawn four pairs at a time by a vector kernel where the processor
// has one (vector_draw.h); it gives the same characters from the same words as the portable
// path, which draws the rest.
class PasswordDrawer {
 public:
  enum class Kernel {
    kFastest,   // the vector kernel where there is one for the alphabet and the processor
    kPortable,  // the portable path only
  };

  // Precondition: alphabet not empty. `expected_characters`: how many characters this drawer
  // is going to draw in all (it chooses the tables and the kernel by it, never the result).
  PasswordDrawer(std::u16string_view alphabet, std::uint64_t expected_characters,
                 Kernel kernel = Kernel::kFastest);

  // Fills `out` with drawn characters, taking pairs of words from `block` and wiping them when
  // done. On an error (the source) `out` holds drawn characters in part and must be wiped by
  // the caller. Precondition: block.capacity() is even.
  void Draw(std::span<char16_t> out, RandomBlock& block) const;

  // Draws out.size() / stride passwords of `length` characters, the i-th at out[i * stride], as
  // one Draw each would, in order and from the same words; the units between them are left as
  // they are. Passwords of at most batch() characters, one pair each, are drawn four side by
  // side. `done` counts the passwords drawn whole, also when the source fails (the rest of `out`
  // then holds drawn characters in part and must be wiped by the caller). The words are wiped
  // once the passwords of a take are drawn. Preconditions: 0 < length <= stride, out.size() a
  // multiple of stride, block.capacity() even.
  void DrawEach(std::span<char16_t> out, std::size_t length, std::size_t stride, RandomBlock& block,
                std::size_t& done) const;

  // Draw values (the alphabet's length + 1) and characters per accepted pair of words.
  std::uint64_t range() const { return draw_.range(); }
  int batch() const { return draw_.batch(); }
  // Characters taken from the tables at once (1: no multi-character table).
  int chunk() const { return chunk_; }
  // Whether long runs of batches go through the vector kernel.
  bool vectorised() const { return vector_kernel_ != nullptr; }
  // Words a password of `length` characters takes when no pair is rejected.
  std::size_t WordsWithoutRejection(std::size_t length) const;

 private:
  using Fractions = std::array<std::uint64_t, TwoWordDraw<std::uint64_t>::kMaxFractions>;

  template <int G>
  void DrawWith(std::span<char16_t> out, RandomBlock& block) const;
  template <int G>
  void DrawEachWith(char16_t* out, std::size_t length, std::size_t stride, std::size_t count,
                    RandomBlock& block, std::size_t& done) const;
  template <int G>
  void WriteFour(const Fractions* fractions, std::size_t count, std::size_t stride,
                 char16_t* out) const;
  template <int G>
  void WriteDigits(const Fractions& fractions, std::size_t count, char16_t* out) const;
  template <int G>
  std::size_t DrawVectorised(std::span<const std::uint64_t> words, std::span<char16_t> out,
                             std::size_t& done, Fractions& scratch) const;

  TwoWordDraw<std::uint64_t> draw_;
  int chunk_ = 1;
  std::uint64_t chunk_multiplier_ = 1;
  std::vector<char16_t> single_;      // value k -> the character at position max(k, 1)
  std::vector<std::uint32_t> pairs_;  // chunk 2: value -> two characters, the first in the low half
  std::vector<std::uint64_t> wide_;   // chunk 3 or 4: value -> characters, the first lowest
  VectorDrawShape vector_shape_;      // without the tables' addresses, set at each draw
  VectorDrawKernel vector_kernel_ = nullptr;
};

}  // namespace k3yz
