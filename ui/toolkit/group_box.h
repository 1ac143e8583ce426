#pragma once

#include <QGroupBox>
#include <QRect>
#include <QString>

#include "ui/toolkit/control.h"

class QPaintEvent;

namespace k3yz {

// A captioned frame; its controls stand at designed places inside it. Not a tab stop, no input.
// For assistive tools a field that stands in the frame is named by the caption, read whenever
// they ask, so a new caption renames it (Qt's widget interfaces and TLongTextAccessible name a
// control without an accessible name of its own after the frame it stands in directly).
//
// The frame paints itself as the design assumes: its caption stands on the frame's top line, 8
// design pixels in from the left, and the line runs through the middle of the caption's line of
// text, so that every control at a design top of 16 stands inside it. Styles such as Fusion put
// the caption above the frame and start the line below it, across the controls. The line is the
// etched one (dark, then light) in the colours of the style's palette.
class TGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  TGroupBox(QWidget* parent, const Placement& placement, const QString& caption);

  // The rectangle the etched line takes: its dark line along the top and left edges and one pixel
  // in from the right and bottom ones, its light line one pixel in from the top and left edges and
  // along the right and bottom ones.
  QRect LineRect() const;
  // Where the caption's text stands; the line is left open there, `kCaptionGap` pixels either
  // side of it.
  QRect CaptionRect() const;
  static constexpr int kCaptionGap = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace k3yz
