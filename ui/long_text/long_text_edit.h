#pragma once

#include <QClipboard>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "core/memory_gauge.h"
#include "core/secret_text.h"

class QMenu;
class QStyleOptionFrame;

namespace k3yz {

// A read-only single-line field for a text of any length that fits in memory. It looks and
// answers like a read-only QLineEdit (frame, font, size hint, palette; keyboard and mouse
// selection, copy, a context menu), but it keeps the one copy of the text it is given and lays
// out only the characters around the visible part: a repaint, a cursor step, a scroll or a
// selection step costs the same at any length.
//
// The text is treated as a secret. It lives in a SecretText (left out of core dumps, locked
// against swapping within the lock limit, wiped when it goes), shared with the clipboard when all
// of it is copied; every copy the field makes of a piece of it for Qt (the laid-out characters,
// a copied selection, what assistive tools are told) is wiped when the field lets it go. What it
// puts on the clipboard is marked as a secret for clipboard managers and taken off again when
// the field goes; a copy or paste that does not fit in memory is refused and reported
// (clipboardFailed), never a crash. Assistive tools get the text in slices of at most
// kAccessibleSlice units, in events and in answers.
//
// Where it parts from QLineEdit: setText() shows the start of the text (the cursor at 0, as a
// Windows edit does, where QLineEdit goes to the end); the focused field shows a steady cursor;
// a double-click selects a run of non-space characters; tabs and control characters are drawn
// as spaces. Scrolled, a glyph may sit a fraction of a pixel off from where QLineEdit, which
// measures from the start of the text, would draw it.
//
// Positions count UTF-16 units from 0 to text().size(); the steps of the cursor pass over a
// surrogate pair as one character.
//
// Named as Qt names QLineEdit (camelCase), unlike the toolkit: see docs/code_style.md.
class TLongTextEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TLongTextEdit(QWidget* parent = nullptr);
  ~TLongTextEdit() override;

  // Shows `text` without a copy of its own: the cursor goes to the start, the selection is
  // cleared and the start of the text is shown. The old text is wiped once nothing holds it.
  void setText(std::shared_ptr<const SecretText> text);
  // The same for a copy of `text` (which is wiped, unless it is shared). Throws std::bad_alloc.
  void setText(QString text);
  // A view of the field's own copy: it ends with the next setText().
  QStringView text() const { return text_; }
  void clear() { setText(std::shared_ptr<const SecretText>()); }

  // What a paste or a copy is measured against before it is made: `gauge` (which must outlive
  // its use), or the system's memory again after nullptr.
  void setMemoryGauge(MemoryGauge* gauge);
  MemoryGauge& memoryGauge() const { return *gauge_; }

  // Bytes the field keeps, or will need, for each character of a text it shows: its copy, the
  // UTF-8 bytes a paste into another program asks for, and, while an assistive tool listens,
  // what its events of the text hold until the tool has taken them.
  static std::uint64_t bytesPerCharacter();
  // The same for a text it is given to share (setText of a SecretText that its owner keeps too):
  // everything but the copy.
  static std::uint64_t sharedTextBytesPerCharacter();

  qsizetype cursorPosition() const { return cursor_; }
  // Moves the cursor (clamped to the text) and clears the selection.
  void setCursorPosition(qsizetype position);

  bool hasSelectedText() const { return anchor_ != cursor_; }
  // The first selected position, or -1 if nothing is selected (as QLineEdit).
  qsizetype selectionStart() const;
  qsizetype selectionLength() const;
  // A copy of the selection.
  QString selectedText() const;
  // Selects `length` units from `start` (a negative length selects backwards); the cursor ends
  // at start + length.
  void setSelection(qsizetype start, qsizetype length);
  void selectAll();
  void deselect();
  // Puts the selection on the clipboard, shared when it is the whole text; nothing if nothing is
  // selected. A copy that does not fit in memory is reported by clipboardFailed.
  void copy();

