#include "core/password_drawer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "core/secure_wipe.h"

namespace k3yz {
namespace {

using Draw = TwoWordDraw<std::uint64_t>;

// Tables stay within the second-level cache: 274^2 two-character entries are 300 KB.
constexpr std::uint64_t kMaxTableEntries = std::uint64_t{1} << 17;
// A table of E entries is built only for at least this many times E characters: building it
// then costs a few per cent of the drawing.
constexpr std::uint64_t kCharactersPerEntry = 8;
constexpr int kMaxChunk = 3;
// Pairs asked of the block at once: 64 KiB of words.
constexpr std::size_t kPairsPerTake = 4096;

std::uint64_t RangeOf(std::u16string_view alphabet) {
  if (alphabet.empty()) {
    throw std::invalid_argument("a password drawer needs a character to draw");
  }
  return std::uint64_t{alphabet.size()} + 1;
}

// The longest chunk (at most 4 characters) whose table pays for `expected` characters.
int ChunkFor(std::uint64_t range, std::uint64_t expected) {
  int chunk = 1;
  std::uint64_t entries = range;
  for (int g = 2; g <= kMaxChunk; ++g) {
    entries *= range;
    if (entries > kMaxTableEntries || entries > expected / kCharactersPerEntry) {
      break;
    }
    chunk = g;
  }
  return chunk;
}

// The vector kernel's look-ups: a table of three characters only while it stays small (11
// characters: 10.6 KB), pairs while they stay in the second-level cache beside the kernel's
// other data (274 characters: 300 KB, still faster than single look-ups from 548 bytes).
constexpr std::uint64_t kVectorTripleTableBytes = 128 * 1024;
constexpr std::uint64_t kVectorPairTableBytes = 512 * 1024;
// The vector kernel draws whole groups of four batches; for shorter passwords it is not set up.
constexpr std::uint64_t kVectorMinCharacters = 1024;

int VectorChunkFor(std::uint64_t range, std::uint64_t expected) {
  if (range > (std::uint64_t{1} << 16)) {
    return 1;
  }
  const std::uint64_t pairs = range * range;
  if (range * pairs * sizeof(std::uint64_t) <= kVectorTripleTableBytes &&
      range * pairs <= expected / kCharactersPerEntry) {
    return 3;
  }
  if (pairs * sizeof(std::uint32_t) <= kVectorPairTableBytes &&
      pairs <= expected / kCharactersPerEntry) {
    return 2;
  }
  return 1;
}

// The vector kernel for the alphabet, with the look-ups it is built for, if there is one.
VectorDrawKernel VectorKernelFor(const Draw& draw, int chunk, VectorDrawShape& shape) {
  const U128 threshold = draw.threshold();
  shape = MakeVectorDrawShape(draw.range(), draw.batch(), chunk,
                              static_cast<std::uint64_t>(threshold >> 64),
                              static_cast<std::uint64_t>(threshold));
  return FindVectorDrawKernel(shape);
}

// G characters, the first at the lowest address, in the integer a table holds for them.
template <int G>
using Entry = std::conditional_t<G == 2, std::uint32_t, std::uint64_t>;

template <int G>
void Put(char16_t* out, Entry<G> entry) {
  std::memcpy(out, &entry, G * sizeof(char16_t));
}

// Wipes the fractions of the pairs being expanded however the draw ends.
template <std::size_t N>
class FractionsWiper {
 public:
  explicit FractionsWiper(std::array<std::array<std::uint64_t, Draw::kMaxFractions>, N>& slots)
      : slots_(slots) {}
  ~FractionsWiper() { SecureWipe(slots_.data(), sizeof slots_); }
  FractionsWiper(const FractionsWiper&) = delete;
  FractionsWiper& operator=(const FractionsWiper&) = delete;

