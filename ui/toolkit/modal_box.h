#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace k3yz {

// The program's modal boxes: the message window and the error box. Each is modal over the whole
// application, titled with the application title, centred on the screen, with one "OK" button
// that is both default and escape button (a click, Enter, Esc or the close box dismiss it). Each
// returns once dismissed; the focus goes back to where it was.

// The title of every box: the one the application set, else the platform's rule
// (ApplicationTitle) for the running program file now.
QString ModalBoxTitle();
// The application sets its title while it exists and resets it when it goes.
void SetModalBoxTitle(const QString& title);
void ResetModalBoxTitle();

// The window a box stands over when no window is active (its activation after an earlier box
// still on its way), if it is visible: the application's main form, which the application sets.
void SetModalBoxFallbackOwner(QWidget* window);

// The message window: `text`, wrapped, with no icon.
void ShowMessage(const QString& text);

// The error box for an exception that escaped an event handler: the stop icon and `message`.
void ShowErrorBox(const QString& message);

// Shows `error` in the error box and returns once it is dismissed; never throws.
void ShowException(std::exception_ptr error);

}  // namespace k3yz
