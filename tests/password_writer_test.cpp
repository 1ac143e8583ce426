/*
 * Checks the password writer against a plain model that draws one password after another with
 * DrawPassword. OneByOne builds the model's text and word list, and Write runs the writer through
 * an output block of a chosen size. Both start a RecordingSource from the same seed, so equal text
 * means the same draws, and equal `handed` lists mean that no word was skipped, reordered or left
 * over. Other tests make the source or the output fail partway, pass empty input, and compare the
 * buffer sizes the writer asks for with figures worked out by hand.
 */
#include "cli/password_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/utf8.h"
#include "cli/wiped_output.h"
#include "core/char_sets.h"
#include "core/password_drawing.h"
#include "core/two_word_draw.h"
#include "tests/cli_test_support.h"
#include "tests/seeded_source.h"

namespace k3yz {
namespace {

using testing::JsonOf;
using testing::SeededSource;
using testing::StringChannel;
using testing::Utf8Bmp;

// Another seed moves the rejected pairs. The tests below assert that some pairs are rejected, and
// that the failing source stops the writer inside a round and inside a password, so a new value
// has to satisfy those assertions too.
constexpr std::uint64_t kSeed = 99;

// The seeded words, recording every request and the words in the order they went out.
class RecordingSource : public RandomSource {
 public:
  void Fill(std::span<std::uint64_t> words) override {
    // Only requests that succeed are recorded, so size() + 1 is the number of this one. A failing
    // request throws before the seeded words advance and stays out of both lists; `handed` then
    // holds exactly what the writer had to draw from.
    if (requests.size() + 1 == fail_at_request) {
      throw RandomSourceError("no entropy");
    }
    seeded_.Fill(words);
    requests.push_back(words.size());
    handed.insert(handed.end(), words.begin(), words.end());
  }
  std::vector<std::size_t> requests;
  std::vector<std::uint64_t> handed;
  std::size_t fail_at_request = 0;  // 1 for the first; 0 never

