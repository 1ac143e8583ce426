#include "cli/utf16_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k3yz {
namespace {

// Collects every piece handed on, as a console would receive them.
struct Console {
  std::vector<std::u16string> pieces;
  bool refuse = false;

  // The callback keeps a pointer to this Console, which must therefore outlive the channel and
  // stay in place.
  Utf16Channel::Writer Writer() {
    return [this](std::u16string_view text) {
      if (refuse) {
        return false;
      }
      pieces.emplace_back(text);
      return true;
    };
  }
  std::u16string Text() const {
    std::u16string all;
    for (const auto& piece : pieces) {
      all += piece;
    }
    return all;
  }
};

TEST(Utf16Channel, HandsOnUtf8AsUtf16) {
  Console console;
  Utf16Channel channel(console.Writer());
  EXPECT_TRUE(channel.Write("Ab \xD1\x8F\xD0\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80\n"));
  EXPECT_EQ(console.Text(), u"Ab яа € \U0001F600\n");
}

TEST(Utf16Channel, ASequenceCutByTheEndOfAWriteWaitsForItsEnd) {
  Console console;
  Utf16Channel channel(console.Writer());
  EXPECT_TRUE(channel.Write("x\xF0\x9F"));
  EXPECT_EQ(console.Text(), u"x");
  EXPECT_TRUE(channel.Write("\x98"));
  EXPECT_EQ(console.Text(), u"x");
  // F0 announces four bytes: two came first, 98 was the third, and 80 completes U+1F600.
  EXPECT_TRUE(channel.Write("\x80y"));
  EXPECT_EQ(console.Text(), u"x\U0001F600y");
}

TEST(Utf16Channel, ASequenceAcrossBlocksStaysWhole) {
  // Every offset of a three-byte character against the end of a block, over a long text.
  for (std::size_t lead = 0; lead < 3; ++lead) {
    SCOPED_TRACE(lead);
    Console console;
    std::string text(lead, 'a');
    std::u16string expected(lead, u'a');
    for (int i = 0; i < 10000; ++i) {
      text += "\xE2\x82\xAC";
      expected += u'€';
    }
    {
      Utf16Channel channel(console.Writer());
      // 4096 is one more than a multiple of three, so the cut shifts: with no lead, writes end 1,
      // then 2, then 0 bytes into a character.
      for (std::size_t at = 0; at < text.size(); at += 4096) {
        EXPECT_TRUE(channel.Write(std::string_view(text).substr(at, 4096)));
      }
    }
    EXPECT_EQ(console.Text(), expected);
    EXPECT_GT(console.pieces.size(), 1u);
    for (const auto& piece : console.pieces) {
      EXPECT_EQ(piece.find(u'\uFFFD'), std::u16string::npos);
    }
  }
}

TEST(Utf16Channel, MalformedBytesAndACutEndBecomeReplacementCharacters) {
  Console console;
  {
    Utf16Channel channel(console.Writer());
    // FF, C0 and AE give one replacement each; D0 gets its own only when the channel is destroyed.
    EXPECT_TRUE(
        channel.Write("a\xFF"
                      "b\xC0\xAE"
                      "c\xD0"));
  }
  EXPECT_EQ(console.Text(), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD");
}

TEST(Utf16Channel, ARefusedWriteFailsTheChannel) {
  Console console;
  console.refuse = true;
  Utf16Channel channel(console.Writer());
  EXPECT_FALSE(channel.Write("password"));
  // With the console willing again, a false result can only come from the channel remembering the
  // failure.
  console.refuse = false;
  EXPECT_FALSE(channel.Write("more")) << "a console that failed once is not written again";
  EXPECT_TRUE(console.pieces.empty());
}

}  // namespace
}  // namespace k3yz
