#include "ui/toolkit/long_edit.h"

#include <utility>

namespace k3yz {

TLongEdit::TLongEdit(QWidget* parent, const Placement& placement, QString text)
    : TLongTextEdit(parent) {
  Place(this, placement);
  setText(std::move(text));
}

}  // namespace k3yz
