#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <vector>

#include "ui/toolkit/form.h"

namespace k3yz {

class SessionEnd;

// The application object: owns the forms, runs the event loop, shows in the error box every
// exception that escapes an event's dispatch, and reloads the decimal separator when the
// system announces a change of its locale or settings.
//
// Before Qt starts it keeps Qt and its libraries from starting or writing anything on the
// program's behalf (no session bus of its own, no font cache in the home folder). Qt's own texts
// follow the user's locale (Qt's translation for it is loaded); the layout stays left to right
// whatever the locale, that translation or Qt's -reverse option say, as the window's captions
// are. The main form's icon name (the text of its taskbar button) is the application title.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The one instance, or nullptr while there is none.
  static TApplication* Instance();

  // The title of the message window and the error box (ModalBoxTitle), which the instance sets.
  static QString Title();

  // Builds a form, sets `reference` to it, then runs its creation handler. The application
  // owns the form; the first one created is the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    reference = new Form();
    Adopt(reference);
    reference->DoCreate();
  }

  TForm* MainForm() const { return main_form_; }

  // Shows the main form and runs the event loop until it closes (or the session ends).
  void Run();

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Adopt(TForm* form);
  bool IsSettingsChange(const QObject* receiver, const QEvent* event) const;

  QString title_;
  QTranslator qt_translation_;
  std::vector<QPointer<TForm>> forms_;
  QPointer<TForm> main_form_;
  SessionEnd* session_end_;
};

}  // namespace k3yz
