#pragma once

#include <QString>

#include "ui/long_text/long_text_edit.h"
#include "ui/toolkit/control.h"

namespace k3yz {

// A read-only single-line field for a text of any length that fits in memory: it keeps the one
// copy of the text it is given and lays out only what is visible, so it answers at once at any
// length. Otherwise it is a read-only TEdit: sunken border, the text in the clear, selectable
// and copyable, its whole text selected whenever the focus enters it by the keyboard.
class TLongEdit : public TLongTextEdit {
  Q_OBJECT

 public:
  TLongEdit(QWidget* parent, const Placement& placement, QString text);

  // The user can select and copy the text, never change it.
  bool isReadOnly() const { return true; }
};

}  // namespace k3yz
