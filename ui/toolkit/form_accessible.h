#pragma once

#include <QAccessibleWidget>
#include <QList>

class QWidget;

namespace k3yz {

// Makes every TForm answer assistive tools through TFormAccessible. Idempotent.
void InstallFormAccessibility();

// What assistive tools see of a form: a frame (a top-level window, which a screen reader
// announces by that role) named by the window's caption, whose children are its client area and
// whichever of its scroll bars show.
class TFormAccessible : public QAccessibleWidget {
 public:
  explicit TFormAccessible(QWidget* form);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QList<QWidget*> Shown() const;
};

}  // namespace k3yz
