#include "cli/options.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace k3yz {

const char* const kUsageLine =
    "Использование: k3yz-cli [--length L] [--speed V] [--lifetime T] --sets 1,…,8 [--count N] "
    "[--json] [--quiet]\nСправка: k3yz-cli --help";

namespace {

enum class Name { kLength, kSpeed, kLifetime, kSets, kCount, kJson, kQuiet, kHelp, kVersion };

struct OptionEntry {
  std::string_view text;
  Name name;
  bool takes_value;
};

constexpr std::array<OptionEntry, 9> kOptions = {{
    {"length", Name::kLength, true},
    {"speed", Name::kSpeed, true},
    {"lifetime", Name::kLifetime, true},
    {"sets", Name::kSets, true},
    {"count", Name::kCount, true},
    {"json", Name::kJson, false},
    {"quiet", Name::kQuiet, false},
    {"help", Name::kHelp, false},
    {"version", Name::kVersion, false},
}};

std::string Quoted(std::string_view text) {
  return "«" + std::string(text) + "»";
}

std::string Fault(const std::string& what) {
  return "k3yz-cli: " + what;
}

// The option that `name` spells in full or, failing that, is the only one to begin with.
const OptionEntry* FindOption(std::string_view name, std::string& error) {
  const OptionEntry* found = nullptr;
  int prefixed = 0;
  for (const OptionEntry& entry : kOptions) {
    if (entry.text == name) {
      return &entry;
    }
    if (!name.empty() && entry.text.starts_with(name)) {
      found = &entry;
      ++prefixed;
    }
  }
  if (prefixed == 1) {
    return found;
  }
  error = Fault((prefixed == 0 ? "неизвестный параметр " : "неоднозначный параметр ") +
                Quoted("--" + std::string(name)));
  return nullptr;
}

bool ParseSets(std::string_view list, SetTable<bool>& sets) {
  SetTable<bool> chosen;
  if (!list.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = list.find(',', start);
      const std::string_view item = list.substr(start, comma - start);
      if (item.size() != 1 || item[0] < '1' || item[0] > '0' + kSetCount) {
        return false;
      }
      chosen[item[0] - '0'] = true;
      if (comma == std::string_view::npos) {
        break;
      }
      start = comma + 1;
    }
  }
  sets = chosen;
  return true;
}

bool ParseCount(std::string_view text, std::int64_t& count) {
  // Digits only: from_chars alone would take a leading minus sign.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  std::int64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < 1) {
    return false;
  }
  count = value;
  return true;
}

// Applies one option with its value; false when the reading stops here: a bad value (with
// parsed.error set), --help or --version.
bool Apply(const OptionEntry& entry, std::string_view value, ParsedCommandLine& parsed) {
  CliOptions& options = parsed.options;
  switch (entry.name) {
    case Name::kLength:
      options.length = value;
      return true;
    case Name::kSpeed:
      options.speed = value;
      return true;
    case Name::kLifetime:
      options.lifetime = value;
      return true;
    case Name::kSets:
      if (!ParseSets(value, options.sets)) {
        parsed.error = Fault("неверный список наборов " + Quoted(value) +
                             ": нужны номера от 1 до 8 через запятую");
        return false;
      }
      return true;
    case Name::kCount:
      if (!ParseCount(value, options.count)) {
        parsed.error =
            Fault("неверное число паролей " + Quoted(value) + ": нужно целое число от 1");
        return false;
      }
      return true;
    case Name::kJson:
      options.json = true;
      return true;
    case Name::kQuiet:
      options.quiet = true;
      return true;
    case Name::kHelp:
      parsed.action = CliAction::kHelp;
      return false;
    case Name::kVersion:
      parsed.action = CliAction::kVersion;
      return false;
  }
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments) {
  ParsedCommandLine parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      if (i + 1 < arguments.size()) {
        parsed.error = Fault("лишний аргумент " + Quoted(arguments[i + 1]));
      }
      return parsed;
    }
    if (!argument.starts_with("--")) {
      parsed.error = Fault((argument.size() > 1 && argument[0] == '-' ? "неизвестный параметр "
                                                                      : "лишний аргумент ") +
                           Quoted(argument));
      return parsed;
    }
    const std::string_view body = argument.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    std::string error;
    const OptionEntry* const entry = FindOption(name, error);
    if (entry == nullptr) {
      parsed.error = error;
      return parsed;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!entry->takes_value) {
        parsed.error =
            Fault("параметр " + Quoted("--" + std::string(entry->text)) + " не принимает значения");
        return parsed;
      }
      value = body.substr(equals + 1);
    } else if (entry->takes_value) {
      // As getopt does: the next argument is the value, even if it begins with a dash.
      if (i + 1 == arguments.size()) {
        parsed.error =
            Fault("параметру " + Quoted("--" + std::string(entry->text)) + " нужно значение");
        return parsed;
      }
      value = arguments[++i];
    }
    if (!Apply(*entry, value, parsed)) {
      return parsed;
    }
  }
  return parsed;
}

}  // namespace k3yz
