/*
 * Draws a group frame by hand: an etched rectangle, left open where the caption stands on its top
 * line. Painting uses the same two rectangles that callers can ask for, both computed afresh from
 * the current title and font.
 */
#include "ui/toolkit/group_box.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <algorithm>

#include "ui/toolkit/form.h"
#include "ui/toolkit/scaling.h"

namespace k3yz {
namespace {

// The caption's left edge in design pixels.
constexpr int kCaptionLeft = 8;

// Measuring and drawing must share these flags, or a mnemonic's ampersand would make the gap and
// the text differ.
int TextFlags(const QWidget* widget) {
  const bool underline = widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget);
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine |
         (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

}  // namespace

TGroupBox::TGroupBox(QWidget* parent, const Placement& placement, const QString& caption)
    : QGroupBox(caption, parent) {
  Place(this, placement);
  setCheckable(false);
  setFocusPolicy(Qt::NoFocus);
}

QRect TGroupBox::LineRect() const {
  // The line's pair (dark, light) stands across the middle of the caption's line of text.
  const int top = title().isEmpty() ? 0 : std::max(fontMetrics().height() / 2 - 1, 0);
  // A font 16 pixels high gives 16 / 2 - 1 = 7: dark line on row 7, light on row 8. The height
  // loses the same 7, so the bottom edge stays at the widget's.
  return QRect(0, top, width(), height() - top);
}

QRect TGroupBox::CaptionRect() const {
  if (title().isEmpty()) {
    return QRect();
  }
  const auto* form = qobject_cast<const TForm*>(window());
  const qreal ratio = form != nullptr ? form->Scale().design_ratio : 1;
  const QSize text = fontMetrics().size(TextFlags(this), title());
  return QRect(QPoint(ScaleLength(kCaptionLeft, ratio), 0), text);
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect caption = CaptionRect();
  const QRect line = LineRect();
  painter.save();
  // Without a title the caption rectangle, even widened, has no height, so nothing is cut from the
  // line.
  painter.setClipRegion(QRegion(rect()) - caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0));
  qDrawShadeRect(&painter, line, palette(), /*sunken=*/true, /*lineWidth=*/1, /*midLineWidth=*/0);
  painter.restore();
  if (!caption.isNull()) {
    style()->drawItemText(&painter, caption, TextFlags(this), palette(), isEnabled(), title(),
                          QPalette::WindowText);
  }
}

}  // namespace k3yz
