// The message catalogue through gettext (glibc's, or libintl's where it is separate).
#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <sys/stat.h>
#include <array>
#include <string>

#include "cli/translation.h"

#ifndef K3YZ_LOCALE_DIR
#error "K3YZ_LOCALE_DIR (the installed catalogue folder) is set by the build"
#endif
#ifndef K3YZ_LOCALE_FROM_BIN
#error \
    "K3YZ_LOCALE_FROM_BIN (the catalogue folder relative to the executable's) is set by the build"
#endif

namespace k3yz {
namespace {

constexpr const char* kDomain = "k3yz-cli";

// Whether the catalogue has been opened; a run that translates nothing never opens it.
bool loaded = false;

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The catalogue folder beside the running executable, so that the build tree and a relocated
// installation find their own catalogue; empty when it cannot be told.
std::string FolderBesideExecutable() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) {
    return {};
  }
  std::string folder(path.data(), static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  folder += K3YZ_LOCALE_FROM_BIN;
  return IsFolder(folder) ? folder : std::string();
}

}  // namespace

void LoadTranslations(const char* folder) {
  loaded = true;
  // Only the language: numbers are never formatted through the process's locale.
  setlocale(LC_MESSAGES, "");
  std::string chosen = folder != nullptr ? folder : FolderBesideExecutable();
  if (chosen.empty()) {
    chosen = K3YZ_LOCALE_DIR;
  }
  bindtextdomain(kDomain, chosen.c_str());
  // Everything the program writes is UTF-8, whatever the locale's character set.
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* english) {
  if (!loaded) {
    LoadTranslations();
  }
  return dgettext(kDomain, english);
}

}  // namespace k3yz
