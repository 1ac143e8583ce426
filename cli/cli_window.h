#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/generate_command.h"
#include "core/set_table.h"

namespace k3yz {

// The window as the command line plays it: the three input fields hold the option texts and the
// boxes the chosen sets. Messages are not shown here: the caller prints those the reading says
// it showed. The password field is not kept: the password is written out from the working
// values, so no second copy of it is made.
class CliWindow final : public CommandWindow {
 public:
  CliWindow(std::u16string length, std::u16string speed, std::u16string lifetime,
            const SetTable<bool>& ticked);

  std::u16string FieldText(Field field) override;
  void SetFieldText(Field field, std::u16string_view text) override;
  bool BoxTicked(int index) override { return ticked_[index]; }
  void ShowMessage(std::u16string_view) override {}

 private:
  std::u16string& Slot(Field field) { return texts_[static_cast<std::size_t>(field)]; }

  // Indexed by Field; Edit2's entry stays empty.
  std::array<std::u16string, 6> texts_;
  SetTable<bool> ticked_;
};

}  // namespace k3yz