 private:
  SeededSource seeded_{kSeed};
};

std::u16string Sets(std::initializer_list<int> indices) {
  std::u16string alphabet;
  for (const int i : indices) {
    alphabet += CharSetContent(i);
  }
  return alphabet;
}

// The writer's run in room of the test's own, as much as it asks for.
void WritePasswords(std::u16string_view alphabet, std::int32_t length, std::int64_t count,
                    PasswordLayout layout, RandomSource& source, WipedOutput& out) {
  // The buffers are sized by the writer's own answers and no larger: one password of ten digits in
  // lines gets 2 words and 11 units.
  const PasswordWriter writer(alphabet, length, count, layout);
  std::vector<std::uint64_t> words(writer.words());
  std::vector<char16_t> scratch(writer.scratch_units());
  writer.Write(source, {words, scratch}, out);
}

// What the writer is to print: each password as DrawPassword draws it from the words after
// those of the one before, and the words those draws take.
struct Expected {
  std::string text;
  std::vector<std::uint64_t> words;
};

// The JSON text opens the object and the array before the first password but never closes them,
// because the writer's output ends after the last string as well.
Expected OneByOne(std::u16string_view alphabet, std::int32_t length, int count, bool json) {
  RecordingSource source;
  Expected expected;
  for (int n = 0; n < count; ++n) {
    // A new text for each password, since DrawPassword appends to what it is given. The source is
    // shared instead, so each password goes on from the word where the last one stopped.
    SecretText password;
    DrawPassword(alphabet, length, password, source);
    if (json) {
      expected.text += (n == 0 ? "{\"passwords\":[\"" : ",\"") + JsonOf(password.view()) + "\"";
    } else {
      expected.text += Utf8Bmp(password.view()) + "\n";
    }
  }
  expected.words = source.handed;
  return expected;
}

// The writer's output through a block of `block_bytes`.
struct Written {
  std::string text;
  RecordingSource source;
  std::vector<std::size_t> writes;
};

// `written` is filled in place and its source must be fresh: a source used before would go on from
// later words and no longer match the model.
void Write(std::u16string_view alphabet, std::int32_t length, int count, bool json,
           std::size_t block_bytes, Written& written) {
  StringChannel channel;
  {
    // Declared before `out`, so the block outlives the output that writes into it. The channel is
    // read only after the inner scope has ended, when `out` is gone and can add nothing more.
    const std::unique_ptr<char[]> block(new char[block_bytes]);
    WipedOutput out(channel, {block.get(), block_bytes});
    WritePasswords(alphabet, length, count,
                   json ? PasswordLayout::kJsonStrings : PasswordLayout::kLines, written.source,
                   out);
  }
  written.text = channel.text;
  written.writes = channel.writes;
}

// Rejected pairs among the words, which the draw makes up from the words after them.
std::size_t Rejected(std::u16string_view alphabet, const std::vector<std::uint64_t>& words) {
  // The range is one more than the alphabet, because k = 0 is a draw value too: ten digits give
  // 11. The words must start on a pair boundary, or every pair would be judged from the wrong
  // halves.
  const TwoWordDraw<std::uint64_t> draw(std::uint64_t{alphabet.size()} + 1);
  std::size_t rejected = 0;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    rejected += draw.Accepts(words[i], words[i + 1]) ? 0u : 1u;
  }
  return rejected;
}

struct Case {
  const char* name;
  std::u16string alphabet;
  std::int32_t length;
  int count;
  bool json;
};

// Short passwords in rounds, long ones in slices (8192 characters to a round with line ends;
// slices of 8177 digits, 221 batches of 37), across the 8192 words of the random block; text
// and JSON. Every word the passwords are drawn from is read once, in order, none left unused.
TEST(PasswordWriter, SharesTheBlockAndTakesEveryWordOnceInOrder) {
  // The lengths sit around the 8192 units of scratch. With its line end, a password of 100 takes
  // 101 units, so 81 fit in a round; 8191 digits fill it alone; 8192 leave no room for the line
  // end; 8193 no longer fit whole.
  const Case cases[] = {
      {"a few digits", Sets({7}), 10, 3, false},
      {"digits over two blocks", Sets({7}), 10, 5000, false},
      {"a..Z0..9 over two blocks", Sets({6, 7}), 10, 5000, false},
      {"all eight sets, rounds of 81", Sets({1, 2, 3, 4, 5, 6, 7, 8}), 100, 700, false},
      {"one to a round", Sets({7}), 8191, 3, false},
      {"whole in the scratch, without rounds", Sets({7}), 8192, 3, false},
      {"the shortest in slices", Sets({7}), 8193, 3, false},
      {"several slices and a rest", Sets({7}), 3 * 8177 + 5, 2, false},
      {"over two blocks in slices", Sets({2}), 200000, 2, false},
      {"JSON, short", Sets({8, 7}), 12, 50, true},
      {"JSON, whole in the scratch", Sets({8}), 8192, 2, true},
      {"JSON, in slices", Sets({8}), 20000, 2, true},
      {"one character", u"x", 300, 2, false},
  };
  std::size_t rejected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected expected = OneByOne(c.alphabet, c.length, c.count, c.json);
    Written written;
    Write(c.alphabet, c.length, c.count, c.json, WipedOutput::kBlockBytes, written);
    ASSERT_EQ(written.text, expected.text);
    // The lists of words are compared, not the requests: the writer reads in larger blocks than
    // DrawPassword does, so the two split the same words differently.
    EXPECT_EQ(written.source.handed, expected.words) << "words read that were not used";
    EXPECT_LE(*std::max_element(written.source.requests.begin(), written.source.requests.end()),
              8192u);
    rejected += Rejected(c.alphabet, expected.words);
  }
  EXPECT_GT(rejected, 0u) << "no rejected pair in any case: pick another seed";
}

