#include "ui/toolkit/application.h"

#include <QEvent>
#include <QLocale>
#include <exception>

#include "core/decimal_separator.h"
#include "ui/toolkit/application_title.h"
#include "ui/toolkit/font_cache.h"
#include "ui/toolkit/modal_box.h"
#include "ui/toolkit/qt_translation.h"
#include "ui/toolkit/session_bus.h"
#include "ui/toolkit/session_end.h"

namespace k3yz {
namespace {

TApplication* the_instance = nullptr;

// Runs before QApplication's constructor: Qt's platform and the libraries under it read what
// this sets when they start.
int& BeforeQtStarts(int& argc) {
  KeepOffMissingSessionBus();
  KeepFontsOutOfHome();
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeQtStarts(argc), argv),
      title_(ApplicationTitle(applicationFilePath())),
      session_end_(new SessionEnd(this)) {
  SetModalBoxTitle(title_);
  the_instance = this;
  // Set explicitly, so that neither -reverse nor a right-to-left translation turns it.
  setLayoutDirection(Qt::LeftToRight);
  if (LoadQtTranslation(qt_translation_, QLocale::system())) {
    installTranslator(&qt_translation_);
  }
}

TApplication::~TApplication() {
  // Forms are widgets: they must go before the application object.
  for (const QPointer<TForm>& form : forms_) {
    delete form.data();
  }
  SetModalBoxFallbackOwner(nullptr);
  ResetModalBoxTitle();
  the_instance = nullptr;
}

TApplication* TApplication::Instance() {
  return the_instance;
}

QString TApplication::Title() {
  return ModalBoxTitle();
}

void TApplication::Run() {
  if (main_form_ == nullptr) {
    return;
  }
  main_form_->Show();
  exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (IsSettingsChange(receiver, event)) {
      LoadDecimalSeparator();
    }
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Handlers are caught before they reach Qt (RunHandler); this is the net for the rest.
    ShowException(std::current_exception());
    return true;
  }
}

void TApplication::Adopt(TForm* form) {
  forms_.emplace_back(form);
  if (main_form_ == nullptr) {
    main_form_ = form;
    SetModalBoxFallbackOwner(form);
    form->setWindowIconText(title_);
  }
}

bool TApplication::IsSettingsChange(const QObject* receiver, const QEvent* event) const {
  // The application hears of a locale change, each window of a theme (settings) change; the
  // copies that Qt then hands on to every widget are not counted again.
  switch (event->type()) {
    case QEvent::LocaleChange:
    case QEvent::ThemeChange:
      return receiver == this || receiver->isWindowType();
    default:
      return false;
  }
}

}  // namespace k3yz
