#include "core/secret_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#ifdef __linux__
#include "tests/emulation.h"
#include "tests/memory_map.h"
#endif
#include "tests/sanitizers.h"

namespace k3yz {
namespace {

TEST(SecretText, CopiesAndComparesItsCharacters) {
  const SecretText text(u"пароль-1");
  EXPECT_EQ(text.size(), 8u);
  EXPECT_EQ(text, u"пароль-1");
  EXPECT_EQ(text.view(), std::u16string_view(u"пароль-1"));
  EXPECT_FALSE(text == u"пароль-2");
  EXPECT_EQ(text[0], u'п');
}

TEST(SecretText, OfLengthIsAllZeroAndWritable) {
  SecretText text = SecretText::OfLength(5);
  EXPECT_EQ(text, std::u16string(5, u'\0'));
  text.data()[4] = u'z';
  EXPECT_EQ(text.view().back(), u'z');
}

// One character lives in the secret's own pages, not in the object as a short string would.
// Linux's /proc shows the pages' flags.
#ifdef __linux__
TEST(SecretText, EvenOneCharacterLivesInPagesLeftOutOfDumps) {
  const SecretText text(u"x");
  const auto mapping = testing::MappingAt(text.data());
  ASSERT_TRUE(mapping.has_value());
  if (testing::VmFlagsShown()) {  // not under qemu-user
    EXPECT_TRUE(mapping->Has("dd"));
#ifndef K3YZ_UNDER_ASAN  // whose mlock does nothing and says it worked
    EXPECT_EQ(mapping->Has("lo"), text.locked());
#endif
  }
  EXPECT_NE(static_cast<const void*>(text.data()), static_cast<const void*>(&text));
}
#endif

TEST(SecretText, MovedFromAndClearedAreEmpty) {
  SecretText text(u"abc");
  SecretText moved(std::move(text));
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.data(), nullptr);
  EXPECT_EQ(moved, u"abc");
  text = std::move(moved);
  EXPECT_EQ(text, u"abc");
  EXPECT_TRUE(moved.empty());
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.data(), nullptr);
  EXPECT_EQ(SecretText(u""), u"");
}

}  // namespace
}  // namespace k3yz
