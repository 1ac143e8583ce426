/*
 * Fills the "%s" places of a pattern from left to right in one pass.
 */
#include <string>

#include "cli/translation.h"

namespace k3yz {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  const std::string_view* next = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Once the arguments run out, a further "%s" stays as written.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' &&
        next != arguments.end()) {
      text += *next++;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace k3yz
