#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace k3yz {

// The number of character sets, and so of check boxes.
inline constexpr int kSetCount = 8;

// A table of one value per character set, indexed 1 to kSetCount like the check boxes.
// An index outside that range throws std::out_of_range instead of reading past the table.
template <class T>
class SetTable {
 public:
  T& operator[](int index) { return items_[Slot(index)]; }
  const T& operator[](int index) const { return items_[Slot(index)]; }

  friend bool operator==(const SetTable&, const SetTable&) = default;

 private:
  static std::size_t Slot(int index) {
    if (index < 1 || index > kSetCount) {
      throw std::out_of_range("character set index out of range");
    }
    return static_cast<std::size_t>(index - 1);
  }

  std::array<T, kSetCount> items_{};
};

}  // namespace k3yz
