// What assistive tools are told when the long-text field's text is replaced: never more than a
// slice in one message.
#include "ui/long_text/long_text_accessible.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "tests/long_text_sample.h"

namespace k3yz {
namespace {

using Kind = TextChangeEvent::Kind;
using k3yz::samples::MakeText;

TEST(TextChangeEvents, TextsThatFitASliceInOneUpdate) {
  const struct {
    qsizetype old_size;
    qsizetype new_size;
  } cases[] = {{0, 0}, {3, 4}, {0, kAccessibleSlice}, {kAccessibleSlice, 12}};
  for (const auto& c : cases) {
    const QString old = MakeText(c.old_size);
    const QString now = MakeText(c.new_size, 1);
    const std::vector<TextChangeEvent> events = TextChangeEvents(old, now);
    ASSERT_EQ(events.size(), 1u) << c.old_size << " -> " << c.new_size;
    EXPECT_EQ(events[0].kind, Kind::kUpdate);
    EXPECT_EQ(events[0].position, 0);
    EXPECT_EQ(events[0].removed.end - events[0].removed.start, c.old_size);
    EXPECT_EQ(events[0].inserted.end - events[0].inserted.start, c.new_size);
  }
}

// Longer: the old text goes slice by slice from the front, the new one comes slice by slice, in
// order; together the slices are exactly the two texts, and none splits a surrogate pair.
TEST(TextChangeEvents, LongerTextsInSlicesThatTileThem) {
  const QString pair = QStringLiteral("\U0001F511");
  QString split = MakeText(3 * kAccessibleSlice + 7);
  split.replace(kAccessibleSlice - 1, 2, pair);  // a pair across the first slice's end
  const struct {
    QString old;
    QString now;
  } cases[] = {
      {QString(), MakeText(kAccessibleSlice + 1)},
      {MakeText(100000), QString()},
      {MakeText(kAccessibleSlice + 1), MakeText(12, 1)},
      {MakeText(20000), MakeText(1000000, 1)},
      {split, split},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old.size()) + " -> " + std::to_string(c.now.size()));
    qsizetype removed = 0;
    qsizetype inserted = 0;
    for (const TextChangeEvent& event : TextChangeEvents(c.old, c.now)) {
      ASSERT_NE(event.kind, Kind::kUpdate);
      const bool removal = event.kind == Kind::kRemove;
      const TextRun run = removal ? event.removed : event.inserted;
      const QString& text = removal ? c.old : c.now;
      EXPECT_GT(run.end, run.start);
      EXPECT_LE(run.end - run.start, kAccessibleSlice);
      EXPECT_EQ(CharacterBoundary(text, run.end), run.end);
      if (removal) {
        EXPECT_EQ(inserted, 0) << "a removal after an insertion";
        EXPECT_EQ(run.start, removed);
        EXPECT_EQ(event.position, 0);
        removed = run.end;
      } else {
        EXPECT_EQ(run.start, inserted);
        EXPECT_EQ(event.position, run.start);
        inserted = run.end;
      }
    }
    EXPECT_EQ(removed, c.old.size());
    EXPECT_EQ(inserted, c.now.size());
  }
}

}  // namespace
}  // namespace k3yz