 private:
  std::array<std::array<std::uint64_t, Draw::kMaxFractions>, N>& slots_;
};

}  // namespace

PasswordDrawer::PasswordDrawer(std::u16string_view alphabet, std::uint64_t expected_characters,
                               Kernel kernel)
    : draw_(RangeOf(alphabet), ChunkFor(RangeOf(alphabet), expected_characters)),
      chunk_(ChunkFor(RangeOf(alphabet), expected_characters)) {
  const std::uint64_t range = draw_.range();
  if (kernel == Kernel::kFastest && expected_characters >= kVectorMinCharacters) {
    const int chunk = VectorChunkFor(range, expected_characters);
    vector_kernel_ = VectorKernelFor(draw_, chunk, vector_shape_);
    if (vector_kernel_ != nullptr && chunk != chunk_) {
      // The portable path draws only what is left around the kernel's runs: its tables are
      // the kernel's.
      chunk_ = chunk;
      draw_ = TwoWordDraw<std::uint64_t>(range, chunk);
    }
  }
  single_.reserve(range);
  single_.push_back(alphabet.front());
  single_.insert(single_.end(), alphabet.begin(), alphabet.end());
  if (chunk_ == 1) {
    return;
  }
  chunk_multiplier_ = draw_.Power(chunk_);
  const auto r = static_cast<std::size_t>(range);
  const auto size = static_cast<std::size_t>(chunk_multiplier_);
  if (chunk_ == 2) {
    // Row by row, the first character in the low half (as the bytes of the two in memory on a
    // little-endian processor; big-endian ones swap the halves).
    pairs_.resize(size);
    const bool little_endian = std::endian::native == std::endian::little;
    for (std::size_t first = 0; first < r; ++first) {
      std::uint32_t* const row = pairs_.data() + first * r;
      const std::uint32_t fixed = single_[first];
      for (std::size_t second = 0; second < r; ++second) {
        const std::uint32_t other = single_[second];
        row[second] = little_endian ? fixed | other << 16 : fixed << 16 | other;
      }
    }
    return;
  }
  // Value p * r + d holds the characters of prefix p (its digits counted up like an odometer,
  // so there is no division per entry), then that of digit d; each entry is put together in a
  // register (character i at the i-th lowest address).
  wide_.resize(size);
  const auto last = static_cast<std::size_t>(chunk_ - 1);
  const auto placed = [](char16_t character, std::size_t i) {
    const std::size_t shift = 16 * (std::endian::native == std::endian::little ? i : 3 - i);
    return std::uint64_t{character} << shift;
  };
  std::array<std::size_t, 4> digits{};
  for (std::size_t prefix = 0; prefix < size / r; ++prefix) {
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < last; ++i) {
      start |= placed(single_[digits[i]], i);
    }
    std::uint64_t* const row = wide_.data() + prefix * r;
    for (std::size_t d = 0; d < r; ++d) {
      row[d] = start | placed(single_[d], last);
    }
    for (std::size_t i = last; i-- > 0;) {
      if (++digits[i] < r) {
        break;
      }
      digits[i] = 0;
    }
  }
}

std::size_t PasswordDrawer::WordsWithoutRejection(std::size_t length) const {
  const auto batch = static_cast<std::size_t>(draw_.batch());
  return 2 * (length / batch + (length % batch > 0 ? 1 : 0));
}

void PasswordDrawer::Draw(std::span<char16_t> out, RandomBlock& block) const {
  if (block.capacity() % 2 != 0) {
    throw std::invalid_argument("a password drawer takes words in pairs");
  }
  switch (chunk_) {
    case 2:
      return DrawWith<2>(out, block);
    case 3:
      return DrawWith<3>(out, block);
    case 4:
      return DrawWith<4>(out, block);
    default:
      return DrawWith<1>(out, block);
  }
}

