#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/echo_text.h"
#include "cli/translation.h"

namespace k3yz {

SetTable<bool> CliOptions::DefaultSets() {
  SetTable<bool> sets;
  sets[6] = sets[7] = true;
  return sets;
}

namespace {

enum class Name {
  kLength,
  kSpeed,
  kLifetime,
  kSets,
  kExcludeSimilar,
  kCount,
  kReport,
  kCheck,
  kJson,
  kQuiet,
  kHelp,
  kVersion
};

struct Entry {
  Name name;
  OptionForm form;
};

constexpr std::array<Entry, 12> kEntries = {{
    {Name::kLength, {'l', "length", N_("L"), N_("password length (default 10)")}},
    {Name::kSpeed, {'\0', "speed", N_("V"), N_("guessing speed (default 11)")}},
    {Name::kLifetime, {'\0', "lifetime", N_("T"), N_("password lifetime (default 8640)")}},
    {Name::kSets,
     {'s', "sets", N_("LIST"),
      N_("character sets: numbers from 1 to 8 separated\n"
         "by commas, in any order (default 6,7)")}},
    {Name::kExcludeSimilar,
     {'B', "exclude-similar", nullptr,
      N_("leave out every character that could be taken for\n"
         "another character of the alphabet")}},
    {Name::kCount, {'n', "count", N_("N"), N_("how many passwords, one a line (default 1)")}},
    {Name::kReport, {'r', "report", nullptr, N_("the strength report after the passwords")}},
    {Name::kCheck,
     {'c', "check", nullptr, N_("exit with status 3 if the password does not meet S")}},
    {Name::kJson, {'j', "json", nullptr, N_("passwords and report as one line of JSON")}},
    {Name::kQuiet, {'q', "quiet", nullptr, N_("passwords only, no report (the default)")}},
    {Name::kHelp, {'h', "help", nullptr, N_("show the help and exit")}},
    {Name::kVersion, {'V', "version", nullptr, N_("show the version and exit")}},
}};

// What getopt_long returns for an entry: its short name, else a code above every character.
int ValueOf(const Entry& entry) {
  return entry.form.short_name != '\0' ? static_cast<unsigned char>(entry.form.short_name)
                                       : 256 + static_cast<int>(&entry - kEntries.data());
}

const Entry* EntryOf(int value) {
  for (const Entry& entry : kEntries) {
    if (ValueOf(entry) == value) {
      return &entry;
    }
  }
  return nullptr;
}

// "+": options end at the first operand, as they always did here; ":": a missing value is told
// apart from an unknown option.
std::string ShortOptions() {
  std::string text = "+:";
  for (const Entry& entry : kEntries) {
    if (entry.form.short_name != '\0') {
      text += entry.form.short_name;
      if (entry.form.argument != nullptr) {
        text += ':';
      }
    }
  }
  return text;
}

std::vector<option> LongOptions() {
  std::vector<option> options;
  for (const Entry& entry : kEntries) {
    options.push_back({entry.form.long_name,
                       entry.form.argument != nullptr ? required_argument : no_argument, nullptr,
                       ValueOf(entry)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

std::string Fault(const std::string& what) {
  return "k3yz-cli: " + what;
}

std::string LongName(const Entry& entry) {
  return std::string("--") + entry.form.long_name;
}

// A fault in the long option `typed` ("--name" or "--name=value"), worded as getopt would, but
// with what is echoed made safe to show.
std::string LongOptionFault(std::string_view typed) {
  const std::string_view name = typed.substr(2, typed.find('=') - 2);
  std::vector<const Entry*> matches;
  for (const Entry& entry : kEntries) {
    if (name.empty()) {
      break;
    }
    if (entry.form.long_name == name) {
      matches = {&entry};
      break;
    }
    if (std::string_view(entry.form.long_name).starts_with(name)) {
      matches.push_back(&entry);
    }
  }
  if (matches.size() == 1) {
    // Known, so the fault is the value given to a flag.
    return Fault(Format(Tr("option '%s' doesn't allow an argument"), {LongName(*matches[0])}));
  }
  const std::string echoed = EchoArgument(name.empty() ? typed : typed.substr(0, 2 + name.size()));
  if (matches.empty()) {
    return Fault(Format(Tr("unknown option '%s'"), {echoed}));
  }
  std::string candidates;
  for (const Entry* entry : matches) {
    candidates += (candidates.empty() ? "" : ", ") + LongName(*entry);
  }
  return Fault(Format(Tr("option '%s' is ambiguous (%s)"), {echoed, candidates}));
}

// The character getopt stopped at in the short options `typed`: `byte` itself, or the whole
// UTF-8 character it begins (the first byte above ASCII, since every earlier one was a known
// option).
std::string ShortOptionText(std::string_view typed, unsigned char byte) {
  if (byte < 0x80) {
    return std::string("-") + static_cast<char>(byte);
  }
  const std::size_t at = typed.find_first_of(static_cast<char>(byte), 1);
  if (at == std::string_view::npos) {
    return std::string("-") + static_cast<char>(byte);
  }
  std::size_t end = at + 1;
  while (end < typed.size() && end - at < 4 &&
         (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return std::string("-").append(typed.substr(at, end - at));
}

// The fault getopt_long reported (`code` '?' or ':') while it read argv[element].
std::string Describe(int code, std::string_view typed) {
  const bool is_long = typed.starts_with("--");
  // BSD's getopt_long, which mingw-w64 has, answers ':' for a value given to a flag too
  // ("--json=x"), where glibc's answers '?'. A value after '=' is never missing.
  const bool valued = is_long && typed.find('=') != std::string_view::npos;
  if (code == ':' && !valued) {
    const Entry* const entry = EntryOf(optopt);
    const std::string name = entry == nullptr ? EchoArgument(typed)
                             : is_long        ? LongName(*entry)
                                              : std::string("-") + entry->form.short_name;
    return Fault(Format(Tr("option '%s' requires an argument"), {name}));
  }
  if (is_long) {
    return LongOptionFault(typed);
  }
  return Fault(Format(Tr("unknown option '%s'"),
                      {EchoArgument(ShortOptionText(typed, static_cast<unsigned char>(optopt)))}));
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
bool Apply(Name name, std::string_view value, ParsedCommandLine& parsed) {
  CliOptions& options = parsed.options;
  switch (name) {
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
        parsed.error =
            Fault(Format(Tr("invalid set list '%s': set numbers from 1 to 8 separated by commas"),
                         {EchoArgument(value)}));
        return false;
      }
      return true;
    case Name::kExcludeSimilar:
      options.exclude_similar = true;
      return true;
    case Name::kCount:
      if (!ParseCount(value, options.count)) {
        parsed.error = Fault(
            Format(Tr("invalid count '%s': a whole number from 1 up"), {EchoArgument(value)}));
        return false;
      }
      return true;
    case Name::kReport:
      options.report = true;
      return true;
    case Name::kCheck:
      options.check = true;
      return true;
    case Name::kJson:
      options.json = true;
      return true;
    case Name::kQuiet:
      options.report = false;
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

std::span<const OptionForm> OptionForms() {
  static const std::array<OptionForm, kEntries.size()> kForms = [] {
    std::array<OptionForm, kEntries.size()> forms{};
    std::transform(kEntries.begin(), kEntries.end(), forms.begin(),
                   [](const Entry& entry) { return entry.form; });
    return forms;
  }();
  return kForms;
}

ParsedCommandLine ParseCommandLine(std::span<const char* const> argv) {
  ParsedCommandLine parsed;
  if (argv.size() < 2) {
    return parsed;
  }
  static const std::string short_options = ShortOptions();
  static const std::vector<option> long_options = LongOptions();
  // getopt_long neither writes the texts nor, with "+", reorders them.
  std::vector<char*> arguments;
  for (const char* argument : argv) {
    arguments.push_back(const_cast<char*>(argument));
  }
  arguments.push_back(nullptr);
  const int count = static_cast<int>(argv.size());
  // 0 starts the scan afresh, the state of an earlier call forgotten.
  optind = 0;
  opterr = 0;
  while (true) {
    // The argument this call reads: getopt_long stays on it until its last short option.
    const int element = std::max(optind, 1);
    const int code =
        getopt_long(count, arguments.data(), short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == '?' || code == ':') {
      parsed.error = Describe(code, argv[static_cast<std::size_t>(element)]);
      return parsed;
    }
    const Entry* const entry = EntryOf(code);
    if (!Apply(entry->name, optarg != nullptr ? optarg : "", parsed)) {
      return parsed;
    }
  }
  if (optind < count) {
    parsed.error = Fault(
        Format(Tr("extra operand '%s'"), {EchoArgument(argv[static_cast<std::size_t>(optind)])}));
  }
  return parsed;
}

}  // namespace k3yz
