#include "ui/long_text/long_text_edit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <new>
#include <utility>

#include "core/password_memory.h"
#include "ui/long_text/long_text_accessible.h"
#include "ui/long_text/secret_mime_data.h"
#include "ui/long_text/text_runs.h"
#include "ui/long_text/wipe.h"

namespace k3yz {

namespace {

// QLineEdit's margins between the frame's contents and the text line.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// Slices start at this many units and double until they cover the width asked for; the cap
// only bites on runs of thousands of zero-width characters.
constexpr qsizetype kFirstSlice = 64;
constexpr qsizetype kMaxSlice = qsizetype{1} << 16;

enum class KeyAction {
  kNone,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kSelectLeft,
  kSelectRight,
  kSelectHome,
  kSelectEnd,
  kSelectAll,
  kCopy,
};

// What a key does to the field; kNone for every key that would edit or that it leaves to others
// (Tab and Backtab reach QWidget::event first and move the focus).
KeyAction ActionOf(const QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    return KeyAction::kCopy;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    return KeyAction::kSelectAll;
  }
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  const bool shift = modifiers == Qt::ShiftModifier;
  const bool plain = modifiers == Qt::NoModifier;
  const bool control = modifiers == Qt::ControlModifier;
  const bool controlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  switch (event->key()) {
    case Qt::Key_Left:
      return plain ? KeyAction::kLeft : shift ? KeyAction::kSelectLeft : KeyAction::kNone;
    case Qt::Key_Right:
      return plain ? KeyAction::kRight : shift ? KeyAction::kSelectRight : KeyAction::kNone;
    case Qt::Key_Home:
      return plain || control        ? KeyAction::kHome
             : shift || controlShift ? KeyAction::kSelectHome
                                     : KeyAction::kNone;
    case Qt::Key_End:
      return plain || control        ? KeyAction::kEnd
             : shift || controlShift ? KeyAction::kSelectEnd
                                     : KeyAction::kNone;
    case Qt::Key_C:
    case Qt::Key_Insert:
      return control ? KeyAction::kCopy : KeyAction::kNone;
    case Qt::Key_A:
      return control ? KeyAction::kSelectAll : KeyAction::kNone;
    default:
      return KeyAction::kNone;
  }
}

SystemMemoryGauge& SystemGauge() {
  static SystemMemoryGauge gauge;
  return gauge;
}

QStringView ViewOf(const std::shared_ptr<const SecretText>& text) {
  return text ? QStringView(text->data(), static_cast<qsizetype>(text->size())) : QStringView();
}

std::shared_ptr<const SecretText> SecretCopy(QStringView text) {
  if (text.isEmpty()) {
    return nullptr;
  }
  return std::make_shared<const SecretText>(
      std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())));
}

QString CopyRefused(qsizetype length, std::uint64_t needed, std::uint64_t available) {
  return QStringLiteral(
             "Недостаточно памяти, чтобы скопировать текст длиной %1 символов: нужно %2 МиБ, "
             "доступно %3 МиБ.")
      .arg(length)
      .arg((needed + (1u << 20) - 1) >> 20)
      .arg(available >> 20);
}

// Control characters and separators are drawn as spaces, as QLineEdit does (no missing-glyph
// boxes); a tab too, since its width would depend on where the slice starts.
void BlankControls(QString& units) {
  for (QChar& c : units) {
    if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter) {
      c = QChar(u' ');
    }
  }
}

}  // namespace

// The slice that the field shows, with the scroll state it was laid out for.
struct TLongTextEdit::View {
  Slice slice;
  qsizetype first = -1;
  int shift = 0;
  int width = 0;
  // The x of `first` inside the slice.
  qreal firstX = 0;
};

void TLongTextEdit::Slice::forget() {
  // The layout lets go of its share first, so that the copy is the slice's alone.
  layout.clearLayout();
  layout.setText(QString());
  WipeIfSole(units);
}

TLongTextEdit::TLongTextEdit(QWidget* parent) : QWidget(parent), gauge_(&SystemGauge()) {
  InstallLongTextAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
  setBackgroundRole(QPalette::Base);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
#ifndef QT_NO_CURSOR
  setCursor(Qt::IBeamCursor);
#endif
}

