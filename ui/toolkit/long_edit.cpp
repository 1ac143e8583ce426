#include "ui/toolkit/long_edit.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "ui/toolkit/modal_box.h"

namespace k3yz {

TLongEdit::TLongEdit(QWidget* parent, const Placement& placement, QString text)
    : TLongTextEdit(parent) {
  Place(this, placement);
  setText(std::move(text));
  // A refused copy or paste is an error of the window's like any other: the error box says why.
  connect(this, &TLongTextEdit::clipboardFailed, this, [](const QString& message) {
    ShowException(std::make_exception_ptr(std::runtime_error(message.toUtf8().toStdString())));
  });
}

}  // namespace k3yz
