#pragma once

#include <QPoint>
#include <QRect>

class QScreen;

namespace k3yz {

// The design's pixels are those of a 96-pixels-per-inch screen. Qt's logical pixels already
// carry the screen's device pixel ratio; a logical DPI other than 96 (Qt reports one where its
// own scaling is off or rounded) is a further ratio that the toolkit applies itself.
struct ScreenScale {
  // Physical pixels per logical pixel.
  qreal device_pixel_ratio = 1;
  // Logical pixels per design pixel: the screen's logical DPI / 96.
  qreal design_ratio = 1;

  bool operator==(const ScreenScale&) const = default;
};

// The scale of `screen`; 1 and 1 without one.
ScreenScale ScaleOf(const QScreen* screen);

// A design length or rectangle in logical pixels at `ratio`. A rectangle's edges are scaled and
// rounded to nearest (halves up), so that frames that share or overlap an edge still do.
int ScaleLength(int design, qreal ratio);
QRect ScaleRect(QRect design, qreal ratio);

// A font's design pixel height at `ratio`, rounded down (at least 1): text never grows faster
// than the controls it stands in (at 1.5, 11 pixels become 16, not 17).
int ScaleFontPixels(int design, qreal ratio);

// A rectangle in physical screen pixels as Qt's logical pixels on `screen`, whose origin Qt keeps
// in place. Edges that fall between two logical pixels are rounded to nearest with halves
// towards the inside, so the result never reaches beyond the rectangle: at scale 2, 327 … 520
// becomes 164 … 260 (328 … 520 physical).
QRect LogicalFromPhysical(QRect physical, const QScreen* screen);

// The screen that holds `physical` (a point in physical screen pixels), else the primary one.
QScreen* ScreenAtPhysical(QPoint physical);

}  // namespace k3yz
