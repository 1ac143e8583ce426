#include "core/password_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "core/char_sets.h"
#include "tests/seeded_source.h"

namespace k3yz {
namespace {

constexpr std::uint64_t kMaxWord = std::numeric_limits<std::uint64_t>::max();

// Replays a fixed list of words, recording the size of every request; beyond it, an error.
class ReplaySource : public RandomSource {
 public:
  explicit ReplaySource(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
  void Fill(std::span<std::uint64_t> out) override {
    requests.push_back(out.size());
    if (taken + out.size() > words_.size()) {
      throw RandomSourceError("replay exhausted");
    }
    std::copy_n(words_.begin() + static_cast<std::ptrdiff_t>(taken), out.size(), out.begin());
    taken += out.size();
  }
  std::size_t taken = 0;
  std::vector<std::size_t> requests;

 private:
  std::vector<std::uint64_t> words_;
};

std::u16string Sets(std::initializer_list<int> indices) {
  std::u16string alphabet;
  for (const int i : indices) {
    alphabet += CharSetContent(i);
  }
  return alphabet;
}

std::u16string DrawWith(const PasswordDrawer& drawer, std::size_t length, RandomBlock& block) {
  std::u16string password(length, u'\0');
  drawer.Draw(password, block);
  return password;
}

bool AllZero(const std::vector<std::uint64_t>& words) {
  return std::all_of(words.begin(), words.end(), [](std::uint64_t w) { return w == 0; });
}

// Tables of several characters are a shortcut only: from the same words, a drawer with them
// and one without draw the same passwords, at lengths around the batch and its groups of four.
TEST(PasswordDrawer, TablesNeverChangeThePassword) {
  for (const std::u16string& alphabet :
       {Sets({7}), Sets({1, 2, 3}), Sets({1, 2, 3, 4, 5, 6, 7, 8}), std::u16string(u"ab")}) {
    const PasswordDrawer plain(alphabet, 1);
    const PasswordDrawer tabled(alphabet, 100000000, PasswordDrawer::Kernel::kPortable);
    ASSERT_EQ(plain.chunk(), 1);
    ASSERT_GT(tabled.chunk(), 1) << alphabet.size();
    const auto batch = static_cast<std::size_t>(plain.batch());
    for (const std::size_t length : {std::size_t{1}, batch - 1, batch, batch + 1, 4 * batch,
                                     4 * batch + 5, 9 * batch + 3, std::size_t{20000}}) {
      SCOPED_TRACE(::testing::Message() << alphabet.size() << " characters, length " << length);
      testing::SeededSource first(length), second(length);
      std::vector<std::uint64_t> storage_a(64), storage_b(64);
      RandomBlock block_a(first, storage_a, RandomBlock::Refill::kWhole);
      RandomBlock block_b(second, storage_b, RandomBlock::Refill::kWhole);
      const std::u16string password = DrawWith(plain, length, block_a);
      EXPECT_EQ(DrawWith(tabled, length, block_b), password);
      EXPECT_EQ(password.find_first_not_of(alphabet), std::u16string::npos);
    }
  }
}

// Every choice of the window's eight sets, in index order.
std::vector<std::u16string> WindowAlphabets() {
  std::vector<std::u16string> alphabets;
  for (int chosen = 1; chosen < 256; ++chosen) {
    std::u16string alphabet;
    for (int set = 1; set <= 8; ++set) {
      if ((chosen >> (set - 1) & 1) != 0) {
        alphabet += CharSetContent(set);
      }
    }
    alphabets.push_back(alphabet);
  }
  return alphabets;
}

// Words from a fixed seed with chosen pairs among them, every few pairs, in every lane of a group
// of four: (0, 0), rejected wherever range^batch is not a power of two; the largest; (0, 1),
// the smallest accepted; the top bit alone; a top limb of all ones, which never carries; and
// where M = range^batch is odd, the pairs X with X * M mod 2^128 just below the rejection
// threshold and on it (X = Y * M^-1 mod 2^128).
std::vector<std::uint64_t> WordsWithEdges(std::size_t count, const PasswordDrawer& drawer) {
  U128 span = 1;
  for (int i = 0; i < drawer.batch(); ++i) {
    span *= drawer.range();
  }
  const U128 threshold = (U128{0} - span) % span;
  U128 inverse = span;  // right to 3 bits; each Newton step doubles them
  for (int i = 0; i < 6; ++i) {
    inverse *= 2 - span * inverse;
  }
  const auto put = [](std::uint64_t* w, U128 x) {
    w[0] = static_cast<std::uint64_t>(x >> 64);
    w[1] = static_cast<std::uint64_t>(x);
  };
  if (span % 2 == 1) {
    const TwoWordDraw<std::uint64_t> draw(drawer.range());
    std::array<std::uint64_t, 2> below{}, at{};
    put(below.data(), (threshold - 1) * inverse);
    put(at.data(), threshold * inverse);
    EXPECT_FALSE(draw.Accepts(below[0], below[1]));
    EXPECT_TRUE(draw.Accepts(at[0], at[1]));
  }
  std::vector<std::uint64_t> words(count);
  testing::SeededSource(count).Fill(words);
  for (std::size_t pair = 0; 2 * pair + 1 < count; ++pair) {
    std::uint64_t* w = &words[2 * pair];
    if (span % 2 == 1 && pair % 31 == 9) {
      put(w, (threshold - 1) * inverse);
    } else if (span % 2 == 1 && pair % 37 == 4) {
      put(w, threshold * inverse);
    } else if (pair % 11 == 3 || pair % 29 == 0) {
      w[0] = w[1] = 0;
    } else if (pair % 13 == 5) {
      w[0] = w[1] = kMaxWord;
    } else if (pair % 17 == 1) {
      w[0] = 0;
      w[1] = 1;
    } else if (pair % 19 == 2) {
      w[0] = std::uint64_t{1} << 63;
      w[1] = 0;
    } else if (pair % 23 == 7) {
      w[0] |= std::uint64_t{0xFFFFFFFF} << 32;
    }
  }
  return words;
}

// The vector kernel is a shortcut only: for every alphabet of the window, from the same words,
// rejected pairs among them, it draws what the portable path draws, takes the same words and
// leaves them wiped. Where the processor has AVX2 it covers all of them.
TEST(PasswordDrawer, VectorKernelDrawsWhatThePortablePathDraws) {
#if defined(__x86_64__) && !defined(_WIN32)
  const bool has_kernel = __builtin_cpu_supports("avx2");
#else
  const bool has_kernel = false;
#endif
  for (const std::u16string& alphabet : WindowAlphabets()) {
    const PasswordDrawer portable(alphabet, 100000000, PasswordDrawer::Kernel::kPortable);
    const PasswordDrawer fastest(alphabet, 100000000);
    ASSERT_FALSE(portable.vectorised());
    ASSERT_EQ(fastest.vectorised(), has_kernel) << alphabet.size() + 1 << " draw values";
    const auto batch = static_cast<std::size_t>(portable.batch());
    for (const std::size_t length :
         {4 * batch - 1, 4 * batch, 4 * batch + 1, 9 * batch + 3, 61 * batch + 7}) {
      SCOPED_TRACE(::testing::Message()
                   << alphabet.size() + 1 << " draw values, length " << length);
      const std::vector<std::uint64_t> words = WordsWithEdges(4 * length + 64, portable);
      ReplaySource source_a(words), source_b(words);
      std::vector<std::uint64_t> storage_a(96), storage_b(96);
      RandomBlock block_a(source_a, storage_a, RandomBlock::Refill::kAsked);
      RandomBlock block_b(source_b, storage_b, RandomBlock::Refill::kAsked);
      const std::u16string expected = DrawWith(portable, length, block_a);
      ASSERT_EQ(DrawWith(fastest, length, block_b), expected);
      EXPECT_EQ(source_b.taken, source_a.taken);
      EXPECT_TRUE(AllZero(storage_b));
    }
  }
}

// Short passwords from one shared block: each takes exactly its pairs, rejected ones counted,
// in order, across the block's refill; the pairs used are wiped as soon as a password is drawn.
TEST(PasswordDrawer, ShortPasswordsShareTheBlockPairByPair) {
  const PasswordDrawer drawer(u"1234567890", 100);
  ReplaySource source({0, 1,                // first password: all ones
                       kMaxWord, kMaxWord,  // second password: all zeros
                       0, 0,                // rejected: the third password goes on in a new block
                       0, 1,                // third password
                       5, 6, 7, 8});        // read with the second block, not handed out
  std::vector<std::uint64_t> storage(6);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  EXPECT_EQ(DrawWith(drawer, 10, block), u"1111111111");
  EXPECT_EQ(source.taken, 6u);
  EXPECT_EQ(storage, (std::vector<std::uint64_t>{0, 0, kMaxWord, kMaxWord, 0, 0}))
      << "the first password's pair is wiped, the rest not yet handed out";
  EXPECT_EQ(DrawWith(drawer, 10, block), u"0000000000");
  EXPECT_TRUE(AllZero(storage));
  EXPECT_EQ(DrawWith(drawer, 10, block), u"1111111111");
  EXPECT_EQ(source.requests, (std::vector<std::size_t>{6, 6}));
  EXPECT_EQ(storage, (std::vector<std::uint64_t>{0, 0, 5, 6, 7, 8}));
  EXPECT_EQ(block.left(), 4u) << "the block's last pairs stay for the next password";
}

// One long password through a small block: the takes cross the refill, rejected pairs are made
// up by the next take, and no word is read that is not used.
TEST(PasswordDrawer, LongPasswordReadsNoWordItDoesNotUse) {
  const PasswordDrawer drawer(u"1234567890", 1);
  const auto batch = static_cast<std::size_t>(drawer.batch());
  std::vector<std::uint64_t> words;
  std::u16string expected;
  for (int group = 0; group < 7; ++group) {
    if (group == 1 || group == 4) {
      words.insert(words.end(), {0, 0});
    }
    const bool ones = group % 2 == 0;
    words.insert(words.end(), {ones ? 0 : kMaxWord, ones ? 1 : kMaxWord});
    expected += std::u16string(batch, ones ? u'1' : u'0');
  }
  expected.resize(6 * batch + 2);
  ReplaySource source(words);
  std::vector<std::uint64_t> storage(4);
  RandomBlock block(source, storage, RandomBlock::Refill::kAsked);
  EXPECT_EQ(DrawWith(drawer, expected.size(), block), expected);
  EXPECT_EQ(source.taken, words.size());
  EXPECT_EQ(source.requests, (std::vector<std::size_t>{4, 4, 4, 4, 2}));
  EXPECT_TRUE(AllZero(storage));
  EXPECT_EQ(drawer.WordsWithoutRejection(expected.size()), 14u);
}

// Many passwords laid out in one buffer, four drawn side by side, are those of one Draw each from
// the same words: at lengths up to the batch and beyond it, counts that are not multiples of
// four, blocks that run out inside a take; the units between them stay as they were.
TEST(PasswordDrawer, DrawEachDrawsWhatOneDrawAPasswordWould) {
  for (const std::u16string& alphabet :
       {Sets({7}), Sets({1, 2, 3}), Sets({1, 2, 3, 4, 5, 6, 7, 8}), std::u16string(u"ab")}) {
    const PasswordDrawer drawer(alphabet, 100000);
    const auto batch = static_cast<std::size_t>(drawer.batch());
    for (const std::size_t length : {std::size_t{1}, std::size_t{3}, batch, batch + 1}) {
      for (const std::size_t count : {1u, 3u, 4u, 9u, 4103u}) {
        SCOPED_TRACE(::testing::Message() << alphabet.size() << " " << length << " " << count);
        const std::size_t stride = length + 2;
        testing::SeededSource one_source(5), each_source(5);
        std::vector<std::uint64_t> one_storage(6), each_storage(6);
        RandomBlock one_block(one_source, one_storage, RandomBlock::Refill::kWhole);
        RandomBlock each_block(each_source, each_storage, RandomBlock::Refill::kWhole);
        std::u16string expected(count * stride, u'~');
        for (std::size_t i = 0; i < count; ++i) {
          drawer.Draw(std::span(expected).subspan(i * stride, length), one_block);
        }
        std::u16string drawn(count * stride, u'~');
        std::size_t done = 0;
        drawer.DrawEach(drawn, length, stride, each_block, done);
        ASSERT_EQ(drawn, expected);
        EXPECT_EQ(done, count);
        EXPECT_EQ(each_block.left(), one_block.left());
        EXPECT_EQ(each_block.Take(1)[0], one_block.Take(1)[0]) << "the same words taken";
      }
    }
  }
}

TEST(PasswordDrawer, DrawEachCountsThePasswordsDrawnWholeWhenTheSourceFails) {
  const PasswordDrawer drawer(u"1234567890", 100);
  // Five pairs, one of them rejected, then nothing: refills of four words give two, then one
  // password; the third refill fails.
  ReplaySource source({0, 1, kMaxWord, kMaxWord, 0, 0, 0, 1, 0, 1});
  std::vector<std::uint64_t> storage(4);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  std::u16string passwords(8 * 4, u'~');
  std::size_t done = 0;
  EXPECT_THROW(drawer.DrawEach(passwords, 3, 4, block, done), RandomSourceError);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(passwords.substr(0, 12), u"111~000~111~");
  EXPECT_TRUE(AllZero(storage));
  EXPECT_THROW(drawer.DrawEach(passwords, 5, 4, block, done), std::invalid_argument);
  EXPECT_THROW(drawer.DrawEach(passwords, 0, 4, block, done), std::invalid_argument);
  EXPECT_THROW(drawer.DrawEach(passwords, 3, 5, block, done), std::invalid_argument);
}

TEST(PasswordDrawer, FailingSourceIsAnErrorAndWipesTheBlock) {
  const PasswordDrawer drawer(u"1234567890", 1);
  ReplaySource source({0, 1, kMaxWord, kMaxWord});
  std::vector<std::uint64_t> storage(2);
  RandomBlock block(source, storage, RandomBlock::Refill::kAsked);
  std::u16string password(3 * static_cast<std::size_t>(drawer.batch()), u'\0');
  EXPECT_THROW(drawer.Draw(password, block), RandomSourceError);
  EXPECT_TRUE(AllZero(storage));
}

TEST(PasswordDrawer, RefusesAnEmptyAlphabetAndAnOddBlock) {
  EXPECT_THROW(PasswordDrawer(u"", 10), std::invalid_argument);
  const PasswordDrawer drawer(u"xyz", 10);
  ReplaySource source({1, 2, 3});
  std::vector<std::uint64_t> storage(3);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  std::u16string password(5, u'\0');
  EXPECT_THROW(drawer.Draw(password, block), std::invalid_argument);
  EXPECT_TRUE(source.requests.empty());
}

// Many short passwords from the kernel through one shared block: at every position, digit 1
// (position 1, which also takes k = 0) comes out with probability 2/11, each other with 1/11.
TEST(PasswordDrawer, SharedBlockFollowsTheRuleAtEveryPositionChiSquare) {
  constexpr int kPasswords = 200000;
  constexpr std::size_t kLength = 10;
  const PasswordDrawer drawer(u"1234567890", kPasswords * kLength);
  SystemRandomSource source;
  std::vector<std::uint64_t> storage(8192);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  std::array<std::array<double, 10>, kLength> observed{};
  std::u16string password(kLength, u'\0');
  for (int n = 0; n < kPasswords; ++n) {
    drawer.Draw(password, block);
    for (std::size_t i = 0; i < kLength; ++i) {
      observed[i][static_cast<std::size_t>(password[i] - u'0')] += 1;
    }
  }
  for (std::size_t i = 0; i < kLength; ++i) {
    double chi_square = 0;
    for (int digit = 0; digit <= 9; ++digit) {
      const double expected = kPasswords * (digit == 1 ? 2.0 : 1.0) / 11.0;
      const double diff = observed[i][static_cast<std::size_t>(digit)] - expected;
      chi_square += diff * diff / expected;
    }
    // 9 degrees of freedom: P(chi^2 > 60.7) < 10^-9 at each of the ten positions.
    EXPECT_LT(chi_square, 60.7) << "position " << i;
  }
}

}  // namespace
}  // namespace k3yz