TLongTextEdit::~TLongTextEdit() {
  // The clipboard keeps nothing of the text once the field (and with it the window) goes.
  if (QCoreApplication::instance() != nullptr) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
      const auto* held = qobject_cast<const SecretMimeData*>(clipboard->mimeData(mode));
      if (held != nullptr && held->source() == this) {
        clipboard->clear(mode);
      }
    }
  }
}

void TLongTextEdit::setText(std::shared_ptr<const SecretText> text) {
  // The old text lives on until assistive tools have heard of the change, and on the clipboard
  // for as long as it is there; it is wiped when the last of them lets it go.
  const std::shared_ptr<const SecretText> old = std::exchange(secret_, std::move(text));
  const QStringView oldText = std::exchange(text_, ViewOf(secret_));
  const qsizetype oldCursor = cursor_;
  const qsizetype oldAnchor = anchor_;
  cursor_ = 0;
  anchor_ = 0;
  first_ = 0;
  shift_ = 0;
  paintedStart_ = 0;
  paintedLength_ = 0;
  invalidateView();
  update();
  AnnounceTextReplaced(this, oldText);
  announceCaret(oldCursor, oldAnchor);
}

void TLongTextEdit::setText(QString text) {
  std::shared_ptr<const SecretText> copy = SecretCopy(text);
  WipeIfSole(text);
  setText(std::move(copy));
}

void TLongTextEdit::setMemoryGauge(MemoryGauge* gauge) {
  gauge_ = gauge != nullptr ? gauge : &SystemGauge();
}

std::uint64_t TLongTextEdit::bytesPerCharacter() {
  constexpr std::uint64_t kCopy = sizeof(char16_t);
  return kCopy + sharedTextBytesPerCharacter();
}

std::uint64_t TLongTextEdit::sharedTextBytesPerCharacter() {
  constexpr std::uint64_t kUtf8 = 3;  // the most a UTF-16 unit takes in UTF-8
  // Events that the bus has not yet taken hold the text as UTF-8.
  const std::uint64_t listening = QAccessible::isActive() ? kUtf8 : 0;
  return kUtf8 + listening;
}

void TLongTextEdit::reportClipboardFailure(const QString& message) {
  QMetaObject::invokeMethod(
      this, [this, message] { emit clipboardFailed(message); }, Qt::QueuedConnection);
}

void TLongTextEdit::setCursorPosition(qsizetype position) {
  moveCursor(position, false);
}

qsizetype TLongTextEdit::selectionStart() const {
  return hasSelectedText() ? std::min(anchor_, cursor_) : -1;
}

qsizetype TLongTextEdit::selectionLength() const {
  return anchor_ > cursor_ ? anchor_ - cursor_ : cursor_ - anchor_;
}

QString TLongTextEdit::selectedText() const {
  if (!hasSelectedText()) {
    return QString();
  }
  return text_.mid(std::min(anchor_, cursor_), selectionLength()).toString();
}

void TLongTextEdit::setSelection(qsizetype start, qsizetype length) {
  const qsizetype size = text_.size();
  start = std::clamp<qsizetype>(start, 0, size);
  length = std::clamp<qsizetype>(length, -start, size - start);
  anchor_ = CharacterBoundary(text_, start);
  moveCursor(start + length, true);
}

void TLongTextEdit::selectAll() {
  anchor_ = 0;
  moveCursor(text_.size(), true);
}

void TLongTextEdit::deselect() {
  if (hasSelectedText()) {
    const qsizetype oldAnchor = anchor_;
    anchor_ = cursor_;
    update();
    announceCaret(cursor_, oldAnchor);
  }
}

void TLongTextEdit::copy() {
  copyTo(QClipboard::Clipboard);
}

void TLongTextEdit::copyToSelectionClipboard() {
  if (QGuiApplication::clipboard()->supportsSelection()) {
    copyTo(QClipboard::Selection);
  }
}

