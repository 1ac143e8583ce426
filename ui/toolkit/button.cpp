#include "ui/toolkit/button.h"

#include <QKeyEvent>

namespace k3yz {

TButton::TButton(QWidget* parent, const Placement& placement, const QString& caption)
    : QPushButton(caption, parent) {
  Place(this, placement);
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, &TButton::Clicked);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  // QPushButton takes Enter only as a dialog's default button; ours is a focused button's key.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void TButton::Clicked() {
  RunHandler(OnClick, this);
}

}  // namespace k3yz
