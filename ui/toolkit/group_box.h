#pragma once

#include <QGroupBox>
#include <QString>

#include "ui/toolkit/control.h"

namespace k3yz {

// A captioned frame; its controls stand at designed places inside it. Not a tab stop, no input.
class TGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  TGroupBox(QWidget* parent, const Placement& placement, const QString& caption);
};

}  // namespace k3yz