void TLongTextEdit::copyTo(QClipboard::Mode mode) {
  if (!hasSelectedText()) {
    return;
  }
  const qsizetype length = selectionLength();
  const QStringView selected = text_.mid(std::min(anchor_, cursor_), length);
  const bool whole = length == text_.size();
  // What the copy takes now (a selection's own copy) and, for the clipboard proper, what handing
  // it to another program will take: it is refused now rather than at the paste. The selection
  // that every mouse selection sets is measured only at the paste.
  std::uint64_t needed = whole ? 0 : static_cast<std::uint64_t>(length) * sizeof(char16_t);
  if (mode == QClipboard::Clipboard) {
    needed += static_cast<std::uint64_t>(Utf8Size(selected));
  }
  if (needed > kAlwaysAffordable) {
    const std::uint64_t available = gauge_->AvailableBytes();
    if (needed > available) {
      reportClipboardFailure(CopyRefused(length, needed, available));
      return;
    }
  }
  std::shared_ptr<const SecretText> copied;
  try {
    copied = whole ? secret_ : SecretCopy(selected);
  } catch (const std::bad_alloc&) {
    reportClipboardFailure(CopyRefused(length, needed, 0));
    return;
  }
  QGuiApplication::clipboard()->setMimeData(new SecretMimeData(std::move(copied), this), mode);
}

QMenu* TLongTextEdit::createContextMenu() {
  // A read-only QLineEdit's menu, item for item: QLineEdit's texts, so that Qt's translation for
  // the user's language reaches this menu as it reaches every stock field's.
  const auto item = [](const char* text, QKeySequence::StandardKey key) {
    QString label = QCoreApplication::translate("QLineEdit", text);
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) {
      label += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    }
    return label;
  };
  const auto icon = [](QAction* action, const QString& name) {
    if (const QIcon themed = QIcon::fromTheme(name); !themed.isNull()) {
      action->setIcon(themed);
    }
  };
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  QAction* copyAction = menu->addAction(item("&Copy", QKeySequence::Copy));
  copyAction->setEnabled(hasSelectedText());
  icon(copyAction, QStringLiteral("edit-copy"));
  connect(copyAction, &QAction::triggered, this, [this] { copy(); });
  menu->addSeparator();
  QAction* selectAllAction = menu->addAction(item("Select All", QKeySequence::SelectAll));
  selectAllAction->setEnabled(!text_.isEmpty() && selectionLength() != text_.size());
  icon(selectAllAction, QStringLiteral("edit-select-all"));
  connect(selectAllAction, &QAction::triggered, this, [this] { selectAll(); });
  return menu;
}

void TLongTextEdit::initStyleOption(QStyleOptionFrame* option) const {
  option->initFrom(this);
  option->rect = contentsRect();
  option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
  option->features = QStyleOptionFrame::None;
}

QSize TLongTextEdit::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  const int height = std::max(metrics.height(), std::max(14, iconSize - 2)) + 2 * kVerticalMargin;
  const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize TLongTextEdit::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int height = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading());
  const int width = metrics.maxWidth() + 2 * kHorizontalMargin;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QRect TLongTextEdit::contentsArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

QRect TLongTextEdit::lineRect() const {
  const QRect area = contentsArea();
  const int height = fontMetrics().height();
  const int top = area.y() + (area.height() - height + 1) / 2;
  return QRect(area.x() + kHorizontalMargin, top, area.width() - 2 * kHorizontalMargin, height);
}

int TLongTextEdit::lineWidth() const {
  return std::max(1, lineRect().width());
}

void TLongTextEdit::layOutUnits(Slice& slice, qsizetype start, qsizetype length) const {
  slice.forget();
  slice.units = text_.mid(start, length).toString();
  BlankControls(slice.units);
  slice.start = start;
  slice.length = length;
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  slice.layout.setText(slice.units);
  slice.layout.setFont(font());
  slice.layout.setTextOption(option);
  slice.layout.setCacheEnabled(true);
  slice.layout.beginLayout();
  slice.layout.createLine();
  slice.layout.endLayout();
}

void TLongTextEdit::layOutForward(Slice& slice, qsizetype start, qsizetype from,
                                  qreal width) const {
  const qsizetype size = text_.size();
  const int average = std::max(1, fontMetrics().averageCharWidth());
  qsizetype units = std::max(kFirstSlice, (from - start) + 2 * qsizetype(width) / average + 8);
  for (;;) {
    qsizetype end = start + std::min(units, size - start);
    if (end < size && text_[end].isLowSurrogate() && text_[end - 1].isHighSurrogate()) {
      ++end;
    }
    layOutUnits(slice, start, end - start);
    const QTextLine line = slice.layout.lineAt(0);
    const qreal reach = line.naturalTextWidth() - line.cursorToX(int(from - start));
    if (end == size || reach >= width || units >= kMaxSlice) {
      return;
    }
    units *= 2;
  }
}

