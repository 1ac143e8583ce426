#pragma once

#include <QPushButton>
#include <QString>

#include "ui/toolkit/control.h"
#include "ui/toolkit/handler.h"

namespace k3yz {

// A push button. A click, Space, or Enter while it has the focus runs its handler.
class TButton : public QPushButton {
  Q_OBJECT

 public:
  TButton(QWidget* parent, const Placement& placement, const QString& caption);

  Handler OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked();
};

}  // namespace k3yz
