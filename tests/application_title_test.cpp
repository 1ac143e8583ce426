#include "ui/toolkit/application_title.h"

#include <gtest/gtest.h>

namespace k3yz {
namespace {

struct TitleCase {
  const char16_t* program_file;
  const char16_t* title;
};

TEST(ApplicationTitleTest, FollowsTheProgramFileName) {
  const TitleCase cases[] = {
      // The name is cut at its first full stop; the rest is lower case after the first.
      {u"MAIN.TOOL.EXE", u"Main"},
      {u"k3yz", u"k3yz"},
      {u"K3YZ", u"K3yz"},
      {u"qu1x.K3YZ", u"qu1x"},
      {u"ABC.", u"Abc"},
      {u"x", u"x"},
      {u"X.Y", u"X"},
      // The first character is kept as it is, whatever its case.
      {u"kEYS", u"keys"},
      {u"ПРОГРАММА.exe", u"Программа"},
      {u"ÄÖÜ", u"Äöü"},
      {u"\U0001D400BC", u"\U0001D400bc"},
      // The folder goes, dots in it included.
      {u"/usr/bin/k3yz", u"k3yz"},
      {u"/opt/dir.with.DOTS/PROG", u"Prog"},
      {u"./build/release/ui/K3yz.bin", u"K3yz"},
      // Nothing left of the name.
      {u"", u""},
      {u".hidden", u""},
      {u"/usr/bin/", u""},
  };
  for (const TitleCase& c : cases) {
    const QString program_file = QString::fromUtf16(c.program_file);
    EXPECT_EQ(ApplicationTitle(program_file), QString::fromUtf16(c.title))
        << program_file.toStdString();
  }
}

}  // namespace
}  // namespace k3yz