void TLongTextEdit::layOutBackward(Slice& slice, qsizetype end, qreal width) const {
  const int average = std::max(1, fontMetrics().averageCharWidth());
  qsizetype units = std::max(kFirstSlice, 2 * qsizetype(width) / average + 8);
  for (;;) {
    const qsizetype start = CharacterBoundary(text_, end - std::min(units, end));
    layOutUnits(slice, start, end - start);
    const qreal reach = slice.layout.lineAt(0).cursorToX(int(end - start));
    if (start == 0 || reach >= width || units >= kMaxSlice) {
      return;
    }
    units *= 2;
  }
}

const TLongTextEdit::View& TLongTextEdit::view() const {
  const int width = lineWidth();
  if (view_ && view_->first == first_ && view_->shift == shift_ && view_->width == width) {
    return *view_;
  }
  if (!view_) {
    view_ = std::make_unique<View>();
  }
  // Two characters before the first visible one fill the margin left of the line, as in
  // QLineEdit, which draws its whole text clipped to the frame's contents.
  qsizetype start = first_;
  for (int i = 0; i < 2 && start > 0; ++i) {
    start = PreviousCharacter(text_, start);
  }
  layOutForward(view_->slice, start, first_, shift_ + width + kHorizontalMargin + 1);
  view_->first = first_;
  view_->shift = shift_;
  view_->width = width;
  view_->firstX = view_->slice.layout.lineAt(0).cursorToX(int(first_ - start));
  return *view_;
}

void TLongTextEdit::invalidateView() {
  view_.reset();
}

void TLongTextEdit::ensureVisible(qsizetype position) {
  if (text_.isEmpty()) {
    first_ = 0;
    shift_ = 0;
    return;
  }
  if (position < first_ || (position == first_ && shift_ > 0)) {
    // Scroll left: the position's character becomes the first, whole.
    first_ = position;
    shift_ = 0;
  }
  // The view is cached, so a step that does not scroll lays nothing out.
  const View& shown = view();
  const Slice& slice = shown.slice;
  const QTextLine line = slice.layout.lineAt(0);
  const qsizetype sliceEnd = slice.start + slice.length;
  const int width = lineWidth();
  if (position > sliceEnd ||
      qRound(line.cursorToX(int(position - slice.start)) - shown.firstX) - shift_ >= width) {
    alignRightAt(position);
    return;
  }
  // Scrolled, but the end of the text no longer reaches the right edge (after a resize or a
  // scroll to the left near the end): show as much as fits, as QLineEdit does.
  if ((first_ > 0 || shift_ > 0) && sliceEnd == text_.size() &&
      qRound(line.naturalTextWidth() - shown.firstX) - shift_ < width - 1) {
    alignRightAt(text_.size());
  }
}

void TLongTextEdit::alignRightAt(qsizetype position) {
  // The position ends at the last pixel column of the line, where QLineEdit puts a cursor that
  // has scrolled the line to the right.
  const int target = lineWidth() - 1;
  if (target <= 0 || position == 0) {
    first_ = position;
    shift_ = 0;
    return;
  }
  Slice slice;
  layOutBackward(slice, position, target);
  const QTextLine line = slice.layout.lineAt(0);
  const qreal end = line.cursorToX(int(position - slice.start));
  const auto distance = [&](qsizetype p) {
    return qRound(end - line.cursorToX(int(p - slice.start)));
  };
  if (distance(slice.start) < target) {
    // All of [slice.start, position) fits: it starts at the left edge.
    first_ = slice.start;
    shift_ = 0;
    return;
  }
  // The distance to `position` shrinks as p grows: find the last p still at least `target` away.
  qsizetype low = slice.start;
  qsizetype high = position;
  while (high - low > 1) {
    const qsizetype middle = low + (high - low) / 2;
    (distance(middle) >= target ? low : high) = middle;
  }
  first_ = CharacterBoundary(text_, low);
  shift_ = distance(first_) - target;
}

qsizetype TLongTextEdit::hitTest(int x, QTextLine::CursorPosition mode) const {
  const View& shown = view();
  const qreal layoutX = x - lineRect().left() + shift_ + shown.firstX;
  const int index = shown.slice.layout.lineAt(0).xToCursor(layoutX, mode);
  return CharacterBoundary(text_, shown.slice.start + index);
}

