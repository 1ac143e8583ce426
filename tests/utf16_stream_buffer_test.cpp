#include "cli/utf16_stream_buffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace k3yz {
namespace {

// Collects every piece handed on, as a console would receive them.
struct Console {
  std::vector<std::u16string> pieces;
  bool refuse = false;

  // The callback points back at this Console, so declare the Console before the buffer that uses
  // it.
  Utf16StreamBuffer::Writer Writer() {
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

TEST(Utf16StreamBuffer, HandsOnUtf8AsUtf16AtAFlush) {
  Console console;
  Utf16StreamBuffer buffer(console.Writer());
  std::ostream out(&buffer);
  out << "Ab \xD1\x8F\xD0\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80\n";
  EXPECT_TRUE(console.pieces.empty());  // held until a flush
  out.flush();
  EXPECT_EQ(console.Text(), u"Ab яа € \U0001F600\n");
  EXPECT_TRUE(out.good());
}

TEST(Utf16StreamBuffer, ASequenceCutByAFlushWaitsForItsEnd) {
  Console console;
  Utf16StreamBuffer buffer(console.Writer());
  std::ostream out(&buffer);
  out << "x\xF0\x9F";
  out.flush();
  EXPECT_EQ(console.Text(), u"x");
  out << "\x98";
  out.flush();
  EXPECT_EQ(console.Text(), u"x");
  // The earlier flushes left F0 9F 98 pending; 80 supplies the fourth and last byte, so the
  // character and the y come out together.
  out << "\x80y" << std::flush;
  EXPECT_EQ(console.Text(), u"x\U0001F600y");
}

TEST(Utf16StreamBuffer, ASequenceAcrossAFullBufferStaysWhole) {
  // Every offset of a three-byte character against the buffer's end, over a long text.
  for (std::size_t lead = 0; lead < 3; ++lead) {
    SCOPED_TRACE(lead);
    Console console;
    std::u16string expected;
    {
      // Nothing here flushes, and an ostream's destructor does not either, so the tail of the text
      // arrives only through the buffer's own destructor.
      Utf16StreamBuffer buffer(console.Writer());
      std::ostream out(&buffer);
      out << std::string(lead, 'a');
      expected.append(lead, u'a');
      for (int i = 0; i < 10000; ++i) {
        out << "\xE2\x82\xAC";
        expected += u'€';
      }
    }
    EXPECT_EQ(console.Text(), expected);
    // More than one piece shows that the text really was broken up on its way, without which the
    // test would prove nothing about boundaries.
    EXPECT_GT(console.pieces.size(), 1u);
    for (const auto& piece : console.pieces) {
      EXPECT_EQ(piece.find(u'\uFFFD'), std::u16string::npos);
    }
  }
}

TEST(Utf16StreamBuffer, MalformedBytesAndACutEndBecomeReplacementCharacters) {
  Console console;
  {
    Utf16StreamBuffer buffer(console.Writer());
    std::ostream out(&buffer);
    // The literal is split because a hex escape takes every hex digit after it: b and c would
    // otherwise join the escapes before them.
    out << "a\xFF"
           "b\xC0\xAE"
           "c\xD0";
  }
  EXPECT_EQ(console.Text(), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD");
}

TEST(Utf16StreamBuffer, ARefusedWriteFailsTheStream) {
  Console console;
  console.refuse = true;
  Utf16StreamBuffer buffer(console.Writer());
  std::ostream out(&buffer);
  out << "password" << std::flush;
  EXPECT_TRUE(out.bad());
  console.refuse = false;
  // Clearing resets only the stream's state. Without it the next insertion would not reach the
  // buffer, and bad() would merely repeat the old failure.
  out.clear();
  out << "more" << std::flush;
  EXPECT_TRUE(out.bad()) << "a console that failed once is not written again";
  EXPECT_TRUE(console.pieces.empty());
}

}  // namespace
}  // namespace k3yz
