/*
 * Builds a line edit from its placement and selects its text when the keyboard brings the focus.
 */
#include "ui/toolkit/edit.h"

#include <QFocusEvent>
#include <limits>

namespace k3yz {

TEdit::TEdit(QWidget* parent, const Placement& placement, const QString& text) : QLineEdit(parent) {
  Place(this, placement);
  // Qt's own default cuts text at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  setFrame(true);
  setEchoMode(QLineEdit::Normal);
  // Comes after setMaxLength, or a longer initial text would be cut.
  setText(text);
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      selectAll();
      break;
    // Other reasons, such as a mouse click, select nothing here.
    default:
      break;
  }
}

}  // namespace k3yz
