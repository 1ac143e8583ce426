#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decimal_separator.h"
#include "core/extended_real.h"
#include "core/field_real.h"

extern char** environ;

// glibc's newlocale never frees its copy of LOCPATH (locale_path in newlocale.c), and these
// tests set LOCPATH; LeakSanitizer, when present, is told of that allocation and no other.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\nleak:__argz_create_sep\n";
}

namespace k3yz {
namespace {

TEST(DecodeSeparatorTest, TakesExactlyOneCharacterElseFullStop) {
  struct Case {
    const char* name;
    std::string_view text;
    const char* codeset;
    char16_t expected;
  };
  const Case cases[] = {
      {"comma", ",", "UTF-8", u','},
      {"full stop in ASCII", ".", "ANSI_X3.4-1968", u'.'},
      {"momayyez, two bytes", "\xD9\xAB", "UTF-8", u'\u066B'},
      {"narrow no-break space, three bytes", "\xE2\x80\xAF", "UTF-8", u'\u202F'},
      {"beyond 16 bits", "\xF0\x9F\x98\x80", "UTF-8", u'.'},
      {"two characters", ",,", "UTF-8", u'.'},
      {"two multibyte characters", "\xD9\xAB\xD9\xAB", "UTF-8", u'.'},
      {"empty", "", "UTF-8", u'.'},
      {"cut-off sequence", "\xD9", "UTF-8", u'.'},
      {"overlong full stop", "\xC0\xAE", "UTF-8", u'.'},
      {"encoded surrogate", "\xED\xA0\x80", "UTF-8", u'.'},
      {"Latin-1 middle dot", "\xB7", "ISO-8859-1", u'\u00B7'},
      {"Windows-1251 small a", "\xE0", "CP1251", u'\u0430'},
      {"not ASCII", "\xB7", "ANSI_X3.4-1968", u'.'},
      {"unknown codeset", ",", "NO-SUCH-CODESET", u'.'},
      {"no codeset", ",", "", u'.'},
      {"null codeset", ",", nullptr, u'.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(DecodeSeparator(c.text, c.codeset)),
              static_cast<unsigned>(c.expected))
        << c.name;
  }
}

// The usual codesets are decoded without iconv; iconv itself, reached by the same codesets
// spelt in lower case (which it reads alike), is the reference: every string of one or two
// bytes, and three-byte strings at the edges of every lead byte's range.
TEST(DecodeSeparatorTest, OwnDecodingAgreesWithIconv) {
  std::vector<std::string> texts;
  for (int first = 1; first < 256; ++first) {
    texts.emplace_back(1, static_cast<char>(first));
    for (int second = 1; second < 256; ++second) {
      texts.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  const int edges[] = {0x00 + 1, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (int lead = 0xE0; lead <= 0xF4; ++lead) {
    for (const int second : edges) {
      for (const int third : edges) {
        texts.push_back(
            {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)});
      }
    }
  }
  for (const std::string& text : texts) {
    ASSERT_EQ(static_cast<unsigned>(DecodeSeparator(text, "UTF-8")),
              static_cast<unsigned>(DecodeSeparator(text, "utf-8")))
        << ::testing::PrintToString(text);
  }
  for (const auto& [ours, reference] : {std::pair{"ANSI_X3.4-1968", "ansi_x3.4-1968"},
                                        {"ISO-8859-1", "iso-8859-1"},
                                        {"ISO-8859-5", "iso-8859-5"},
                                        {"ISO-8859-15", "iso-8859-15"},
                                        {"KOI8-R", "koi8-r"},
                                        {"KOI8-U", "koi8-u"},
                                        {"CP1251", "cp1251"},
                                        {"CP1252", "cp1252"}}) {
    for (int byte = 1; byte < 0x80; ++byte) {
      const std::string text(1, static_cast<char>(byte));
      ASSERT_EQ(static_cast<unsigned>(DecodeSeparator(text, ours)),
                static_cast<unsigned>(DecodeSeparator(text, reference)))
          << ours << " " << byte;
    }
  }
}

// The variables the C library resolves the numeric locale from, and where it finds locales.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};

// Compiles the test locales with localedef into a folder of the suite's own and points
// LOCPATH there, so nothing on the machine is read or changed.
class DecimalSeparatorLocaleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string folder = (std::filesystem::temp_directory_path() / "k3yz-locales-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      setup_error_ = "mkdtemp: " + std::string(std::strerror(errno));
      return;
    }
    folder_ = folder;
    // One localedef per locale, all at once: each takes a second or two.
    std::vector<std::pair<std::string, pid_t>> jobs;
    for (const char* source : {"en_US", "de_DE", "ru_RU", "ps_AF"}) {
      // Named with the codeset normalised, as locale-gen does: "de_DE.UTF-8" finds it too.
      std::string input = std::string("--inputfile=") + source;
      std::string output = folder + "/" + source + ".utf8";
      char localedef[] = "localedef";
      char charmap[] = "--charmap=UTF-8";
      char* argv[] = {localedef, input.data(), charmap, output.data(), nullptr};
      pid_t pid = 0;
      const int error = posix_spawnp(&pid, "localedef", nullptr, nullptr, argv, environ);
      if (error != 0) {
        setup_error_ = "cannot run localedef (" + std::string(std::strerror(error)) +
                       "); it comes with the Debian package locales: scripts/setup.sh test";
        break;
      }
      jobs.emplace_back(source, pid);
    }
    for (const auto& [source, pid] : jobs) {
      int status = 0;
      const bool done = waitpid(pid, &status, 0) == pid;
      if ((!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) && setup_error_.empty()) {
        setup_error_ = "localedef failed for " + source + " (status " + std::to_string(status) +
                       "); are the sources in /usr/share/i18n/locales (package locales)?";
      }
    }
  }

  static void TearDownTestSuite() {
    if (!folder_.empty())
      std::filesystem::remove_all(folder_);
  }

  void SetUp() override {
    ASSERT_TRUE(setup_error_.empty()) << setup_error_;
    for (const char* name : kLocaleVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name,
                          value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
    process_locale_ = std::setlocale(LC_ALL, nullptr);
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::setlocale(LC_ALL, process_locale_.c_str());
    setenv("LC_ALL", "C", 1);
    LoadDecimalSeparator();  // back to "." for whatever runs next in this process
    unsetenv("LC_ALL");
  }

  // Exactly these variables set (besides LOCPATH), then the separator reloaded.
  static void LoadWith(const std::vector<std::pair<const char*, const char*>>& variables) {
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    unsetenv("LANG");
    setenv("LOCPATH", folder_.c_str(), 1);
    for (const auto& [name, value] : variables)
      setenv(name, value, 1);
    LoadDecimalSeparator();
  }

  static inline std::string folder_;
  static inline std::string setup_error_;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string process_locale_;
};

const ExtendedReal kOneHalf{false, 0x3FFE, std::uint64_t{1} << 63};

TEST_F(DecimalSeparatorLocaleTest, FollowsTheNumericLocaleOfTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    char16_t expected;
  };
  const Case cases[] = {
      {"nothing set", {}, u'.'},
      {"C", {{"LC_ALL", "C"}}, u'.'},
      {"en_US", {{"LANG", "en_US.UTF-8"}}, u'.'},
      {"de_DE", {{"LANG", "de_DE.UTF-8"}}, u','},
      {"a missing locale after a comma", {{"LANG", "xx_XX.UTF-8"}}, u'.'},
      {"ru_RU", {{"LANG", "ru_RU.UTF-8"}}, u','},
      {"ru_RU by its normalised name", {{"LANG", "ru_RU.utf8"}}, u','},
      {"ps_AF, a two-byte separator", {{"LC_NUMERIC", "ps_AF.UTF-8"}}, u'\u066B'},
      {"LC_NUMERIC over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, u','},
      {"LC_ALL over LC_NUMERIC", {{"LC_ALL", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, u'.'},
      {"a missing LC_ALL", {{"LC_ALL", "xx_XX.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, u'.'},
  };
  const std::string process_locale = std::setlocale(LC_ALL, nullptr);
  for (const auto& c : cases) {
    LoadWith(c.variables);
    EXPECT_EQ(static_cast<unsigned>(DecimalSeparator()), static_cast<unsigned>(c.expected))
        << c.name;
    EXPECT_EQ(FormatFieldReal(kOneHalf), (std::u16string{u'0', c.expected, u'5'})) << c.name;
    // The process's own locale is neither used nor changed.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), process_locale) << c.name;
    EXPECT_STREQ(std::localeconv()->decimal_point, ".") << c.name;
  }
}

TEST_F(DecimalSeparatorLocaleTest, IgnoresTheProcessLocale) {
  // As after Qt's setlocale(LC_ALL, ""): the process formats with a comma.
  setenv("LOCPATH", folder_.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  LoadWith({{"LANG", "en_US.UTF-8"}});
  EXPECT_EQ(DecimalSeparator(), u'.');
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

}  // namespace
}  // namespace k3yz
