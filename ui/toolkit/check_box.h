#pragma once

#include <QCheckBox>
#include <QString>

#include "ui/toolkit/control.h"
#include "ui/toolkit/handler.h"

namespace k3yz {

// A two-state check box, box left of its caption, starting unticked.
class TCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  TCheckBox(QWidget* parent, const Placement& placement, const QString& caption);

  // Runs after every change of the ticked state (mouse, Space or code), the new state in place.
  Handler OnClick;

 private:
  void StateChanged();
};

}  // namespace k3yz
