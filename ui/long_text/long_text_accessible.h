#pragma once

#include <QAccessibleWidget>
#include <QStringView>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "ui/long_text/text_runs.h"

namespace k3yz {

class TLongTextEdit;

// Makes every TLongTextEdit answer assistive tools through TLongTextAccessible. Idempotent.
void InstallLongTextAccessibility();

// A text position as the accessibility interfaces count it (an int), clamped.
int AccessibleOffset(qsizetype position);

// The most units of a TLongTextEdit's text that assistive tools get in one message, an event or
// an answer: a D-Bus message of a few KiB, however long the text.
inline constexpr qsizetype kAccessibleSlice = 4096;

// One message that tells assistive tools of a replaced text: an update names all of the old text
// and all of the new; a removal a slice of the old, an insertion a slice of the new. `position`
// is where it happens in the text as the tool knows it by then.
struct TextChangeEvent {
  enum class Kind { kUpdate, kRemove, kInsert };
  Kind kind;
  qsizetype position;
  TextRun removed;
  TextRun inserted;
};

// The messages for `old` replaced by `now`: one update when both fit in a slice, else the
// removal of `old` slice by slice from the start (each at position 0), then the insertion of
// `now` slice by slice (each where it starts). No slice cuts a surrogate pair.
std::vector<TextChangeEvent> TextChangeEvents(QStringView old, QStringView now);

// Tells assistive tools, if any listen, that `field`'s text `old` has been replaced by its
// current one, as TextChangeEvents says; every slice sent is a copy, wiped once sent.
void AnnounceTextReplaced(TLongTextEdit* field, QStringView old);

// What assistive tools see of a TLongTextEdit: a read-only editable text, named as a widget is
// (its accessible name, else the title of the frame it stands in), whose text they read by
// slices of at most kAccessibleSlice units: the value is its first slice, a range asked for is
// cut after a slice, and a word, sentence, paragraph or line (the whole text: one line) longer
// than a slice comes in slices counted from its start, each reported with its own offsets.
// Words are the field's double-click runs. The caret and the selection are the field's own.
class TLongTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TLongTextAccessible(TLongTextEdit* field);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TLongTextEdit* field() const;
  // Qt's special offsets: -1 the end of the text, -2 the cursor.
  qsizetype resolve(int offset) const;
  // The piece of `boundary` kind that holds the character at `position` (< size).
  std::pair<qsizetype, qsizetype> piece(qsizetype position,
                                        QAccessible::TextBoundaryType boundary) const;
  QString answer(std::pair<qsizetype, qsizetype> range, int* startOffset, int* endOffset) const;
};

}  // namespace k3yz
