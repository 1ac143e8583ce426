/*
 * Answers assistive tools' questions about a long text field and tells them when its text is
 * replaced, handing out long text in slices. The field's constructor installs the factory through
 * which Qt makes the adapter for that field. The adapter stores no text, caret or selection; it
 * reads them from the field at each call, so its answers follow the field's current state. The
 * before, after and at queries share one path: resolve turns the offset into a position, piece
 * finds the range around it, and answer copies that range out. Replacement runs the other way: the
 * field swaps in its new text first, then passes the old one here while it is still alive.
 */
#include "ui/long_text/long_text_accessible.h"

#include <QGuiApplication>
#include <algorithm>
#include <limits>

#include "ui/long_text/long_text_edit.h"
#include "ui/long_text/text_runs.h"
#include "ui/long_text/wipe.h"

namespace k3yz {
namespace {

// Qt offers objects of other classes here too; nullptr declines them, so that Qt goes on looking
// for another interface.
QAccessibleInterface* LongTextFactory(const QString&, QObject* object) {
  auto* field = qobject_cast<TLongTextEdit*>(object);
  return field != nullptr ? new TLongTextAccessible(field) : nullptr;
}

// The end of the slice of [start, end) that starts at `start`: at most kAccessibleSlice units on,
// never inside a surrogate pair.
qsizetype SliceEnd(QStringView text, qsizetype start, qsizetype end) {
  if (end - start <= kAccessibleSlice) {
    return end;
  }
  // CharacterBoundary may step back off the middle of a surrogate pair, giving a slice of 4095
  // units. The fallback keeps the result beyond `start`, since the loops that tile a text would
  // never end on an empty slice.
  const qsizetype cut = CharacterBoundary(text, start + kAccessibleSlice);
  return cut > start ? cut : start + kAccessibleSlice;
}

// The slice of `range` that holds `position`: slices as long as SliceEnd allows tile the range
// from its start.
std::pair<qsizetype, qsizetype> SliceOf(QStringView text, std::pair<qsizetype, qsizetype> range,
                                        qsizetype position) {
  // Walks from the start of the range because each cut depends on the one before. In a range of
  // 10000 units without surrogate pairs, position 5000 passes [0, 4096) and lands in [4096, 8192).
  // The last slice also takes a position at or past the range's end, which ends the loop.
  qsizetype start = range.first;
  for (;;) {
    const qsizetype end = SliceEnd(text, start, range.second);
    if (position < end || end == range.second) {
      return {start, end};
    }
    start = end;
  }
}

// A copy of `run` of `text`.
QString Copy(QStringView text, TextRun run) {
  return text.mid(run.start, run.end - run.start).toString();
}

}  // namespace

std::vector<TextChangeEvent> TextChangeEvents(QStringView old, QStringView now) {
  using Kind = TextChangeEvent::Kind;
  // Two short texts, even two empty ones, give exactly one update. Otherwise 10000 units replaced
  // by 5000 give removals of 4096, 4096 and 1808 units, then insertions at 0 and 4096; an empty
  // side adds no events.
  if (old.size() <= kAccessibleSlice && now.size() <= kAccessibleSlice) {
    return {{Kind::kUpdate, 0, {0, old.size()}, {0, now.size()}}};
  }
  std::vector<TextChangeEvent> events;
  // Each removal takes the text's first slice away, so every one happens at position 0.
  for (qsizetype start = 0; start < old.size();) {
    const qsizetype end = SliceEnd(old, start, old.size());
    events.push_back({Kind::kRemove, 0, {start, end}, {0, 0}});
    start = end;
  }
  for (qsizetype start = 0; start < now.size();) {
    const qsizetype end = SliceEnd(now, start, now.size());
    events.push_back({Kind::kInsert, start, {0, 0}, {start, end}});
    start = end;
  }
  return events;
}

void AnnounceTextReplaced(TLongTextEdit* field, QStringView old) {
  if (!QAccessible::isActive()) {
    return;
  }
  // The field already holds the new text, so `old` must view storage that the caller keeps alive
  // until this returns.
  const QStringView now = field->text();
  for (const TextChangeEvent& change : TextChangeEvents(old, now)) {
    QString removed = Copy(old, change.removed);
    QString inserted = Copy(now, change.inserted);
    const int position = AccessibleOffset(change.position);
    // Each case has its own block so that the event, which shares the strings, is gone before the
    // wipes below; a share still held would keep WipeIfSole from finding them sole.
    switch (change.kind) {
      case TextChangeEvent::Kind::kUpdate: {
        QAccessibleTextUpdateEvent event(field, position, removed, inserted);
        QAccessible::updateAccessibility(&event);
        break;
      }
      case TextChangeEvent::Kind::kRemove: {
        QAccessibleTextRemoveEvent event(field, position, removed);
        QAccessible::updateAccessibility(&event);
        break;
      }
      case TextChangeEvent::Kind::kInsert: {
        QAccessibleTextInsertEvent event(field, position, inserted);
        QAccessible::updateAccessibility(&event);
        break;
      }
    }
    WipeIfSole(removed);
    WipeIfSole(inserted);
  }
}

void InstallLongTextAccessibility() {
  // The static's initializer runs once however many fields are constructed.
  static const bool installed = [] {
    QAccessible::installFactory(&LongTextFactory);
    return true;
  }();
  (void)installed;
}

int AccessibleOffset(qsizetype position) {
  // -1 stays as it is because it means "no position" in answers; a position past the int range is
  // reported as the largest int instead of wrapping to a negative one.
  return static_cast<int>(std::clamp<qsizetype>(position, -1, std::numeric_limits<int>::max()));
}

TLongTextAccessible::TLongTextAccessible(TLongTextEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

TLongTextEdit* TLongTextAccessible::field() const {
  // The constructor accepts nothing but a TLongTextEdit, so the downcast needs no check.
  return static_cast<TLongTextEdit*>(widget());
}

QString TLongTextAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) {
    const QStringView text = field()->text();
    return text.left(SliceEnd(text, 0, text.size())).toString();
  }
  return QAccessibleWidget::text(t);
}

