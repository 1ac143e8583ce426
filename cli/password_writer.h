#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cli/wiped_output.h"
#include "core/password_drawer.h"
#include "core/random_block.h"
#include "core/random_source.h"

namespace k3yz {

// How the passwords are laid out: one a line, or as the strings of a JSON array, the first after
// `{"passwords":["`, each further one after `,"`, each followed by `"` (the caller closes the
// array).
enum class PasswordLayout { kLines, kJsonStrings };

// The scratch's size in characters: the longest slice, and the most characters (line ends
// included) of one round of short passwords.
inline constexpr std::size_t kPasswordScratchUnits = 8192;

// The memory a writer draws in, given by its caller (so that the caller chooses where secrets
// may be kept): the block of random words and the scratch of drawn characters.
struct PasswordRoom {
  std::span<std::uint64_t> words;
  std::span<char16_t> scratch;
};

// Draws `count` passwords of `length` characters from `alphabet` and writes them out as they are
// drawn. Each is the password DrawPassword would draw from the words that follow those of the one
// before. What depends only on the alphabet and the length is done once: one PasswordDrawer, one
// block of random words shared by all passwords (read kRandomBlockBytes at a time, and no more
// than the passwords left are expected to take), one scratch of drawn characters. Short passwords
// are drawn a round at a time into the scratch, each followed by its line end (those of one pair
// of words four side by side, PasswordDrawer::DrawEach), and the round is encoded in one pass; a
// password longer than the scratch (kPasswordScratchUnits) goes out slice by slice, so that none
// is held whole. The words are wiped as they are used, all of them when Write returns.
//
// A length of 0 or less, or an empty alphabet, writes empty passwords and asks the source
// nothing. Drawing stops once the output has failed (out.failed()). A failing source throws
// RandomSourceError: the passwords drawn whole before it are written, the short password being
// drawn is not; of a password longer than the scratch, the slices written stay, without their
// line end.
class PasswordWriter {
 public:
  // Precondition: `alphabet` holds no surrogate (the sets' characters are all of the Basic
  // Multilingual Plane); else std::invalid_argument.
  PasswordWriter(std::u16string_view alphabet, std::int32_t length, std::int64_t count,
                 PasswordLayout layout);

  // The room Write needs: random words (even, at most a block's worth) and scratch characters,
  // no more than these passwords use.
  std::size_t words() const { return words_; }
  std::size_t scratch_units() const { return scratch_units_; }

  // Draws the passwords from `source` in `room` and writes them to `out`. Precondition: the room
  // holds at least words() words and scratch_units() characters.
  void Write(RandomSource& source, PasswordRoom room, WipedOutput& out) const;

 private:
  std::uint64_t UnitsEach() const;
  void WriteRounds(RandomBlock& block, std::span<char16_t> scratch, WipedOutput& out) const;
  void WriteOneByOne(RandomBlock& block, std::span<char16_t> scratch, WipedOutput& out) const;
  void Expect(RandomBlock& block, std::uint64_t characters, std::uint64_t passwords) const;

  std::uint64_t length_;  // 0 for empty passwords
  std::uint64_t count_;
  bool json_;
  std::optional<PasswordDrawer> drawer_;  // none for empty passwords
  std::uint64_t words_each_ = 0;
  std::size_t words_ = 0;
  std::size_t scratch_units_ = 0;
};

}  // namespace k3yz
