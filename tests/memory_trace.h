#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tests/utf8_bmp.h"

namespace k3yz::testing {

// Finds traces of a secret in raw memory: any `window` consecutive characters of it, encoded as
// UTF-16LE, UTF-8 or UTF-32LE, at any byte offset.
class TraceFinder {
 public:
  TraceFinder(std::u16string_view secret, std::size_t window) {
    for (std::size_t i = 0; i + window <= secret.size(); ++i) {
      const std::u16string_view piece = secret.substr(i, window);
      Add(Utf16(piece));
      Add(Utf8Bmp(piece));
      Add(Utf32(piece));
    }
    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
  }

  // The longest encoded window: chunks of memory must overlap by that much less one.
  std::size_t longest() const { return lengths_.empty() ? 0 : lengths_.back(); }

  // Offsets in `bytes` where a window starts. Bytes [0, size) are searched for windows that
  // start before `starts_before`.
  std::vector<std::size_t> Find(const unsigned char* bytes, std::size_t size,
                                std::size_t starts_before) const {
    std::vector<std::size_t> hits;
    for (std::size_t at = 0; at + kPrefix <= size && at < starts_before; ++at) {
      std::uint64_t prefix;
      std::memcpy(&prefix, bytes + at, kPrefix);
      if (!filter_[Bucket(prefix)]) {
        continue;
      }
      const auto found = windows_.find(prefix);
      if (found == windows_.end()) {
        continue;
      }
      for (const std::string& window : found->second) {
        if (at + window.size() <= size &&
            std::memcmp(bytes + at, window.data(), window.size()) == 0) {
          hits.push_back(at);
          break;
        }
      }
    }
    return hits;
  }

 private:
  static constexpr std::size_t kPrefix = sizeof(std::uint64_t);
  static constexpr int kFilterBits = 24;

  // A first test that almost every offset fails: one bit per hashed prefix.
  static std::size_t Bucket(std::uint64_t prefix) {
    return static_cast<std::size_t>((prefix * 0x9E3779B97F4A7C15ull) >> (64 - kFilterBits));
  }

  void Add(std::string window) {
    std::uint64_t prefix;
    std::memcpy(&prefix, window.data(), kPrefix);
    filter_[Bucket(prefix)] = true;
    lengths_.push_back(window.size());
    windows_[prefix].push_back(std::move(window));
  }
  static std::string Utf16(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
    return out;
  }
  static std::string Utf32(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
      out += std::string(2, '\0');
    }
    return out;
  }

  std::vector<bool> filter_ = std::vector<bool>(std::size_t{1} << kFilterBits);
  std::unordered_map<std::uint64_t, std::vector<std::string>> windows_;
  std::vector<std::size_t> lengths_;
};

}  // namespace k3yz::testing
