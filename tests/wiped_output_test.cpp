/*
 * Drives WipedOutput over a small block of memory and a channel that records what reaches it, then
 * compares both sides: the text handed on and the bytes left behind. Text gathers in the block
 * until a flush, a full block or the end of the output's life hands it on, and the used bytes then
 * become zero. The fixture owns block and channel, so they outlive the output and can be checked
 * after its destructor has run.
 */
#include "cli/wiped_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cli_test_support.h"

namespace k3yz {
namespace {

using testing::StringChannel;

// A block of 16 bytes inside a larger buffer, all of it 'x' at first: whatever is still 'x'
// was never written.
struct Fixture {
  std::array<char, 24> memory;
  StringChannel channel;
  Fixture() { memory.fill('x'); }
  // The 8 bytes past the block stay 'x' unless a write or wipe overruns it.
  std::span<char> block() { return std::span(memory).first(16); }
  std::string Memory() const { return std::string(memory.begin(), memory.end()); }
};

TEST(WipedOutput, HandsOnFullBlocksAndWipesOnlyTheBytesWritten) {
  Fixture f;
  {
    WipedOutput out(f.channel, f.block());
    out.Append("hello");
    EXPECT_EQ(f.channel.text, "") << "gathered, not yet handed on";
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(f.channel.text, "hello");
    EXPECT_EQ(f.Memory(), std::string(5, '\0') + std::string(19, 'x'))
        << "the five bytes written are wiped, the rest of the block never touched";

    // 20 characters into 16 bytes: the first 16 go out and are wiped, then "GHIJ" starts again at
    // the front.
    out.Append("0123456789abcdefGHIJ");
    EXPECT_EQ(f.channel.writes, (std::vector<std::size_t>{5, 16})) << "a full block";
    EXPECT_EQ(f.Memory(), "GHIJ" + std::string(12, '\0') + std::string(8, 'x'));
  }
  EXPECT_EQ(f.channel.text, "hello0123456789abcdefGHIJ") << "the rest when the output goes";
  EXPECT_EQ(f.Memory(), std::string(16, '\0') + std::string(8, 'x'));
}

TEST(WipedOutput, RoomIsContiguousAndHandsOnTheBlockWhenTooLittleIsLeft) {
  Fixture f;
  WipedOutput out(f.channel, f.block());
  out.Append("0123456789abcd");  // 2 bytes left
  std::span<char> room = out.Room(2);
  EXPECT_EQ(room.size(), 2u);
  EXPECT_EQ(f.channel.text, "");
  room = out.Room(3);
  EXPECT_EQ(f.channel.text, "0123456789abcd") << "handed on to make room";
  // Must hold before the copy below writes through the span.
  ASSERT_EQ(room.size(), 16u);
  std::memcpy(room.data(), "xyz", 3);
  out.Commit(3);
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(f.channel.text, "0123456789abcdxyz");
  EXPECT_THROW(out.Room(WipedOutput::kMaxRoom + 1), std::invalid_argument);
}

TEST(WipedOutput, AFailedWriteSticksAndTheBytesAreWipedAllTheSame) {
  Fixture f;
  f.channel.fail = true;
  {
    WipedOutput out(f.channel, f.block());
    out.Append("secret");
    EXPECT_FALSE(out.Flush());
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(f.Memory(), std::string(6, '\0') + std::string(18, 'x'));
    // The channel works again, so the next false can come only from the remembered failure.
    f.channel.fail = false;
    out.Append("more");
    EXPECT_FALSE(out.Flush()) << "nothing is handed on after a failure";
  }
  EXPECT_EQ(f.channel.text, "");
  EXPECT_EQ(f.Memory(), std::string(6, '\0') + std::string(18, 'x'));
}

TEST(WipedOutput, NeedsRoomForTheLargestPiece) {
  StringChannel channel;
  std::array<char, WipedOutput::kMaxRoom - 1> small{};
  EXPECT_THROW(WipedOutput(channel, small), std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
