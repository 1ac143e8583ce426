/*
 * Gives Qt's accessibility layer an interface for forms, made by a factory that declines every
 * other object. Count, child and index all come from one filtered list, rebuilt at each call, so
 * they agree as long as no child is shown, hidden or reordered in between.
 */
#include "ui/toolkit/form_accessible.h"

#include <QWidget>

#include "ui/toolkit/form.h"

namespace k3yz {
namespace {

QAccessibleInterface* FormFactory(const QString&, QObject* object) {
  auto* form = qobject_cast<TForm*>(object);
  return form != nullptr ? new TFormAccessible(form) : nullptr;
}

}  // namespace

void InstallFormAccessibility() {
  static const bool installed = [] {
    // The static initialiser runs once per process, so later calls add no second factory.
    QAccessible::installFactory(&FormFactory);
    return true;
  }();
  (void)installed;
}

TFormAccessible::TFormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

QList<QWidget*> TFormAccessible::Shown() const {
  // The scroll bars stand in containers of their own, hidden while the controls fit.
  QList<QWidget*> shown;
  for (QObject* object : widget()->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    // isHidden, unlike !isVisible, still lets a child count while the form itself is not visible.
    if (child != nullptr && !child->isWindow() && !child->isHidden()) {
      shown.append(child);
    }
  }
  return shown;
}

int TFormAccessible::childCount() const {
  return static_cast<int>(Shown().size());
}

QAccessibleInterface* TFormAccessible::child(int index) const {
  const QList<QWidget*> shown = Shown();
  return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                            : nullptr;
}

int TFormAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) {
    return -1;
  }
  // An object that is not a widget casts to null, which the list never holds, so the result is -1.
  return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
}

}  // namespace k3yz
