#include "cli/password_writer.h"

#include <string.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/utf8.h"
#include "core/password_drawer.h"
#include "core/password_memory.h"
#include "core/random_block.h"

namespace k3yz {
namespace {

constexpr std::size_t kBlockWords = kRandomBlockBytes / sizeof(std::uint64_t);
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMost / b ? kMost : a * b;
}

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > kMost - b ? kMost : a + b;
}

constexpr std::string_view kFirstJsonString = "{\"passwords\":[\"";
constexpr std::string_view kNextJsonString = ",\"";

// Characters drawn and not yet encoded: allocated without being filled, so that only the pages
// written are touched, and wiped as far as they were written however the run ends.
class Scratch {
 public:
  explicit Scratch(std::size_t units) : units_(new char16_t[units]), size_(units) {}
  ~Scratch() { explicit_bzero(units_.get(), written_ * sizeof(char16_t)); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Units [from, from + count), to be written. Precondition: from + count <= size().
  std::span<char16_t> Span(std::size_t from, std::size_t count) {
    written_ = std::max(written_, from + count);
    return {units_.get() + from, count};
  }
  std::u16string_view View(std::size_t count) const { return {units_.get(), count}; }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char16_t[]> units_;
  std::size_t size_;
  std::size_t written_ = 0;
};

// Encodes `units` into `out`, as many pieces as the room left in its block takes.
void Put(std::u16string_view units, bool json, WipedOutput& out) {
  const std::size_t per_unit = json ? kMaxJsonBytesPerUnit : kMaxUtf8BytesPerUnit;
  while (!units.empty()) {
    const std::span<char> room = out.Room(per_unit);
    const std::size_t count = std::min(units.size(), room.size() / per_unit);
    const std::u16string_view piece = units.substr(0, count);
    const char* const end = json ? EncodeJsonNoSurrogates(piece, room.data())
                                 : EncodeUtf8NoSurrogates(piece, room.data());
    out.Commit(static_cast<std::size_t>(end - room.data()));
    units.remove_prefix(count);
  }
}

void WriteEmptyPasswords(std::uint64_t count, bool json, WipedOutput& out) {
  if (json) {
    out.Append(kFirstJsonString);
    out.Append("\"");
    for (std::uint64_t n = 1; n < count && !out.failed(); ++n) {
      out.Append(",\"\"");
    }
    return;
  }
  const std::string lines(4096, '\n');
  for (std::uint64_t left = count; left > 0 && !out.failed();) {
    const std::uint64_t step = std::min<std::uint64_t>(left, lines.size());
    out.Append(std::string_view(lines).substr(0, static_cast<std::size_t>(step)));
    left -= step;
  }
}

// The draw of one run: the drawer, the shared block of words and the scratch.
class Run {
 public:
  Run(std::u16string_view alphabet, std::uint64_t length, std::uint64_t count, bool json,
      RandomSource& source)
      : length_(length),
        count_(count),
        json_(json),
        drawer_(alphabet, SaturatingProduct(count, length)),
        words_each_(drawer_.WordsWithoutRejection(static_cast<std::size_t>(length))),
        // Even (a password takes pairs), at most a block: read in one system call each.
        storage_(static_cast<std::size_t>(
            std::min<std::uint64_t>(kBlockWords, SaturatingProduct(words_each_, count)))),
        block_(source, storage_, RandomBlock::Refill::kWhole),
        scratch_(static_cast<std::size_t>(std::min<std::uint64_t>(
            kPasswordScratchUnits, SaturatingProduct(count, UnitsEach())))) {}

  void Write(WipedOutput& out) {
    if (!json_ && length_ + 1 <= kPasswordScratchUnits) {
      WriteRounds(out);
    } else {
      WriteOneByOne(out);
    }
  }

 private:
  // Units a password takes in the scratch: its characters, and its line end in lines.
  std::uint64_t UnitsEach() const { return json_ ? length_ : length_ + 1; }