template <int G>
void PasswordDrawer::DrawWith(std::span<char16_t> out, RandomBlock& block) const {
  const auto batch = static_cast<std::size_t>(draw_.batch());
  const std::size_t full_groups = out.size() / batch;
  const std::size_t tail = out.size() % batch;
  std::size_t groups_left = full_groups + (tail > 0 ? 1 : 0);
  std::size_t done = 0;  // groups written
  // The fractions of up to four accepted pairs, expanded four at a time.
  std::array<Fractions, 4> slots;
  const FractionsWiper<4> wiper(slots);
  std::size_t filled = 0;
  const auto write_one = [&](const Fractions& fractions) {
    const std::size_t count = done < full_groups ? batch : tail;
    WriteDigits<G>(fractions, count, out.data() + done * batch);
    ++done;
  };
  while (groups_left > 0) {
    // One pair per group still to come: rejected pairs are made up by the next take, so no
    // word is ever taken and left unused.
    const std::span<std::uint64_t> words = block.Take(2 * std::min(groups_left, kPairsPerTake));
    std::size_t first = 0;
    if (vector_kernel_ != nullptr && words.size() >= 8 && full_groups >= done + 4) {
      const std::size_t before = done;
      first = 2 * DrawVectorised<G>(words, out.first(full_groups * batch), done, slots[0]);
      groups_left -= done - before;
    }
    for (std::size_t i = first; i + 1 < words.size(); i += 2) {
      if (!draw_.Split(words[i], words[i + 1], slots[filled].data())) {
        continue;
      }
      --groups_left;
      if (++filled < 4) {
        continue;
      }
      filled = 0;
      if (done + 4 <= full_groups) {
        WriteFour<G>(slots.data(), batch, batch, out.data() + done * batch);
        done += 4;
      } else {
        for (const Fractions& fractions : slots) {
          write_one(fractions);
        }
      }
    }
    for (std::size_t i = 0; i < filled; ++i) {
      write_one(slots[i]);
    }
    filled = 0;
  }
  block.WipeTaken();
}

// Draws whole groups of four pairs with the vector kernel while four whole batches are still to
// come, a group with a rejected pair through the portable path; returns the pairs used. `done`:
// batches written, before and after.
template <int G>
std::size_t PasswordDrawer::DrawVectorised(std::span<const std::uint64_t> words,
                                           std::span<char16_t> out, std::size_t& done,
                                           Fractions& scratch) const {
  const auto batch = static_cast<std::size_t>(draw_.batch());
  VectorDrawShape shape = vector_shape_;
  shape.singles = single_.data();
  shape.pairs = pairs_.data();
  shape.triples = wide_.data();
  const std::size_t pairs = words.size() / 2;
  std::size_t used = 0;
  for (;;) {
    const std::size_t groups = std::min((pairs - used) / 4, (out.size() / batch - done) / 4);
    if (groups == 0) {
      return used;
    }
    const std::size_t drawn =
        vector_kernel_(words.data() + 2 * used, groups, out.data() + done * batch, shape);
    used += 4 * drawn;
    done += 4 * drawn;
    if (drawn == groups) {
      return used;
    }
    for (const std::size_t end = used + 4; used < end; ++used) {
      if (draw_.Split(words[2 * used], words[2 * used + 1], scratch.data())) {
        WriteDigits<G>(scratch, batch, out.data() + done * batch);
        ++done;
      }
    }
  }
}

void PasswordDrawer::DrawEach(std::span<char16_t> out, std::size_t length, std::size_t stride,
                              RandomBlock& block, std::size_t& done) const {
  done = 0;
  if (length == 0 || length > stride || out.size() % stride != 0) {
    throw std::invalid_argument("passwords laid out beyond their room");
  }
  const std::size_t count = out.size() / stride;
  if (length > static_cast<std::size_t>(draw_.batch())) {
    for (; done < count; ++done) {
      Draw(out.subspan(done * stride, length), block);
    }
    return;
  }
  if (block.capacity() % 2 != 0) {
    throw std::invalid_argument("a password drawer takes words in pairs");
  }
  switch (chunk_) {
    case 2:
      return DrawEachWith<2>(out.data(), length, stride, count, block, done);
    case 3:
      return DrawEachWith<3>(out.data(), length, stride, count, block, done);
    case 4:
      return DrawEachWith<4>(out.data(), length, stride, count, block, done);
    default:
      return DrawEachWith<1>(out.data(), length, stride, count, block, done);
  }
}

