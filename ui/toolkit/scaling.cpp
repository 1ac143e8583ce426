/*
 * Converts design and physical pixels to logical ones, without keeping any state. Design lengths
 * are multiplied by a ratio, while physical positions are divided by the device pixel ratio about
 * their screen's origin.
 */
#include "ui/toolkit/scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace k3yz {
namespace {

constexpr qreal kDesignDpi = 96;

int RoundHalfUp(qreal value) {
  return static_cast<int>(std::floor(value + 0.5));
}

// Differs from RoundHalfUp only at exact halves: 260.5 becomes 260 here, 261 there.
int RoundHalfDown(qreal value) {
  return static_cast<int>(std::ceil(value - 0.5));
}

// Only the distance from the origin shrinks: with origin 1920 and ratio 2, 2020 becomes 1920 + 100
// / 2 = 1970.
qreal ToLogical(int physical, int origin, qreal ratio) {
  return origin + (physical - origin) / ratio;
}

}  // namespace

ScreenScale ScaleOf(const QScreen* screen) {
  if (screen == nullptr) {
    return {};
  }
  const qreal dpi = screen->logicalDotsPerInch();
  return {screen->devicePixelRatio(), dpi > 0 ? dpi / kDesignDpi : 1};
}

int ScaleLength(int design, qreal ratio) {
  return RoundHalfUp(design * ratio);
}

int ScaleFontPixels(int design, qreal ratio) {
  // The epsilon keeps an exact product that floating point puts just below an integer.
  return std::max(static_cast<int>(std::floor(design * ratio + 1e-9)), 1);
}

QRect ScaleRect(QRect design, qreal ratio) {
  const int left = ScaleLength(design.left(), ratio);
  const int top = ScaleLength(design.top(), ratio);
  // The far edge is scaled, not the width: at 1.5, left 3 and width 5 give edges 5 and 12, so
  // width 7, where scaling the width alone would give 8.
  const int right = ScaleLength(design.left() + design.width(), ratio);
  const int bottom = ScaleLength(design.top() + design.height(), ratio);
  return QRect(left, top, right - left, bottom - top);
}

QRect LogicalFromPhysical(QRect physical, const QScreen* screen) {
  const qreal ratio = ScaleOf(screen).device_pixel_ratio;
  const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
  const int left = RoundHalfUp(ToLogical(physical.left(), origin.x(), ratio));
  const int top = RoundHalfUp(ToLogical(physical.top(), origin.y(), ratio));
  // left() + width() is the edge itself; QRect's right() is one less.
  const int right = RoundHalfDown(ToLogical(physical.left() + physical.width(), origin.x(), ratio));
  const int bottom =
      RoundHalfDown(ToLogical(physical.top() + physical.height(), origin.y(), ratio));
  return QRect(left, top, right - left, bottom - top);
}

QScreen* ScreenAtPhysical(QPoint physical) {
  for (QScreen* screen : QGuiApplication::screens()) {
    // Only the corner counts here, since at ratio 2 a one-pixel rectangle can round to zero width.
    const QRect logical = LogicalFromPhysical(QRect(physical, QSize(1, 1)), screen);
    if (screen->geometry().contains(logical.topLeft())) {
      return screen;
    }
  }
  // Null when there is no screen at all, which ScaleOf and LogicalFromPhysical accept.
  return QGuiApplication::primaryScreen();
}

}  // namespace k3yz
