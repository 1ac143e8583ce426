#pragma once

#include <QLineEdit>
#include <QString>

#include "ui/toolkit/control.h"

namespace k3yz {

// A single-line field with a sunken border and no length limit of its own; its whole text is
// selected whenever the focus enters it by the keyboard.
class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  TEdit(QWidget* parent, const Placement& placement, const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace k3yz
