#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "core/core_dumps.h"
#include "core/decimal_separator.h"
#include "core/password_drawing.h"
#include "ui/Unit1.h"
#include "ui/program_icon.xpm"
#include "ui/toolkit/application.h"

// The program takes no arguments of its own and always ends with exit code 0.
//
// Its window opens in the normal state at its designed place, unless the desktop asks for
// another start state. On Linux that is the window manager's to ask (a rule that maximises or
// minimises the window as it is mapped, e.g. openbox's <application> settings), or the Qt
// platform's default window state, which QWidget::show() applies: both are kept, the window
// never resizes itself out of them. Qt's -qwindowgeometry does not move it: Qt applies that only
// to windows without a place of their own.
int main(int argc, char* argv[]) {
  // First of all: no password may ever reach a core file.
  k3yz::DisableCoreDumps();
  // Before the window exists, so that no number is ever shown without it.
  k3yz::LoadDecimalSeparator();
  // Ties the window to its menu entry and icon (Wayland's app id, X11's desktop-file hint).
  QGuiApplication::setDesktopFileName(QStringLiteral(K3YZ_APP_ID));
  k3yz::TApplication application(argc, argv);
  application.setWindowIcon(QIcon(QPixmap(kProgramIcon)));
  application.CreateForm(k3yz::Form1);
  application.Run();
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    // Qt 6.4's Wayland client can hang for ever tearing its connection down: its event thread
    // may quit holding a prepared read, and its frame-callback thread then waits for that read.
    // So on Wayland the program ends here, without that teardown (the system closes the
    // connection); the unit's finalization, which then does not run, is done first.
    k3yz::WipeText(k3yz::Values.Password);
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}