// Short passwords, one accepted pair each: four pairs expanded side by side into four passwords.
template <int G>
void PasswordDrawer::DrawEachWith(char16_t* out, std::size_t length, std::size_t stride,
                                  std::size_t count, RandomBlock& block, std::size_t& done) const {
  std::array<Fractions, 4> slots;
  const FractionsWiper<4> wiper(slots);
  std::size_t filled = 0;
  for (std::size_t left = count; left > 0;) {
    // One pair per password still to come, as Draw takes them.
    const std::span<std::uint64_t> words = block.Take(2 * std::min(left, kPairsPerTake));
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
      if (!draw_.Split(words[i], words[i + 1], slots[filled].data())) {
        continue;
      }
      --left;
      if (++filled < 4) {
        continue;
      }
      filled = 0;
      WriteFour<G>(slots.data(), length, stride, out + done * stride);
      done += 4;
    }
    for (std::size_t i = 0; i < filled; ++i, ++done) {
      WriteDigits<G>(slots[i], length, out + done * stride);
    }
    filled = 0;
  }
  block.WipeTaken();
}

// Writes the first `count` characters (count <= batch) of the batches of four accepted pairs
// side by side, the k-th at out + k * stride: each fraction's digits form a chain of dependent
// multiplications, and four chains at once keep the multiplier busy.
template <int G>
void PasswordDrawer::WriteFour(const Fractions* fractions, std::size_t count, std::size_t stride,
                               char16_t* out) const {
  const std::uint64_t range = draw_.range();
  const std::uint64_t multiplier = chunk_multiplier_;
  const char16_t* const single = single_.data();
  const Entry<G>* table = nullptr;
  if constexpr (G == 2) {
    table = pairs_.data();
  } else if constexpr (G > 2) {
    table = wide_.data();
  }
  char16_t* p = out;
  for (int j = 0; j < draw_.fractions() && count > 0; ++j) {
    const auto digits = std::min(count, static_cast<std::size_t>(draw_.fraction_digits(j)));
    const auto fj = static_cast<std::size_t>(j);
    std::uint64_t a = fractions[0][fj], b = fractions[1][fj];
    std::uint64_t c = fractions[2][fj], d = fractions[3][fj];
    std::size_t k = 0;
    if constexpr (G > 1) {
      for (; k + G <= digits; k += G, p += G) {
        Put<G>(p, table[Draw::NextDigits(a, multiplier)]);
        Put<G>(p + stride, table[Draw::NextDigits(b, multiplier)]);
        Put<G>(p + 2 * stride, table[Draw::NextDigits(c, multiplier)]);
        Put<G>(p + 3 * stride, table[Draw::NextDigits(d, multiplier)]);
      }
    }
    for (; k < digits; ++k, ++p) {
      p[0] = single[Draw::NextDigits(a, range)];
      p[stride] = single[Draw::NextDigits(b, range)];
      p[2 * stride] = single[Draw::NextDigits(c, range)];
      p[3 * stride] = single[Draw::NextDigits(d, range)];
    }
    count -= digits;
  }
}

// Writes the first `count` characters (count <= batch) of one accepted pair's batch.
template <int G>
void PasswordDrawer::WriteDigits(const Fractions& fractions, std::size_t count,
                                 char16_t* out) const {
  for (int j = 0; j < draw_.fractions() && count > 0; ++j) {
    const std::size_t digits = std::min(count, static_cast<std::size_t>(draw_.fraction_digits(j)));
    std::uint64_t rest = fractions[static_cast<std::size_t>(j)];
    std::size_t k = 0;
    if constexpr (G == 2) {
      for (; k + G <= digits; k += G, out += G) {
        Put<G>(out, pairs_[Draw::NextDigits(rest, chunk_multiplier_)]);
      }
    } else if constexpr (G > 2) {
      for (; k + G <= digits; k += G, out += G) {
        Put<G>(out, wide_[Draw::NextDigits(rest, chunk_multiplier_)]);
      }
    }
    for (; k < digits; ++k, ++out) {
      *out = single_[Draw::NextDigits(rest, draw_.range())];
    }
    count -= digits;
  }
}

}  // namespace k3yz
