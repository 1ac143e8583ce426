#include "core/password_drawing.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "core/password_drawer.h"
#include "core/random_block.h"
#include "core/secure_wipe.h"

namespace k3yz {
namespace {

constexpr std::size_t kBlockWords = kRandomBlockBytes / sizeof(std::uint64_t);

template <class Range>
void Wipe(Range& items) {
  SecureWipe(std::data(items), std::size(items) * sizeof(*std::data(items)));
}

// Room on the stack for the words of a short password.
constexpr std::size_t kShortWords = 64;

void Draw(std::u16string_view alphabet, std::span<char16_t> out, RandomSource& source) {
  const PasswordDrawer drawer(alphabet, out.size());
  // Room for the words the password takes, up to one block; read only as they are needed.
  const std::size_t words = std::min(drawer.WordsWithoutRejection(out.size()), kBlockWords);
  std::array<std::uint64_t, kShortWords> short_storage;
  std::vector<std::uint64_t> long_storage(words > kShortWords ? words : 0);
  const std::span<std::uint64_t> storage =
      words > kShortWords ? std::span(long_storage) : std::span(short_storage).first(words);
  RandomBlock block(source, storage, RandomBlock::Refill::kAsked);
  drawer.Draw(out, block);
}

}  // namespace

void WipeText(std::u16string& text) {
  Wipe(text);
  // Give the buffer back too: the next press's memory check counts on it.
  std::u16string().swap(text);
}

void WipeText(SecretText& text) {
  text.clear();
}

void DrawPassword(std::u16string_view Alphabet, std::int32_t PassLength, SecretText& Password,
                  RandomSource& source) {
  if (PassLength <= 0 || Alphabet.empty()) {
    return;
  }
  const auto length = static_cast<std::size_t>(PassLength);
  // Drawn into a secret of its own, then joined: nothing half-drawn ever reaches Password.
  SecretText drawn;
  try {
    drawn = SecretText::OfLength(length);
  } catch (const std::bad_alloc&) {
    throw PasswordMemoryError(PassLength);
  }
  Draw(Alphabet, std::span<char16_t>(drawn.data(), length), source);
  if (Password.empty()) {
    Password = std::move(drawn);
    return;
  }
  SecretText joined;
  try {
    joined = SecretText::OfLength(Password.size() + length);
  } catch (const std::bad_alloc&) {
    throw PasswordMemoryError(PassLength);
  }
  std::copy(Password.data(), Password.data() + Password.size(), joined.data());
  std::copy(drawn.data(), drawn.data() + length, joined.data() + Password.size());
  Password = std::move(joined);
}

}  // namespace k3yz
