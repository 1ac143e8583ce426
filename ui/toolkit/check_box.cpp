#include "ui/toolkit/check_box.h"

namespace k3yz {

TCheckBox::TCheckBox(QWidget* parent, const Placement& placement, const QString& caption)
    : QCheckBox(caption, parent) {
  Place(this, placement);
  setTristate(false);
  setChecked(false);
  setLayoutDirection(Qt::LeftToRight);
  connect(this, &QCheckBox::toggled, this, &TCheckBox::StateChanged);
}

bool TCheckBox::hitButton(const QPoint& pos) const {
  // The control's bounds are its designed rectangle (scaled with the screen).
  return rect().contains(pos);
}

void TCheckBox::StateChanged() {
  RunHandler(OnClick, this);
}

}  // namespace k3yz
