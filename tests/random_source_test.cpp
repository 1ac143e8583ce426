#include "core/random_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tests/system_words_check.h"

namespace k3yz {
namespace {

// A scripted getrandom: each entry is what one call does (a byte count, or -errno).
struct Script {
  std::vector<long> steps;
  std::size_t calls = 0;
  // Starts at 1, so that a written byte differs from the zeros the buffers start with.
  unsigned char next_byte = 1;
};
Script* script = nullptr;

ssize_t ScriptedGetRandom(void* buffer, std::size_t length, unsigned /*flags*/) {
  // Past the end of the script a call offers 1 MiB, more than these tests request, so it fills
  // whatever remains.
  const long step = script->calls < script->steps.size() ? script->steps[script->calls] : 1 << 20;
  ++script->calls;
  // Follows the system call's convention: -1 as the result, with the cause in errno.
  if (step < 0) {
    errno = static_cast<int>(-step);
    return -1;
  }
  const std::size_t count = std::min(length, static_cast<std::size_t>(step));
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = script->next_byte++;
  }
  return static_cast<ssize_t>(count);
}

class SystemRandomSourceCalls : public ::testing::Test {
 protected:
  void SetUp() override { script = &script_; }
  void TearDown() override { script = nullptr; }
  Script script_;
  SystemRandomSource source_{&ScriptedGetRandom};
};

TEST_F(SystemRandomSourceCalls, RetriesInterruptionsAndShortReadsUntilFull) {
  // Of the 32 bytes, 3 and then 5 arrive, and the last step's 100 is cut to the remaining 24. The
  // two interruptions deliver nothing but count as calls, which makes five.
  script_.steps = {-EINTR, 3, -EINTR, 5, 100};
  std::vector<std::uint64_t> words(4, 0);
  source_.Fill(words);
  EXPECT_EQ(script_.calls, 5u);
  // The 32 bytes arrive in order with no gap and no byte written twice.
  std::vector<unsigned char> bytes(32);
  std::memcpy(bytes.data(), words.data(), 32);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], i + 1) << "byte " << i;
  }
}

TEST_F(SystemRandomSourceCalls, FailureIsAnErrorNotAWeakerSource) {
  // Zero bytes is among the failures: a loop that took it for progress could go on forever.
  for (const long failure : {long{-EIO}, long{-ENOSYS}, long{-EAGAIN}, 0L}) {
    SCOPED_TRACE(failure);
    // Half of the 16 bytes arrive before the failure. Exactly two calls show that the failure is
    // not retried.
    script_ = Script{{8, failure}};
    std::vector<std::uint64_t> words(2, 0);
    EXPECT_THROW(source_.Fill(words), RandomSourceError);
    EXPECT_EQ(script_.calls, 2u);
  }
}

TEST_F(SystemRandomSourceCalls, ErrorNamesTheCause) {
  script_.steps = {-ENOSYS};
  std::vector<std::uint64_t> words(1);
  try {
    source_.Fill(words);
    FAIL() << "no error";
  } catch (const RandomSourceError& error) {
    EXPECT_NE(std::string(error.what()).find("ENOSYS"), std::string::npos) << error.what();
  }
}

TEST(SystemRandomSource, EmptyRequestAsksNothing) {
  Script empty;
  // There is no fixture here to set and clear the pointer, so the test does both itself.
  script = &empty;
  SystemRandomSource source(&ScriptedGetRandom);
  source.Fill({});
  EXPECT_EQ(empty.calls, 0u);
  script = nullptr;
}

TEST(SystemRandomSource, KernelWordsLookRandom) {
  ExpectSystemWordsLookRandom();
}

}  // namespace
}  // namespace k3yz
