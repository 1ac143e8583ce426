/*
 * Holds the texts and ticks the generate command reads, and keeps what it writes to any field but
 * Edit2.
 */
#include "cli/cli_window.h"

#include <utility>

namespace k3yz {

CliWindow::CliWindow(std::u16string length, std::u16string speed, std::u16string lifetime,
                     const SetTable<bool>& ticked)
    : ticked_(ticked) {
  // The fields not set here start as empty strings.
  Slot(Field::Edit1) = std::move(length);
  Slot(Field::Edit3) = std::move(speed);
  Slot(Field::Edit4) = std::move(lifetime);
}

std::u16string CliWindow::FieldText(Field field) {
  return Slot(field);
}

void CliWindow::SetFieldText(Field field, std::u16string_view text) {
  if (field != Field::Edit2) {
    Slot(field) = text;
  }
}

}  // namespace k3yz
