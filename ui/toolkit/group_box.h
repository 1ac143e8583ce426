#pragma once

#include <QGroupBox>
#include <QString>

#include "ui/toolkit/control.h"

namespace k3yz {

// A captioned frame; its controls stand at designed places inside it. Not a tab stop, no input.
// For assistive tools a field that stands in the frame is named by the caption, read whenever
// they ask, so a new caption renames it (Qt's widget interfaces and TLongTextAccessible name a
// control without an accessible name of its own after the frame it stands in directly).
class TGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  TGroupBox(QWidget* parent, const Placement& placement, const QString& caption);
};

}  // namespace k3yz
