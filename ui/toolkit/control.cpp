#include "ui/toolkit/control.h"

#include <QFontDatabase>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace k3yz {
namespace {

constexpr char kTabOrderProperty[] = "k3yzTabOrder";

}  // namespace

void Place(QWidget* control, const Placement& placement) {
  control->setObjectName(QString::fromLatin1(placement.name));
  control->setGeometry(placement.bounds);
  control->setProperty(kTabOrderProperty, placement.tab_order);
}

int TabOrder(const QWidget* control) {
  const QVariant order = control->property(kTabOrderProperty);
  return order.isValid() ? order.toInt() : -1;
}

QFont DesignFont(const QString& family, int pixel_height) {
  QFont font;
  font.setFamilies({family, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_height);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace k3yz
