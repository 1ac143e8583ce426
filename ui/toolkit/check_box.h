#pragma once

#include <QCheckBox>
#include <QString>

#include "ui/toolkit/control.h"
#include "ui/toolkit/handler.h"

namespace k3yz {

// A two-state check box, box left of its caption, starting unticked. The whole of its designed
// rectangle is the control: a click anywhere in it ticks or unticks the box (QCheckBox itself
// takes only the box and the caption's text).
class TCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  TCheckBox(QWidget* parent, const Placement& placement, const QString& caption);

  // Runs after every change of the ticked state (mouse, Space or code), the new state in place.
  Handler OnClick;

 protected:
  bool hitButton(const QPoint& pos) const override;

 private:
  void StateChanged();
};

}  // namespace k3yz