  // The first position at least partly visible in the text line (the view's scroll position).
  qsizetype firstVisible() const { return first_; }
  // The characters that the last paint put on the screen (the frame's margins included), and
  // where they start in the text.
  qsizetype visibleStart() const { return paintedStart_; }
  QString visibleText() const { return text_.mid(paintedStart_, paintedLength_).toString(); }

  // Where the character at `position` stands in the widget while it is in the laid-out view; a
  // null rectangle otherwise (laying the text out up to it could take long).
  QRect characterRect(qsizetype position) const;
  // The position of the character under `point` (widget coordinates), or -1 outside the field.
  qsizetype positionAt(QPoint point) const;
  // Scrolls, leaving the cursor and selection alone, so that as much of [start, end) shows as
  // fits, its start first.
  void scrollToShow(qsizetype start, qsizetype end);

  // The context menu, owned by the caller: a read-only QLineEdit's ("Copy", "Select All" with
  // their shortcuts, in Qt's translation for the user's language where one is loaded).
  QMenu* createContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Tells of a refused copy or paste (clipboardFailed, queued: a paste is asked for in the middle
  // of the platform's own event handling).
  void reportClipboardFailure(const QString& message);

 signals:
  // A copy, or a paste that another program or this one asked for, did not fit in memory;
  // `message` says so, in Russian.
  void clipboardFailed(const QString& message);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A laid-out slice of the text: units [start, start + length) on one line, laid out from a
  // copy of its own that is wiped when the slice is laid out again or goes.
  struct Slice {
    Slice() = default;
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;
    ~Slice() { forget(); }
    void forget();

    qsizetype start = 0;
    qsizetype length = 0;
    QString units;
    QTextLayout layout;
  };

  struct View;

  void initStyleOption(QStyleOptionFrame* option) const;
  // The frame's contents (the clip of the text) and the text line inside it, as QLineEdit
  // places them.
  QRect contentsArea() const;
  QRect lineRect() const;
  int lineWidth() const;

  // Lays out the slice that starts at `start` and reaches at least `width` pixels to the right
  // of position `from` (or the end of the text); the one that ends at `end` and reaches `width`
  // to the left (or the start).
  void layOutForward(Slice& slice, qsizetype start, qsizetype from, qreal width) const;
  void layOutBackward(Slice& slice, qsizetype end, qreal width) const;
  void layOutUnits(Slice& slice, qsizetype start, qsizetype length) const;
  // The slice that the field shows now (cached until the view changes).
  const View& view() const;
  void invalidateView();

  // Scrolls so that the cursor (or `position`) is visible and no space is wasted at the end of
  // the text.
  void ensureCursorVisible() { ensureVisible(cursor_); }
  void ensureVisible(qsizetype position);
  // Scrolls so that `position` stands at the right edge of the line.
  void alignRightAt(qsizetype position);
  // The position under the widget's x coordinate: between characters or of the character hit.
  // Beyond an edge of the line it falls outside what is visible.
  qsizetype hitTest(int x, QTextLine::CursorPosition mode) const;

  // Moves the cursor, extending the selection from its anchor when `select` is set.
  void moveCursor(qsizetype position, bool select);
  // Puts the selection on `mode` of the clipboard; reports a copy that does not fit.
  void copyTo(QClipboard::Mode mode);
  void copyToSelectionClipboard();
  // Tells assistive tools of a caret or selection that differs from the one given.
  void announceCaret(qsizetype oldCursor, qsizetype oldAnchor) const;

  std::shared_ptr<const SecretText> secret_;
  QStringView text_;
  MemoryGauge* gauge_;
  qsizetype cursor_ = 0;
  qsizetype anchor_ = 0;
  // The first visible position and how many pixels of its character are scrolled out at the left.
  qsizetype first_ = 0;
  int shift_ = 0;

  mutable std::unique_ptr<View> view_;
  qsizetype paintedStart_ = 0;
  qsizetype paintedLength_ = 0;

  // A press soon after a double-click near the same place selects everything.
  QElapsedTimer tripleClickTimer_;
  QPoint tripleClickPoint_;
};

}  // namespace k3yz