QRect TLongTextEdit::characterRect(qsizetype position) const {
  if (position < 0 || position >= text_.size()) {
    return QRect();
  }
  const View& shown = view();
  const Slice& slice = shown.slice;
  position = CharacterBoundary(text_, position);
  if (position < slice.start || position >= slice.start + slice.length) {
    return QRect();
  }
  const QTextLine line = slice.layout.lineAt(0);
  const QRect textLine = lineRect();
  // As the paint places the slice.
  const int left = textLine.left() - shift_ - qRound(shown.firstX);
  const int x1 = qRound(line.cursorToX(int(position - slice.start)));
  const int x2 = qRound(line.cursorToX(int(NextCharacter(text_, position) - slice.start)));
  return QRect(left + x1, textLine.top(), std::max(x2 - x1, 1), textLine.height());
}

qsizetype TLongTextEdit::positionAt(QPoint point) const {
  if (!rect().contains(point)) {
    return -1;
  }
  return std::min(hitTest(point.x(), QTextLine::CursorOnCharacter), text_.size());
}

void TLongTextEdit::scrollToShow(qsizetype start, qsizetype end) {
  const qsizetype size = text_.size();
  start = CharacterBoundary(text_, std::clamp<qsizetype>(start, 0, size));
  end = CharacterBoundary(text_, std::clamp<qsizetype>(end, start, size));
  ensureVisible(end);
  ensureVisible(start);
  update();
}

void TLongTextEdit::moveCursor(qsizetype position, bool select) {
  const qsizetype oldCursor = cursor_;
  const qsizetype oldAnchor = anchor_;
  cursor_ = CharacterBoundary(text_, std::clamp<qsizetype>(position, 0, text_.size()));
  if (!select) {
    anchor_ = cursor_;
  }
  ensureCursorVisible();
  update();
  announceCaret(oldCursor, oldAnchor);
}

void TLongTextEdit::announceCaret(qsizetype oldCursor, qsizetype oldAnchor) const {
  if (!QAccessible::isActive()) {
    return;
  }
  auto* self = const_cast<TLongTextEdit*>(this);
  if (cursor_ != oldCursor) {
    QAccessibleTextCursorEvent event(self, AccessibleOffset(cursor_));
    QAccessible::updateAccessibility(&event);
  }
  const bool wasSelected = oldAnchor != oldCursor;
  // By value: std::minmax hands back references to its arguments, here the lambda's own.
  const auto range = [](qsizetype a, qsizetype b) {
    return std::pair<qsizetype, qsizetype>(std::minmax(a, b));
  };
  if ((wasSelected || hasSelectedText()) &&
      range(oldAnchor, oldCursor) != range(anchor_, cursor_)) {
    const auto [start, end] = hasSelectedText() ? range(anchor_, cursor_) : range(cursor_, cursor_);
    QAccessibleTextSelectionEvent event(self, AccessibleOffset(start), AccessibleOffset(end));
    QAccessible::updateAccessibility(&event);
  }
}

bool TLongTextEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride &&
      ActionOf(static_cast<QKeyEvent*>(event)) != KeyAction::kNone) {
    // Keep the window's shortcuts from taking the keys that the field answers.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void TLongTextEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  painter.setClipRect(area);

  const View& shown = view();
  const Slice& slice = shown.slice;
  const QTextLine line = slice.layout.lineAt(0);
  const QFontMetrics metrics = fontMetrics();
  const QRect textLine = lineRect();
  // The baseline stays where the font puts it even if a fallback font makes the line taller.
  const int left = textLine.left() - shift_ - qRound(shown.firstX);
  const QPoint topLeft(left, textLine.top() - (qRound(line.ascent()) - metrics.ascent()));

  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const qsizetype begin = std::max(std::min(anchor_, cursor_), slice.start);
    const qsizetype end = std::min(std::max(anchor_, cursor_), slice.start + slice.length);
    if (begin < end) {
      QTextLayout::FormatRange range;
      range.start = int(begin - slice.start);
      range.length = int(end - begin);
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selections.append(range);
    }
  }
  painter.setPen(palette().text().color());
  slice.layout.draw(&painter, topLeft, selections, area);

  if (hasFocus() && cursor_ >= slice.start && cursor_ <= slice.start + slice.length &&
      (!hasSelectedText() ||
       style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this))) {
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    slice.layout.drawCursor(&painter, topLeft, int(cursor_ - slice.start), width);
  }

  // What reached the screen: the characters under the clip's first and last columns and
  // everything between.
  const int firstIndex = line.xToCursor(area.left() - left, QTextLine::CursorOnCharacter);
  const int lastIndex = line.xToCursor(area.right() - left + 0.5, QTextLine::CursorOnCharacter);
  const qsizetype begin = slice.start + std::max(0, firstIndex);
  qsizetype end = slice.start + lastIndex;
  if (end < slice.start + slice.length) {
    end = NextCharacter(text_, end);
  }
  paintedStart_ = begin;
  paintedLength_ = std::max<qsizetype>(0, end - begin);
}

