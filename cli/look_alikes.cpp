#include "cli/look_alikes.h"

#include <algorithm>
#include <array>

namespace k3yz {
namespace {

// Each text is one group. Cyrillic first, its Latin twin (and digit) after it.
constexpr std::array<std::u16string_view, 22> kGroups = {
    u"аa",   u"еe",  u"оo", u"рp", u"сc", u"уy", u"хx",                 // small letters
    u"АA",   u"ВB8", u"ЕE", u"КK", u"МM", u"НH", u"ОO0", u"РP", u"СC",  // capitals
    u"ТT",   u"ХX",                                                     //
    u"З3",   u"б6",                                                     // Cyrillic and digits
    u"lI1|", u"G6",                                                     // Latin and digits
};

bool Contains(std::u16string_view text, char16_t c) {
  return text.find(c) != std::u16string_view::npos;
}

}  // namespace

std::span<const std::u16string_view> LookAlikeGroups() {
  return kGroups;
}

void ExcludeLookAlikes(std::u16string& alphabet) {
  std::u16string left_out;
  for (const std::u16string_view group : kGroups) {
    const auto present = std::count_if(group.begin(), group.end(),
                                       [&](char16_t c) { return Contains(alphabet, c); });
    if (present >= 2) {
      for (const char16_t c : group) {
        left_out += c;
      }
    }
  }
  std::erase_if(alphabet, [&](char16_t c) { return Contains(left_out, c); });
}

}  // namespace k3yz
