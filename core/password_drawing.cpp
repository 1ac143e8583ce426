#include "core/password_drawing.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "core/bounded_draw.h"

namespace k3yz {
namespace {

// 64 KiB: large enough that the system call's fixed cost is lost in the copy, small enough
// to stay in cache.
constexpr std::size_t kBlockWords = 64 * 1024 / sizeof(std::uint64_t);

template <class Range>
void Wipe(Range& items) {
  explicit_bzero(std::data(items), std::size(items) * sizeof(*std::data(items)));
}

// A buffer of random words that is wiped whenever it goes, normally or by an exception.
class WordBlock {
 public:
  explicit WordBlock(std::size_t capacity) : words_(capacity) {}
  ~WordBlock() { Wipe(words_); }
  WordBlock(const WordBlock&) = delete;
  WordBlock& operator=(const WordBlock&) = delete;

  // Refills the block with `count` fresh words (count <= capacity) and returns them.
  std::span<const std::uint64_t> Refill(RandomSource& source, std::size_t count) {
    const std::span<std::uint64_t> fresh(words_.data(), count);
    source.Fill(fresh);
    return fresh;
  }

 private:
  std::vector<std::uint64_t> words_;
};

// The draw rule as a table: value k of 0..N picks position max(k, 1), counted from 1.
std::u16string PositionTable(std::u16string_view alphabet) {
  std::u16string table;
  table.reserve(alphabet.size() + 1);
  table += alphabet.front();
  table += alphabet;
  return table;
}

void Draw(std::u16string_view alphabet, std::size_t length, std::span<char16_t> out,
          RandomSource& source) {
  const std::u16string table = PositionTable(alphabet);
  const BatchedBoundedDraw<std::uint64_t> draw(table.size());
  const auto batch = static_cast<std::size_t>(draw.batch());

  std::size_t groups_left = (length + batch - 1) / batch;
  WordBlock block(std::min(groups_left, kBlockWords));
  std::array<std::uint64_t, 64> digits{};
  std::size_t done = 0;
  while (groups_left > 0) {
    // One word per group still to come: rejected words are made up by the next refill, so
    // no word is ever read and left unused.
    for (const std::uint64_t word : block.Refill(source, std::min(groups_left, kBlockWords))) {
      if (!draw.Split(word, digits)) {
        continue;
      }
      const std::size_t take = std::min(batch, length - done);
      for (std::size_t i = 0; i < take; ++i) {
        out[done + i] = table[digits[i]];
      }
      done += take;
      --groups_left;
    }
  }
  Wipe(digits);
}

}  // namespace

PasswordMemoryError::PasswordMemoryError(std::int64_t length)
    : std::runtime_error("Недостаточно памяти для пароля длиной " + std::to_string(length) +
                         " символов.") {}

void DrawPassword(std::u16string_view Alphabet, std::int32_t PassLength, std::u16string& Password,
                  RandomSource& source) {
  if (PassLength <= 0 || Alphabet.empty()) {
    return;
  }
  const auto length = static_cast<std::size_t>(PassLength);
  std::u16string drawn;
  try {
    drawn.resize(length);
  } catch (const std::bad_alloc&) {
    throw PasswordMemoryError(PassLength);
  } catch (const std::length_error&) {
    throw PasswordMemoryError(PassLength);
  }
  try {
    Draw(Alphabet, length, drawn, source);
    if (Password.empty()) {
      Password = std::move(drawn);
    } else {
      Password += drawn;
      Wipe(drawn);
    }
  } catch (...) {
    Wipe(drawn);
    throw;
  }
}

}  // namespace k3yz
