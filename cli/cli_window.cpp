#include "cli/cli_window.h"

#include <utility>

namespace k3yz {

CliWindow::CliWindow(std::u16string length, std::u16string speed, std::u16string lifetime,
                     const SetTable<bool>& ticked)
    : edit1_(std::move(length)),
      edit3_(std::move(speed)),
      edit4_(std::move(lifetime)),
      ticked_(ticked) {}

std::u16string CliWindow::FieldText(Field field) {
  switch (field) {
    case Field::Edit1:
      return edit1_;
    case Field::Edit3:
      return edit3_;
    case Field::Edit4:
      return edit4_;
    case Field::Edit5:
      return edit5_;
    case Field::Edit6:
      return edit6_;
    case Field::Edit2:
      break;
  }
  return {};
}

void CliWindow::SetFieldText(Field field, std::u16string_view text) {
  switch (field) {
    case Field::Edit1:
      edit1_ = text;
      return;
    case Field::Edit3:
      edit3_ = text;
      return;
    case Field::Edit4:
      edit4_ = text;
      return;
    case Field::Edit5:
      edit5_ = text;
      return;
    case Field::Edit6:
      edit6_ = text;
      return;
    case Field::Edit2:
      return;
  }
}

}  // namespace k3yz
