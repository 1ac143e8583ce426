#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace k3yz {

// The command line's own texts are written in English in the code and looked up in the message
// catalogue of the user's language (LC_ALL, LC_MESSAGES, LANG; LANGUAGE as gettext reads it).
// A build without gettext shows them in English.

// Marks a text for the catalogue where it is defined; Tr translates it where it is shown.
constexpr const char* N_(const char* english) {
  return english;
}

// Takes the user's language from the environment and opens the catalogue: in `folder` when one
// is given, else beside the executable (share/locale as installed, also in the build tree), else
// in the folder the program was installed for. Texts stay English where no catalogue is found.
void LoadTranslations(const char* folder = nullptr);

// `english` in the user's language. The first call opens the catalogue (LoadTranslations with
// no folder) if nothing has before, so that a run that shows no text reads no locale.
const char* Tr(const char* english);

// `pattern` with each "%s" replaced by the next of `arguments`, in order.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace k3yz