TEST(PasswordWriter, AFewShortPasswordsReadTheirWordsInOneCall) {
  Written written;
  Write(Sets({7}), 10, 3, false, WipedOutput::kBlockBytes, written);
  // Ten digits fit in one batch of 37, so each password takes one pair: three passwords, six
  // words. A rejected pair here would call for a second request.
  EXPECT_EQ(written.source.requests, (std::vector<std::size_t>{6}));
  Written many;
  Write(Sets({6, 7}), 10, 10000, false, WipedOutput::kBlockBytes, many);
  // 10000 passwords of at least one pair need 20000 words, which is more than two blocks of 8192.
  ASSERT_GE(many.source.requests.size(), 3u);
  EXPECT_EQ(many.source.requests[0], 8192u) << "a whole block first";
  EXPECT_GE(many.writes.front(), WipedOutput::kBlockBytes - WipedOutput::kMaxRoom)
      << "written in large blocks";
}

// Output blocks far smaller than a password: passwords, and characters of two bytes, cut at
// every kind of place.
TEST(PasswordWriter, PasswordsCrossOutputBlocksWhole) {
  const Case cases[] = {
      {"Cyrillic and digits", Sets({3, 7}), 10, 40, false},
      {"Cyrillic in slices", Sets({1}), 9000, 2, false},
      {"JSON with escapes", Sets({8}), 10, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected expected = OneByOne(c.alphabet, c.length, c.count, c.json);
    // Even the largest of these blocks is smaller than the whole text of any case, so each run has
    // to write many times.
    for (const std::size_t block : {8u, 13u, 100u}) {
      SCOPED_TRACE(block);
      Written written;
      Write(c.alphabet, c.length, c.count, c.json, block, written);
      EXPECT_EQ(written.text, expected.text);
      EXPECT_LE(*std::max_element(written.writes.begin(), written.writes.end()), block);
    }
  }
}

// A negative length counts as zero, and an empty alphabet gives empty passwords whatever the
// length. Each password still gets its line end or its pair of quotes.
TEST(PasswordWriter, EmptyPasswordsAskNothing) {
  const struct {
    std::u16string alphabet;
    std::int32_t length;
    int count;
    bool json;
    std::string text;
  } cases[] = {
      {Sets({7}), 0, 3, false, "\n\n\n"},
      {Sets({7}), -5, 5000, false, std::string(5000, '\n')},
      {u"", 10, 2, false, "\n\n"},
      {Sets({7}), 0, 3, true, "{\"passwords\":[\"\",\"\",\"\""},
  };
  for (const auto& c : cases) {
    Written written;
    Write(c.alphabet, c.length, c.count, c.json, WipedOutput::kBlockBytes, written);
    EXPECT_EQ(written.text, c.text);
    EXPECT_TRUE(written.source.requests.empty());
  }
}

TEST(PasswordWriter, AFailingSourceStopsItAfterTheWholePasswordsOrTheSlicesDrawn) {
  {
    SCOPED_TRACE("passwords of one pair, drawn four at a time: those drawn whole are written");
    const Expected expected = OneByOne(Sets({7}), 10, 5000, false);
    StringChannel channel;
    RecordingSource source;
    // 5000 passwords of one pair need at least 10000 words, so a second request must follow the
    // first 8192.
    source.fail_at_request = 2;
    {
      std::vector<char> block(WipedOutput::kBlockBytes);
      WipedOutput out(channel, block);
      EXPECT_THROW(WritePasswords(Sets({7}), 10, 5000, PasswordLayout::kLines, source, out),
                   RandomSourceError);
    }
    // The one block read holds 4096 pairs, and each accepted pair is a whole password of 10 digits
    // and a line end, 11 bytes.
    const std::size_t whole = 4096 - Rejected(Sets({7}), source.handed);
    // A round is 8192 / 11 = 744 passwords. Were `whole` a multiple of that, the test would pass
    // even if the writer dropped the round it was drawing when the source failed.
    ASSERT_NE(whole % 744, 0u) << "the failure does not fall inside a round of 744";
    EXPECT_EQ(channel.text, expected.text.substr(0, whole * 11));
  }
  {
    SCOPED_TRACE("short passwords: the one cut short is not written");
    // 111 digits take three pairs; the second block cannot be read.
    const Expected expected = OneByOne(Sets({7}), 111, 2000, false);
    StringChannel channel;
    RecordingSource source;
    source.fail_at_request = 2;
    {
      std::vector<char> block(WipedOutput::kBlockBytes);
      WipedOutput out(channel, block);
      EXPECT_THROW(WritePasswords(Sets({7}), 111, 2000, PasswordLayout::kLines, source, out),
                   RandomSourceError);
    }
    const std::size_t whole = (4096 - Rejected(Sets({7}), source.handed)) / 3;
    // Pairs must be left over after the last whole password, or no password would be cut short and
    // the test would show nothing.
    ASSERT_NE((4096 - Rejected(Sets({7}), source.handed)) % 3, 0u);
    EXPECT_EQ(channel.text, expected.text.substr(0, whole * 112));
  }
  {
    SCOPED_TRACE("a long password: the slices drawn stay, without the line end");
    const Expected expected = OneByOne(Sets({7}), 200000, 1, false);
    StringChannel channel;
    RecordingSource source;
    source.fail_at_request = 2;
    {
      std::vector<char> block(WipedOutput::kBlockBytes);
      WipedOutput out(channel, block);
      EXPECT_THROW(WritePasswords(Sets({7}), 200000, 1, PasswordLayout::kLines, source, out),
                   RandomSourceError);
    }
    // A slice is 221 batches of 37 digits, 8177 in all. At most 4096 / 221 = 18 whole slices come
    // out of the first block; the pairs beyond them belong to a slice that is never written.
    const std::size_t slices = (4096 - Rejected(Sets({7}), source.handed)) / 221;
    EXPECT_EQ(channel.text, expected.text.substr(0, slices * 8177));
  }
}

TEST(PasswordWriter, StopsDrawingOnceTheOutputFails) {
  StringChannel channel;
  channel.fail = true;
  RecordingSource source;
  std::vector<char> block(WipedOutput::kBlockBytes);
  WipedOutput out(channel, block);
  WritePasswords(Sets({7}), 10, 100000, PasswordLayout::kLines, source, out);
  EXPECT_TRUE(out.failed());
  std::size_t taken = 0;
  for (const std::size_t request : source.requests) {
    taken += request;
  }
  // All 100000 passwords would take at least 200000 words.
  EXPECT_LT(taken, 20000u) << "drawn on after the first block could not be written";
}

TEST(PasswordWriter, AsksForTheRoomItUsesAndRefusesSurrogates) {
  const struct {
    std::u16string alphabet;
    std::int32_t length;
    std::int64_t count;
    PasswordLayout layout;
    // Two words to a pair and one pair to each short password, so three passwords ask for 6;
    // larger runs stop at 8192.
    std::size_t words;
    // Lines count the line end, 10 + 1 = 11 units; JSON strings count only the characters, 3 * 10
    // = 30, without quotes or commas.
    std::size_t scratch;
  } cases[] = {
      {Sets({7}), 10, 1, PasswordLayout::kLines, 2, 11},
      {Sets({7}), 10, 3, PasswordLayout::kJsonStrings, 6, 30},
      {Sets({7}), 10, 1000000, PasswordLayout::kLines, 8192, 8192},
      {Sets({7}), 200000, 1, PasswordLayout::kLines, 8192, 8192},
      {Sets({7}), 0, 5, PasswordLayout::kLines, 0, 0},
      {u"", 10, 5, PasswordLayout::kLines, 0, 0},
  };
  for (const auto& c : cases) {
    const PasswordWriter writer(c.alphabet, c.length, c.count, c.layout);
    EXPECT_EQ(writer.words(), c.words) << c.length << " " << c.count;
    EXPECT_EQ(writer.scratch_units(), c.scratch) << c.length << " " << c.count;
  }
  // In UTF-16 the second character is stored as two surrogate units. Drawing picks single units,
  // so it could split them; the constructor throws before anything is drawn.
  EXPECT_THROW(PasswordWriter(u"a\U0001F600", 10, 1, PasswordLayout::kLines),
               std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
