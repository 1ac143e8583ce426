#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/generate_command.h"
#include "core/set_table.h"

namespace k3yz {

// The window as the command line plays it: the three input fields hold the option texts, the
// boxes the chosen sets, and messages are collected instead of shown. The password field is
// not kept: the password is read from the working values once the press is over, so no second
// copy of it is made.
class CliWindow final : public CommandWindow {
 public:
  CliWindow(std::u16string length, std::u16string speed, std::u16string lifetime,
            const SetTable<bool>& ticked);

  std::u16string FieldText(Field field) override;
  void SetFieldText(Field field, std::u16string_view text) override;
  bool BoxTicked(int index) override { return ticked_[index]; }
  void ShowMessage(std::u16string_view text) override { messages_.emplace_back(text); }

  // The messages shown so far, in order.
  const std::vector<std::u16string>& messages() const { return messages_; }
  // What the probability field (Edit5) and the S field (Edit6) show.
  const std::u16string& probability_text() const { return Slot(Field::Edit5); }
  const std::u16string& bound_text() const { return Slot(Field::Edit6); }

 private:
  std::u16string& Slot(Field field) { return texts_[static_cast<std::size_t>(field)]; }
  const std::u16string& Slot(Field field) const { return texts_[static_cast<std::size_t>(field)]; }

  // Indexed by Field; Edit2's entry stays empty.
  std::array<std::u16string, 6> texts_;
  SetTable<bool> ticked_;
  std::vector<std::u16string> messages_;
};

}  // namespace k3yz
