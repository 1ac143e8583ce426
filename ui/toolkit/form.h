#pragma once

#include <QAbstractScrollArea>
#include <QRect>

#include "ui/toolkit/handler.h"
#include "ui/toolkit/scaling.h"

class QScreen;

namespace k3yz {

// A top-level window whose controls stand at designed places in its client area. The window is
// itself the scroll area and the client area its viewport, so that a window made smaller than
// its controls shows scroll bars, and assistive tools find the controls one layer (the
// viewport's) below the window, which they see as a frame named by its caption. The window has
// the button-face colour, a sizeable frame with minimise and maximise boxes, no menu and no
// status bar; Esc and Enter do nothing of their own.
//
// On a screen of another pixel density the controls, their places and the window's font (when
// it is given in pixels) scale with it, while the window's outer size stays the same number of
// physical pixels, so the client area then scrolls. Qt's logical pixels carry the device pixel
// ratio; the form scales the design itself by a logical DPI other than 96.
class TForm : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TForm();

  // The parent of the form's own controls.
  QWidget* Client() const { return client_; }

  // Places the window with its frame: `outer` is the frame's top-left corner and outer size, in
  // physical screen pixels. The client area is what the window manager's frame leaves of it.
  void SetOuterBounds(QRect outer);

  // The scale the controls and the outer size are fitted to now.
  ScreenScale Scale() const { return scale_; }

  // Run once by the application after the form and all its controls exist.
  Handler OnCreate;
  void DoCreate();

  // Shows the window. The tab order is then that of the controls' design, visited depth first;
  // the focus goes to the first tab stop unless a control was given it before.
  void Show();

 protected:
  bool event(QEvent* event) override;
  // The client area (the viewport) has a new size.
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // The focus moved by Tab or Shift+Tab comes into view.
  bool focusNextPrevChild(bool next) override;

 private:
  void ArrangeTabStops();
  // Sets the scroll bars' ranges so that they reach the controls' far corner.
  void FitScrollRange();
  void EnsureVisible(const QWidget* control);
  // Scales the controls and the font to the logical DPI of the window's screen.
  void FitDesignScale();
  // Sizes the client area so that the frame has the designed outer size, once the frame is
  // known and while the window is in its normal state (never against the window manager).
  // The first fit also places the window; later ones keep it where it is.
  void FitOuterSize();
  // The window has moved to `screen`: fitted again if its scale differs.
  void ScreenChanged(QScreen* screen);

  QWidget* client_;
  QRect outer_;
  bool outer_fitted_ = false;
  bool placed_ = false;
  ScreenScale scale_;
  // The font's designed pixel height, taken when the form is first shown; 0 for a font in points
  // (which Qt scales with the DPI itself).
  int design_font_pixels_ = -1;
  QScreen* watched_screen_ = nullptr;
};

}  // namespace k3yz
