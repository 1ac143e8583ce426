#pragma once

#include <QRect>
#include <QWidget>

#include "ui/toolkit/handler.h"

class QScrollArea;

namespace k3yz {

// A top-level window whose controls stand at designed places in its client area. The client
// area sits in a scroll area, so that a window made smaller than its controls shows scroll
// bars. The window has the button-face colour, a sizeable frame with minimise and maximise
// boxes, no menu and no status bar; Esc and Enter do nothing of their own.
class TForm : public QWidget {
  Q_OBJECT

 public:
  TForm();

  // The parent of the form's own controls.
  QWidget* Client() const { return client_; }

  // Places the window with its frame: `outer` is the frame's top-left corner and outer size.
  // The client area is what the window manager's frame leaves of it.
  void SetOuterBounds(QRect outer);

  // Run once by the application after the form and all its controls exist.
  Handler OnCreate;
  void DoCreate();

  // Shows the window. The tab order is then that of the controls' design, visited depth first;
  // the focus goes to the first tab stop unless a control was given it before.
  void Show();

 protected:
  bool event(QEvent* event) override;

 private:
  void ArrangeTabStops();
  void FitScrollRange();
  // Sizes the client area so that the frame has the designed outer size, once the frame is
  // known and while the window is in its normal state (never against the window manager).
  void FitOuterSize();

  QScrollArea* scroll_area_;
  QWidget* client_;
  QRect outer_;
  bool outer_fitted_ = false;
};

}  // namespace k3yz
