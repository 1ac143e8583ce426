#include "ui/toolkit/group_box.h"

namespace k3yz {

TGroupBox::TGroupBox(QWidget* parent, const Placement& placement, const QString& caption)
    : QGroupBox(caption, parent) {
  Place(this, placement);
  setCheckable(false);
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace k3yz