QAccessible::State TLongTextAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.editable = false;
  state.selectableText = true;
  // Shown in the clear, so not a password edit for a screen reader either.
  state.passwordEdit = false;
  return state;
}

void* TLongTextAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) {
    // The cast must come before the conversion to void*: the text interface is a second base
    // class, whose address inside the object differs from `this`.
    return static_cast<QAccessibleTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

void TLongTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // The field gives -1 as the start when nothing is selected, so the offsets stay 0 and 0 in that
  // case, as for an index other than 0.
  if (selectionIndex == 0 && field()->hasSelectedText()) {
    const qsizetype start = field()->selectionStart();
    *startOffset = AccessibleOffset(start);
    *endOffset = AccessibleOffset(start + field()->selectionLength());
  }
}

int TLongTextAccessible::selectionCount() const {
  return field()->hasSelectedText() ? 1 : 0;
}

void TLongTextAccessible::addSelection(int startOffset, int endOffset) {
  // The field holds one selection: a new one replaces it.
  setSelection(0, startOffset, endOffset);
}

void TLongTextAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) {
    field()->deselect();
  }
}

void TLongTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) {
    // Widening first keeps the subtraction from overflowing an int. An end before the start gives
    // a negative length, which the field accepts: 10 to 4 puts the anchor at 10 and the caret at
    // 4.
    field()->setSelection(startOffset, qsizetype{endOffset} - startOffset);
  }
}

int TLongTextAccessible::cursorPosition() const {
  return AccessibleOffset(field()->cursorPosition());
}

void TLongTextAccessible::setCursorPosition(int position) {
  field()->setCursorPosition(position);
}

QString TLongTextAccessible::text(int startOffset, int endOffset) const {
  const QStringView text = field()->text();
  // The start is clamped first because it is the lower bound for the end; a reversed range thus
  // becomes empty.
  const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
  const qsizetype end = SliceEnd(text, start, std::clamp<qsizetype>(endOffset, start, text.size()));
  return text.mid(start, end - start).toString();
}

