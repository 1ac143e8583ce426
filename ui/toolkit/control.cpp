#include "ui/toolkit/control.h"

#include <QFontDatabase>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace k3yz {
namespace {

constexpr char kTabOrderProperty[] = "k3yzTabOrder";
constexpr char kDesignBoundsProperty[] = "k3yzDesignBounds";

}  // namespace

void Place(QWidget* control, const Placement& placement) {
  control->setObjectName(QString::fromLatin1(placement.name));
  control->setGeometry(placement.bounds);
  control->setProperty(kTabOrderProperty, placement.tab_order);
  control->setProperty(kDesignBoundsProperty, placement.bounds);
}

QRect DesignBounds(const QWidget* control) {
  return control->property(kDesignBoundsProperty).toRect();
}

int TabOrder(const QWidget* control) {
  const QVariant order = control->property(kTabOrderProperty);
  return order.isValid() ? order.toInt() : -1;
}

QMargins WindowFrame(const QWidget* window) {
  const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
  // While the window manager is still framing a window, Qt's answer can be nonsense (seen:
  // -639 and -479; some 200 pixels a side).
  constexpr int kMost = 100;
  const auto plausible = [](int side) { return side >= 0 && side <= kMost; };
  if (!plausible(frame.left()) || !plausible(frame.top()) || !plausible(frame.right()) ||
      !plausible(frame.bottom())) {
    return QMargins();
  }
  return frame;
}

QFont DesignFont(const QString& family, int pixel_height) {
  // The system's sans font is wider than the Windows one a window was designed in and would
  // clip its captions; the metric-compatible free fonts come first where they are installed.
  QStringList candidates{family};
  if (family.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 ||
      family.compare(u"Microsoft Sans Serif", Qt::CaseInsensitive) == 0) {
    candidates << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo");
  }
  // Resolved here: a family missing from the font list costs fontconfig a slow fallback search
  // each time a font is matched.
  QString installed = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  for (const QString& candidate : candidates) {
    if (QFontDatabase::hasFamily(candidate)) {
      installed = candidate;
      break;
    }
  }
  QFont font(installed);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_height);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace k3yz
