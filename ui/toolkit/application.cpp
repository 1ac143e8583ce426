#include "ui/toolkit/application.h"

#include <QEvent>
#include <QLocale>
#include <cstdio>
#include <new>

#include "core/field_real.h"
#include "ui/toolkit/application_title.h"
#include "ui/toolkit/error_box.h"
#include "ui/toolkit/font_cache.h"
#include "ui/toolkit/qt_translation.h"
#include "ui/toolkit/session_bus.h"
#include "ui/toolkit/session_end.h"

namespace k3yz {
namespace {

TApplication* the_instance = nullptr;

constexpr char16_t kUnknownError[] = u"Неизвестная ошибка.";
// std::bad_alloc says only "std::bad_alloc".
constexpr char16_t kOutOfMemory[] = u"Недостаточно памяти.";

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
  the_instance = nullptr;
}

TApplication* TApplication::Instance() {
  return the_instance;
}

QString TApplication::Title() {
  return the_instance != nullptr ? the_instance->title_
                                 : ApplicationTitle(QCoreApplication::applicationFilePath());
}

void TApplication::ShowException(std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    message = QString::fromUtf16(kOutOfMemory);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QString::fromUtf16(kUnknownError);
  }
  try {
    ShowErrorBox(message);
  } catch (...) {
    // Not even the box can be shown (out of memory): say so where it can still be seen.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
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
