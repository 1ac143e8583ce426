#pragma once

#include <QMessageBox>
#include <QString>

namespace k3yz {

// Shows `text` in a box that is modal over the whole application, titled `title`, centred on
// the screen, with `icon` and one "OK" button that is both default and escape button (a click,
// Enter, Esc or the close box dismiss it). Returns once dismissed; the focus goes back to where
// it was.
void ShowModalBox(QMessageBox::Icon icon, const QString& title, const QString& text);

}  // namespace k3yz
