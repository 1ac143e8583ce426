#include "core/password_drawing.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "core/bounded_draw.h"
#include "core/secure_wipe.h"

namespace k3yz {
namespace {

// 64 KiB: large enough that the system call's fixed cost is lost in the copy, small enough
// to stay in cache.
constexpr std::size_t kBlockWords = 64 * 1024 / sizeof(std::uint64_t);

template <class Range>
void Wipe(Range& items) {
  SecureWipe(std::data(items), std::size(items) * sizeof(*std::data(items)));
}

// A buffer of random words that is wiped whenever it goes, normally or by an exception.
class WordBlock {
 public:
  explicit WordBlock(std::size_t capacity) : words_(capacity) {}
  ~WordBlock() { Wipe(words_); }
  WordBlock(const WordBlock&) = delete;
  WordBlock& operator=(const WordBlock&) = delete;

  // Refills the block with `count` fresh words (count <= capacity) and returns them.
  std::span<std::uint64_t> Refill(RandomSource& source, std::size_t count) {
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

// Writes the characters of `count` accepted words, `batch` each, from out[0] on. Four words at a
// time: each word's digits form a chain of dependent multiplications, and four chains side by
// side keep the multiplier busy.
void WriteGroups(const BatchedBoundedDraw<std::uint64_t>& draw, std::u16string_view table,
                 const std::uint64_t* words, std::size_t count, char16_t* out) {
  const auto batch = static_cast<std::size_t>(draw.batch());
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4, out += 4 * batch) {
    std::uint64_t r0 = words[i], r1 = words[i + 1], r2 = words[i + 2], r3 = words[i + 3];
    for (std::size_t d = 0; d < batch; ++d) {
      out[d] = table[draw.NextDigit(r0)];
      out[batch + d] = table[draw.NextDigit(r1)];
      out[2 * batch + d] = table[draw.NextDigit(r2)];
      out[3 * batch + d] = table[draw.NextDigit(r3)];
    }
  }
  for (; i < count; ++i, out += batch) {
    std::uint64_t rest = words[i];
    for (std::size_t d = 0; d < batch; ++d) {
      out[d] = table[draw.NextDigit(rest)];
    }
  }
}

void Draw(std::u16string_view alphabet, std::span<char16_t> out, RandomSource& source) {
  const std::u16string table = PositionTable(alphabet);
  const BatchedBoundedDraw<std::uint64_t> draw(table.size());
  const auto batch = static_cast<std::size_t>(draw.batch());
  const std::size_t full_groups = out.size() / batch;
  const std::size_t tail = out.size() % batch;

  std::size_t groups_left = full_groups + (tail > 0 ? 1 : 0);
  WordBlock block(std::min(groups_left, kBlockWords));
  std::size_t done = 0;  // full groups written
  while (groups_left > 0) {
    // One word per group still to come: rejected words are made up by the next refill, so
    // no word is ever read and left unused.
    const std::span<std::uint64_t> words = block.Refill(source, std::min(groups_left, kBlockWords));
    std::size_t accepted = 0;
    for (const std::uint64_t word : words) {
      if (draw.Accepts(word)) {
        words[accepted++] = word;
      }
    }
    const std::size_t full = std::min(accepted, full_groups - done);
    WriteGroups(draw, table, words.data(), full, out.data() + done * batch);
    done += full;
    if (accepted > full) {  // the one word left over is the last, partial group
      std::uint64_t rest = words[full];
      for (std::size_t d = 0; d < tail; ++d) {
        out[done * batch + d] = table[draw.NextDigit(rest)];
      }
    }
    groups_left -= accepted;
  }
}

}  // namespace

PasswordMemoryError::PasswordMemoryError(std::int64_t length)
    : std::runtime_error("Недостаточно памяти для пароля длиной " + std::to_string(length) +
                         " символов."),
      length_(length) {}

PasswordMemoryError::PasswordMemoryError(std::int64_t length, std::uint64_t needed,
                                         std::uint64_t available)
    : std::runtime_error("Недостаточно памяти для пароля длиной " + std::to_string(length) +
                         " символов: нужно " + std::to_string(needed >> 20) + " МиБ, доступно " +
                         std::to_string(available >> 20) + " МиБ."),
      length_(length),
      needed_(needed),
      available_(available) {}

void WipeText(std::u16string& text) {
  Wipe(text);
  // Give the buffer back too: the next press's memory check counts on it.
  std::u16string().swap(text);
}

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
    Draw(Alphabet, drawn, source);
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
