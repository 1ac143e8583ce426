// The cost rule of a password, apart from the gauges, so that every platform's build shares it.
#include "core/memory_gauge.h"

#include <algorithm>

namespace k3yz {

std::uint64_t PasswordCost(std::int64_t length, int kept_copies) {
  if (length <= 0) {
    return 0;
  }
  constexpr std::uint64_t kBlockBytes = 64 * 1024;
  const auto copies = 1 + static_cast<std::uint64_t>(std::max(kept_copies, 0));
  return copies * sizeof(char16_t) * static_cast<std::uint64_t>(length) + kBlockBytes;
}

}  // namespace k3yz