  // Words the draw is expected to take from here on: `characters` more of this password and
  // `passwords` passwords after it.
  void Expect(std::uint64_t characters, std::uint64_t passwords) {
    block_.ExpectToTake(
        SaturatingSum(drawer_.WordsWithoutRejection(static_cast<std::size_t>(characters)),
                      SaturatingProduct(words_each_, passwords)));
  }

  // Short passwords, each with its line end, as many a round as the scratch holds; the round
  // is encoded in one pass.
  void WriteRounds(WipedOutput& out) {
    const std::size_t units = static_cast<std::size_t>(UnitsEach());
    const auto length = static_cast<std::size_t>(length_);
    const std::size_t per_round = scratch_.size() / units;
    for (std::uint64_t left = count_; left > 0 && !out.failed();) {
      const auto round = static_cast<std::size_t>(std::min<std::uint64_t>(per_round, left));
      block_.ExpectToTake(SaturatingProduct(words_each_, left));
      const std::span<char16_t> passwords = scratch_.Span(0, round * units);
      std::size_t drawn = 0;
      try {
        drawer_.DrawEach(passwords, length, units, block_, drawn);
      } catch (const RandomSourceError&) {
        // The passwords drawn whole go out; the one half drawn does not.
        EndLines(passwords.first(drawn * units), units);
        Put(scratch_.View(drawn * units), false, out);
        throw;
      }
      EndLines(passwords, units);
      Put(scratch_.View(round * units), false, out);
      left -= round;
    }
  }

  // The line end after each password of `units` units, its last.
  static void EndLines(std::span<char16_t> passwords, std::size_t units) {
    for (std::size_t end = units - 1; end < passwords.size(); end += units) {
      passwords[end] = u'\n';
    }
  }

  // One password at a time: drawn whole when it fits in the scratch, else in slices of whole
  // batches (so that it comes out as if drawn whole), each written as soon as it is drawn.
  void WriteOneByOne(WipedOutput& out) {
    const auto batch = static_cast<std::size_t>(drawer_.batch());
    const std::size_t slice = length_ <= scratch_.size()
                                  ? static_cast<std::size_t>(length_)
                                  : std::max<std::size_t>(scratch_.size() / batch, 1) * batch;
    for (std::uint64_t n = 0; n < count_ && !out.failed(); ++n) {
      for (std::uint64_t left = length_; left > 0 && !out.failed();) {
        const std::size_t piece = left <= slice ? static_cast<std::size_t>(left) : slice;
        Expect(left, count_ - n - 1);
        drawer_.Draw(scratch_.Span(0, piece), block_);
        if (left == length_ && json_) {
          out.Append(n == 0 ? kFirstJsonString : kNextJsonString);
        }
        Put(scratch_.View(piece), json_, out);
        left -= piece;
      }
      out.Append(json_ ? "\"" : "\n");
    }
  }

  std::uint64_t length_;
  std::uint64_t count_;
  bool json_;
  PasswordDrawer drawer_;
  std::uint64_t words_each_;
  std::vector<std::uint64_t> storage_;
  RandomBlock block_;
  Scratch scratch_;
};

}  // namespace

void WritePasswords(std::u16string_view alphabet, std::int32_t length, std::int64_t count,
                    PasswordLayout layout, RandomSource& source, WipedOutput& out) {
  if (count <= 0) {
    return;
  }
  const bool json = layout == PasswordLayout::kJsonStrings;
  if (length <= 0 || alphabet.empty()) {
    WriteEmptyPasswords(static_cast<std::uint64_t>(count), json, out);
    return;
  }
  if (!HasNoSurrogates(alphabet)) {
    throw std::invalid_argument("a password alphabet with surrogates");
  }
  Run run(alphabet, static_cast<std::uint64_t>(length), static_cast<std::uint64_t>(count), json,
          source);
  run.Write(out);
}

}  // namespace k3yz
