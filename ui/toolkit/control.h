#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace k3yz {

// A control as designed: its name, its bounds in its parent (design pixels: logical pixels on a
// screen of 96 pixels per inch) and its place in the tab order among its siblings.
struct Placement {
  const char* name;
  QRect bounds;
  int tab_order;
};

// Names the control, places it and records its designed bounds and tab order.
void Place(QWidget* control, const Placement& placement);

// The bounds given by Place, or a null rectangle for a widget that has none.
QRect DesignBounds(const QWidget* control);

// The tab order given by Place, or -1 for a widget that has none.
int TabOrder(const QWidget* control);

// The frame the window manager has put around the top-level `window`; null margins while it is
// not known yet (or not at all, without a window manager).
QMargins WindowFrame(const QWidget* window);

// A font of `family` whose characters are `pixel_height` high without internal leading. Where
// the family is not installed: for the Windows sans fonts a metric-compatible one (Liberation
// Sans, Arimo) if it is, else the system's general (sans) font, at that height.
QFont DesignFont(const QString& family, int pixel_height);

}  // namespace k3yz
