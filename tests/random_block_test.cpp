/*
 * Pins down when RandomBlock reads from its source, which words it hands out and what it leaves in
 * memory. The source counts upwards, so an expected value tells which draw a word came from, and
 * the recorded requests tell how large each read was. The tests own the storage the block works
 * in, and can therefore look at it after a take, a wipe, a failure or the block's end.
 */
#include "core/random_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace k3yz {
namespace {

// Hands out 1, 2, 3, … and records the size of every request; fails when told to.
class CountingSource : public RandomSource {
 public:
  // The request is recorded even when the call then fails. A failing call does not advance `next`,
  // so the count goes on without a gap after recovery.
  void Fill(std::span<std::uint64_t> words) override {
    requests.push_back(words.size());
    if (fail) {
      std::fill(words.begin(), words.end(), 99);  // half written, as a failing read may leave it
      throw RandomSourceError("no entropy");
    }
    for (std::uint64_t& word : words) {
      word = ++next;
    }
  }
  std::vector<std::size_t> requests;
  std::uint64_t next = 0;
  bool fail = false;
};

using Words = std::vector<std::uint64_t>;

// The block hands out views into its storage, which later takes wipe or overwrite; a copy keeps
// the values and compares with a vector.
Words Copy(std::span<const std::uint64_t> words) {
  return Words(words.begin(), words.end());
}

bool AllZero(const Words& storage) {
  return std::all_of(storage.begin(), storage.end(), [](std::uint64_t w) { return w == 0; });
}

TEST(RandomBlock, WholeBlocksAreSharedAndEveryWordIsHandedOutOnce) {
  CountingSource source;
  // Starts as sevens so that the wipe by the constructor shows.
  Words storage(4, 7);
  {
    RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
    EXPECT_TRUE(AllZero(storage)) << "wiped before use";
    EXPECT_EQ(Copy(block.Take(3)), (Words{1, 2, 3}));
    EXPECT_EQ(block.left(), 1u);
    EXPECT_EQ(Copy(block.Take(3)), (Words{4})) << "what is left, not a fresh block";
    EXPECT_EQ(storage, (Words{0, 0, 0, 4})) << "the words of the last take are wiped";
    EXPECT_EQ(Copy(block.Take(2)), (Words{5, 6}));
    // Three takes have needed two reads: words 1 to 4, then 5 to 8.
    EXPECT_EQ(source.requests, (std::vector<std::size_t>{4, 4}));
    EXPECT_EQ(storage, (Words{5, 6, 7, 8}));
    // Clears the words already handed out without waiting for the next take; 7 and 8 stay
    // available.
    block.WipeTaken();
    EXPECT_EQ(storage, (Words{0, 0, 7, 8}));
    EXPECT_TRUE(block.Take(0).empty());
    EXPECT_EQ(source.requests.size(), 2u);
  }
  EXPECT_TRUE(AllZero(storage)) << "unused words 7 and 8 are gone with the block";
}

TEST(RandomBlock, AskedRefillsReadOnlyWhatIsAsked) {
  CountingSource source;
  Words storage(8);
  RandomBlock block(source, storage, RandomBlock::Refill::kAsked);
  EXPECT_EQ(Copy(block.Take(3)), (Words{1, 2, 3}));
  EXPECT_EQ(block.left(), 0u);
  EXPECT_EQ(Copy(block.Take(5)), (Words{4, 5, 6, 7, 8}));
  // The span returned may be shorter than the request, so a caller has to go by its size.
  EXPECT_EQ(block.Take(20).size(), 8u) << "at most the storage";
  EXPECT_EQ(source.requests, (std::vector<std::size_t>{3, 5, 8}));
}

TEST(RandomBlock, WholeRefillsReadNoMoreThanTheCallerStillExpectsToTake) {
  CountingSource source;
  Words storage(8);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  // Six expected words fit in the storage of eight, so the first read is six. The takes of 2 and 4
  // use them up, and the next take finds nothing expected and reads just its own two.
  block.ExpectToTake(6);
  EXPECT_EQ(Copy(block.Take(2)), (Words{1, 2}));
  EXPECT_EQ(block.left(), 4u) << "six read, not eight";
  EXPECT_EQ(Copy(block.Take(4)), (Words{3, 4, 5, 6}));
  EXPECT_EQ(Copy(block.Take(2)), (Words{7, 8})) << "what is asked, when more than expected";
  // Twelve expected exceed the storage: the first read is capped at eight (words 9 to 16). Takes
  // of 3 and 5 leave four expected, so the next read brings 17 to 20.
  block.ExpectToTake(12);
  EXPECT_EQ(block.Take(3).size(), 3u);
  EXPECT_EQ(block.left(), 5u) << "no more than the storage";
  EXPECT_EQ(block.Take(5).size(), 5u);
  EXPECT_EQ(Copy(block.Take(2)), (Words{17, 18}));
  EXPECT_EQ(block.left(), 2u) << "the four still expected, no more";
  EXPECT_EQ(source.requests, (std::vector<std::size_t>{6, 2, 8, 4}));
}

TEST(RandomBlock, FailingSourceIsAnErrorAndLeavesNothing) {
  CountingSource source;
  Words storage(4);
  RandomBlock block(source, storage, RandomBlock::Refill::kWhole);
  // Empties the block, so that the next take has to go to the source.
  EXPECT_EQ(Copy(block.Take(4)), (Words{1, 2, 3, 4}));
  source.fail = true;
  EXPECT_THROW(block.Take(1), RandomSourceError);
  EXPECT_TRUE(AllZero(storage)) << "neither the used words nor the half-read block stay";
  EXPECT_EQ(block.left(), 0u);
  source.fail = false;
  EXPECT_EQ(Copy(block.Take(1)), (Words{5})) << "the next take reads afresh";
}

TEST(RandomBlock, NeedsRoom) {
  CountingSource source;
  // With no storage no take could ever return a word, so construction itself refuses it.
  EXPECT_THROW(RandomBlock(source, {}, RandomBlock::Refill::kWhole), std::invalid_argument);
}

}  // namespace
}  // namespace k3yz