qsizetype TLongTextAccessible::resolve(int offset) const {
  switch (offset) {
    case -1:
      return field()->text().size();
    case -2:
      return field()->cursorPosition();
    default:
      // Other negative offsets pass through unchanged, and the callers reject them.
      return offset;
  }
}

std::pair<qsizetype, qsizetype> TLongTextAccessible::piece(
    qsizetype position, QAccessible::TextBoundaryType boundary) const {
  const QStringView text = field()->text();
  std::pair<qsizetype, qsizetype> range(0, text.size());
  switch (boundary) {
    case QAccessible::CharBoundary: {
      const qsizetype start = CharacterBoundary(text, position);
      // A single character returns here, as it needs no slicing.
      return {start, NextCharacter(text, start)};
    }
    case QAccessible::WordBoundary: {
      const TextRun word = WordAt(text, position);
      range = {word.start, word.end};
      break;
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
      break;
  }
  // Slices are counted from the start of the word or text, not from `position`, so neighbouring
  // queries agree on the borders and a tool can step through without gaps or overlaps.
  return SliceOf(text, range, position);
}

QString TLongTextAccessible::answer(std::pair<qsizetype, qsizetype> range, int* startOffset,
                                    int* endOffset) const {
  *startOffset = AccessibleOffset(range.first);
  *endOffset = AccessibleOffset(range.second);
  return field()->text().mid(range.first, range.second - range.first).toString();
}

QString TLongTextAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  const qsizetype size = field()->text().size();
  const qsizetype position = resolve(offset);
  if (position <= 0 || position > size || boundaryType == QAccessible::NoBoundary) {
    return QString();
  }
  // `at` is where the current piece starts, and the answer is the piece holding the unit just
  // before it. For a line query at 5000 in 10000 plain units, `at` is 4096 and the answer [0,
  // 4096). At the end of the text there is no current piece, so the last one is the answer.
  const qsizetype at = position < size ? piece(position, boundaryType).first : size;
  if (at == 0) {
    return QString();
  }
  return answer(piece(at - 1, boundaryType), startOffset, endOffset);
}

QString TLongTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  const qsizetype size = field()->text().size();
  const qsizetype position = resolve(offset);
  if (position < 0 || position >= size || boundaryType == QAccessible::NoBoundary) {
    return QString();
  }
  // The current piece's end is where the next one starts: 5000 in 10000 plain units gives [8192,
  // 10000) for a line, while 9000 has nothing after it.
  const qsizetype end = piece(position, boundaryType).second;
  if (end >= size) {
    return QString();
  }
  return answer(piece(end, boundaryType), startOffset, endOffset);
}

QString TLongTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  const qsizetype size = field()->text().size();
  qsizetype position = resolve(offset);
  // An empty text must leave here, since stepping back from its end would give position -1.
  if (position < 0 || position > size || size == 0) {
    return QString();
  }
  if (position == size) {
    // At the end there is no character, but there is the last word or line.
    if (boundaryType == QAccessible::CharBoundary) {
      return QString();
    }
    position = size - 1;
  }
  return answer(piece(position, boundaryType), startOffset, endOffset);
}

int TLongTextAccessible::characterCount() const {
  return AccessibleOffset(field()->text().size());
}

QRect TLongTextAccessible::characterRect(int offset) const {
  const QRect local = field()->characterRect(offset);
  // The field gives a null rectangle for an offset outside the text or outside the slice it has
  // laid out, so text scrolled far away has no place on the screen.
  if (local.isNull()) {
    return QRect();
  }
  return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int TLongTextAccessible::offsetAtPoint(const QPoint& point) const {
  // A point outside the field gives -1, which the clamp lets through.
  return AccessibleOffset(field()->positionAt(field()->mapFromGlobal(point)));
}

void TLongTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The field brings the end into view first and the start last, so the start wins when both do
  // not fit. The caret stays where it is.
  field()->scrollToShow(startIndex, endIndex);
}

QString TLongTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // The field draws its text in one format.
  *startOffset = *endOffset = offset;
  return QString();
}

}  // namespace k3yz
