/*
 * Checks SystemRandomSource over a function with BCryptGenRandom's convention, where the returned
 * status tells success and there are no short reads to continue. The scripted function reaches its
 * script through a file-wide pointer that the fixture sets before each of its tests and clears
 * afterwards. It logs the length of every call and writes counting bytes, so the tests can tell
 * how a request was split and whether its bytes are in order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/system_words_check.h"

#include "core/random_source.h"

namespace k3yz {
namespace {

// A scripted BCryptGenRandom: each entry is the status one call returns; a call that succeeds
// fills its bytes with a counter.
struct Script {
  std::vector<long> statuses;
  // Doubles as the call counter: its size before a call is that call's index into `statuses`.
  std::vector<unsigned long> lengths;
  unsigned char next_byte = 1;
};
Script* script = nullptr;

long ScriptedGenRandom(unsigned char* buffer, unsigned long length) {
  const std::size_t call = script->lengths.size();
  script->lengths.push_back(length);
  // Calls beyond the script succeed, so an empty script means success throughout.
  const long status = call < script->statuses.size() ? script->statuses[call] : 0;
  // On any other status the buffer stays untouched.
  if (status == 0) {
    for (unsigned long i = 0; i < length; ++i) {
      buffer[i] = script->next_byte++;
    }
  }
  return status;
}

class SystemRandomSourceCalls : public ::testing::Test {
 protected:
  void SetUp() override { script = &script_; }
  void TearDown() override { script = nullptr; }
  Script script_;
  SystemRandomSource source_{&ScriptedGenRandom};
};

TEST_F(SystemRandomSourceCalls, OneCallFillsEveryByteInOrder) {
  std::vector<std::uint64_t> words(4, 0);
  source_.Fill(words);
  // Four words of 8 bytes are asked for in a single call of 32.
  ASSERT_EQ(script_.lengths, std::vector<unsigned long>{32});
  std::vector<unsigned char> bytes(32);
  std::memcpy(bytes.data(), words.data(), 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], i + 1) << "byte " << i;
  }
}

TEST_F(SystemRandomSourceCalls, AnyStatusButSuccessIsAnErrorNamingIt) {
  // STATUS_INVALID_PARAMETER, STATUS_INVALID_HANDLE, and a success code other than
  // STATUS_SUCCESS, which promises no full buffer.
  const struct {
    // long has 32 bits on Windows, so the first two statuses are negative while 0x103 is positive.
    // A check for negative values alone would let the third pass. The text is the status as eight
    // unsigned hex digits.
    long status;
    const char* text;
  } cases[] = {{static_cast<long>(0xC000000DL), "0xC000000D"},
               {static_cast<long>(0xC0000008L), "0xC0000008"},
               {0x00000103L, "0x00000103"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Empties `lengths` as well, so that each case starts again at the first status and counts its
    // own calls.
    script_ = Script{};
    script_.statuses = {c.status};
    std::vector<std::uint64_t> words(2, 0);
    try {
      source_.Fill(words);
      ADD_FAILURE() << "no error";
    } catch (const RandomSourceError& error) {
      EXPECT_NE(std::string(error.what()).find(std::string("BCryptGenRandom: ") + c.text),
                std::string::npos)
          << error.what();
    }
    // One call means that a failing status is not retried.
    EXPECT_EQ(script_.lengths.size(), 1u);
  }
}

TEST_F(SystemRandomSourceCalls, EmptyRequestAsksNothing) {
  source_.Fill({});
  EXPECT_TRUE(script_.lengths.empty());
}

TEST(SystemRandomSource, SystemWordsLookRandom) {
  ExpectSystemWordsLookRandom();
}

}  // namespace
}  // namespace k3yz