void TLongTextEdit::keyPressEvent(QKeyEvent* event) {
  const qsizetype size = text_.size();
  switch (ActionOf(event)) {
    case KeyAction::kLeft:
      // With a selection, a step lands on its near end, as in QLineEdit.
      if (hasSelectedText()) {
        moveCursor(std::min(anchor_, cursor_), false);
      } else if (cursor_ > 0) {
        moveCursor(PreviousCharacter(text_, cursor_), false);
      }
      break;
    case KeyAction::kRight:
      if (hasSelectedText()) {
        moveCursor(std::max(anchor_, cursor_), false);
      } else if (cursor_ < size) {
        moveCursor(NextCharacter(text_, cursor_), false);
      }
      break;
    case KeyAction::kSelectLeft:
      if (cursor_ > 0) {
        moveCursor(PreviousCharacter(text_, cursor_), true);
      }
      break;
    case KeyAction::kSelectRight:
      if (cursor_ < size) {
        moveCursor(NextCharacter(text_, cursor_), true);
      }
      break;
    case KeyAction::kHome:
      moveCursor(0, false);
      break;
    case KeyAction::kEnd:
      moveCursor(size, false);
      break;
    case KeyAction::kSelectHome:
      moveCursor(0, true);
      break;
    case KeyAction::kSelectEnd:
      moveCursor(size, true);
      break;
    case KeyAction::kSelectAll:
      selectAll();
      break;
    case KeyAction::kCopy:
      copy();
      break;
    case KeyAction::kNone:
      // Typing, deleting, cutting and pasting change nothing; the key goes on to the parent.
      event->ignore();
      return;
  }
  event->accept();
}

void TLongTextEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QPoint point = event->position().toPoint();
  if (tripleClickTimer_.isValid() &&
      tripleClickTimer_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
      (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    tripleClickTimer_.invalidate();
    selectAll();
    return;
  }
  moveCursor(hitTest(point.x(), QTextLine::CursorBetweenCharacters),
             event->modifiers() & Qt::ShiftModifier);
}

void TLongTextEdit::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    // Beyond an edge the position falls outside the view, so a drag scrolls a little per move.
    moveCursor(hitTest(event->position().toPoint().x(), QTextLine::CursorBetweenCharacters), true);
  }
}

void TLongTextEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    copyToSelectionClipboard();
  }
}

void TLongTextEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || text_.isEmpty()) {
    return;
  }
  const QPoint point = event->position().toPoint();
  const qsizetype index =
      std::min(hitTest(point.x(), QTextLine::CursorOnCharacter), text_.size() - 1);
  const TextRun word = WordAt(text_, index);
  anchor_ = word.start;
  moveCursor(word.end, true);
  copyToSelectionClipboard();
  tripleClickTimer_.start();
  tripleClickPoint_ = point;
}

void TLongTextEdit::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
       reason == Qt::ShortcutFocusReason) &&
      !hasSelectedText()) {
    selectAll();
  }
  update();
  QWidget::focusInEvent(event);
}

void TLongTextEdit::focusOutEvent(QFocusEvent* event) {
  // The selection survives a popup (the context menu) and a switch of windows.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    deselect();
  }
  update();
  QWidget::focusOutEvent(event);
}

void TLongTextEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TLongTextEdit::resizeEvent(QResizeEvent* event) {
  ensureCursorVisible();
  QWidget::resizeEvent(event);
}

void TLongTextEdit::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
      invalidateView();
      updateGeometry();
      ensureCursorVisible();
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

}  // namespace k3yz
