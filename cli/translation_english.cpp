// Without gettext: the texts as written.
#include "cli/translation.h"

namespace k3yz {

void LoadTranslations(const char*) {}

const char* Tr(const char* english) {
  return english;
}

}  // namespace k3yz
