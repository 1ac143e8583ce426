#include "core/secret_text.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A share holds the very characters, not a copy of them. They outlive the holder that drew them
// while a share is left, and are wiped when the last one lets go: on Linux their pages come back
// zeroed for the next secret of their size.
TEST(SecretText, ASharedTextIsOneCopyWipedWhenItsLastHolderGoes) {
  constexpr std::size_t length = 6000;  // several pages
  SecretText text = SecretText::OfLength(length);
  std::fill(text.data(), text.data() + length, u'x');
  const char16_t* const characters = text.data();
  const bool locked = text.locked();
  EXPECT_FALSE(text.shared());

  SecretText share = text.Share();
  EXPECT_EQ(share.data(), characters);
  EXPECT_EQ(text.data(), characters);
  EXPECT_EQ(share.size(), length);
  EXPECT_TRUE(text.shared());
  EXPECT_TRUE(share.shared());
  EXPECT_EQ(share.locked(), locked);
  SecretText second = share.Share();
  SecretText moved(std::move(second));
  EXPECT_EQ(moved.data(), characters);

  text.clear();
  moved.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(share.shared());
  EXPECT_EQ(share, std::u16string(length, u'x'));

  share.clear();
#ifdef __linux__
  const SecretText again = SecretText::OfLength(length);
  EXPECT_EQ(again.data(), characters) << "the released pages were not kept";
  EXPECT_EQ(again, std::u16string(length, u'\0'));
#endif

  SecretText none;
  EXPECT_TRUE(none.Share().empty());
  EXPECT_FALSE(none.shared());
}

}  // namespace
}  // namespace k3yz
