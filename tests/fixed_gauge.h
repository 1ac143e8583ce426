#pragma once

#include <cstdint>

#include "core/memory_gauge.h"

namespace k3yz::testing {

// "Available memory" as a test sets it; counts how often it is asked.
class FixedGauge : public MemoryGauge {
 public:
  explicit FixedGauge(std::uint64_t available) : available_(available) {}
  std::uint64_t AvailableBytes() override {
    ++asked;
    return available_;
  }
  int asked = 0;

 private:
  std::uint64_t available_;
};

}  // namespace k3yz::testing
