#include "cli/password_writer.h"

#include <algorithm>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

#include "cli/utf8.h"
#include "core/password_memory.h"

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

std::u16string_view View(std::span<const char16_t> units) {
  return {units.data(), units.size()};
}

// The line end after each password of `units` units, its last.
void EndLines(std::span<char16_t> passwords, std::size_t units) {
  for (std::size_t end = units - 1; end < passwords.size(); end += units) {
    passwords[end] = u'\n';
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

}  // namespace

PasswordWriter::PasswordWriter(std::u16string_view alphabet, std::int32_t length,
                               std::int64_t count, PasswordLayout layout)
    : length_(length > 0 && !alphabet.empty() ? static_cast<std::uint64_t>(length) : 0),
      count_(count > 0 ? static_cast<std::uint64_t>(count) : 0),
      json_(layout == PasswordLayout::kJsonStrings) {
  if (length_ == 0 || count_ == 0) {
    return;
  }
  if (!HasNoSurrogates(alphabet)) {
    throw std::invalid_argument("a password alphabet with surrogates");
  }
  drawer_.emplace(alphabet, SaturatingProduct(count_, length_));
  words_each_ = drawer_->WordsWithoutRejection(static_cast<std::size_t>(length_));
  // Even (a password takes pairs), at most a block: read in one system call each.
  words_ = static_cast<std::size_t>(
      std::min<std::uint64_t>(kBlockWords, SaturatingProduct(words_each_, count_)));
  scratch_units_ = static_cast<std::size_t>(
      std::min<std::uint64_t>(kPasswordScratchUnits, SaturatingProduct(count_, UnitsEach())));
}

void PasswordWriter::Write(RandomSource& source, PasswordRoom room, WipedOutput& out) const {
  if (count_ == 0) {
    return;
  }
  if (!drawer_) {
    WriteEmptyPasswords(count_, json_, out);
    return;
  }
  RandomBlock block(source, room.words.first(words_), RandomBlock::Refill::kWhole);
  const std::span<char16_t> scratch = room.scratch.first(scratch_units_);
  if (!json_ && length_ + 1 <= kPasswordScratchUnits) {
    WriteRounds(block, scratch, out);
  } else {
    WriteOneByOne(block, scratch, out);
  }
}

// Units a password takes in the scratch: its characters, and its line end in lines.
std::uint64_t PasswordWriter::UnitsEach() const {
  return json_ ? length_ : length_ + 1;
}

// Words the draw is expected to take from here on: `characters` more of this password and
// `passwords` passwords after it.
void PasswordWriter::Expect(RandomBlock& block, std::uint64_t characters,
                            std::uint64_t passwords) const {
  block.ExpectToTake(
      SaturatingSum(drawer_->WordsWithoutRejection(static_cast<std::size_t>(characters)),
                    SaturatingProduct(words_each_, passwords)));
}

// Short passwords, each with its line end, as many a round as the scratch holds; the round is
// encoded in one pass.
void PasswordWriter::WriteRounds(RandomBlock& block, std::span<char16_t> scratch,
                                 WipedOutput& out) const {
  const auto units = static_cast<std::size_t>(UnitsEach());
  const auto length = static_cast<std::size_t>(length_);
  const std::size_t per_round = scratch.size() / units;
  for (std::uint64_t left = count_; left > 0 && !out.failed();) {
    const auto round = static_cast<std::size_t>(std::min<std::uint64_t>(per_round, left));
    block.ExpectToTake(SaturatingProduct(words_each_, left));
    const std::span<char16_t> passwords = scratch.first(round * units);
    std::size_t drawn = 0;
    try {
      drawer_->DrawEach(passwords, length, units, block, drawn);
    } catch (const RandomSourceError&) {
      // The passwords drawn whole go out; the one half drawn does not.
      EndLines(passwords.first(drawn * units), units);
      Put(View(passwords.first(drawn * units)), false, out);
      throw;
    }
    EndLines(passwords, units);
    Put(View(passwords), false, out);
    left -= round;
  }
}

// One password at a time: drawn whole when it fits in the scratch, else in slices of whole
// batches (so that it comes out as if drawn whole), each written as soon as it is drawn.
void PasswordWriter::WriteOneByOne(RandomBlock& block, std::span<char16_t> scratch,
                                   WipedOutput& out) const {
  const auto batch = static_cast<std::size_t>(drawer_->batch());
  const std::size_t slice = length_ <= scratch.size()
                                ? static_cast<std::size_t>(length_)
                                : std::max<std::size_t>(scratch.size() / batch, 1) * batch;
  for (std::uint64_t n = 0; n < count_ && !out.failed(); ++n) {
    for (std::uint64_t left = length_; left > 0 && !out.failed();) {
      const std::size_t piece = left <= slice ? static_cast<std::size_t>(left) : slice;
      Expect(block, left, count_ - n - 1);
      drawer_->Draw(scratch.first(piece), block);
      if (left == length_ && json_) {
        out.Append(n == 0 ? kFirstJsonString : kNextJsonString);
      }
      Put(View(scratch.first(piece)), json_, out);
      left -= piece;
    }
    out.Append(json_ ? "\"" : "\n");
  }
}

}  // namespace k3yz
