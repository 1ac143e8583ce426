#include "cli/run.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "cli/cli_window.h"
#include "cli/help.h"
#include "cli/look_alikes.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/translation.h"
#include "cli/utf8.h"
#include "core/decimal_separator.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "core/strength.h"

namespace k3yz {

// The window's two messages in English; their Russian translations are the window's texts.
const char* const kInputMessageText =
    N_("An incorrect value was entered for the number of characters in the password, or for "
       "the speed at which an attacker tries passwords.");
const char* const kAlphabetMessageText = N_("The password alphabet has not been set.");

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadInput = 2;
constexpr int kBoundNotMet = 3;

// Whether everything written to `out` has gone out; says so on `err` when not.
bool Flushed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (!out) {
    err << Tr("k3yz-cli: cannot write the output") << '\n';
    return false;
  }
  return true;
}

// The working password is wiped however the run ends.
class PasswordWiper {
 public:
  explicit PasswordWiper(SecretText& password) : password_(password) {}
  ~PasswordWiper() { WipeText(password_); }
  PasswordWiper(const PasswordWiper&) = delete;
  PasswordWiper& operator=(const PasswordWiper&) = delete;

 private:
  SecretText& password_;
};

StrengthReport MakeReport(const WorkingValues& values, std::int64_t guesses) {
  StrengthReport report;
  report.length = values.PassLength;
  report.speed = values.GuessSpeed;
  report.lifetime = values.PassLifetime;
  report.probability = GuessProbability;
  report.bound = values.GuessBound;
  report.draw = AnalyzeDraw(values.Alphabet);
  // A length of 0 or less draws the empty password: that is the one judged.
  const std::int64_t drawn = std::max<std::int32_t>(values.PassLength, 0);
  report.verdict = JudgeStrength(report.draw.most_likely, drawn, guesses);
  return report;
}

// The press of the window, with the fields read once and `count` passwords drawn, each written
// as soon as it is drawn. Bad input draws nothing: the window would still draw after a rejected
// speed or lifetime, which here would only cost time and memory.
int Generate(const CliOptions& options, RandomSource& source, MemoryGauge& memory,
             std::ostream& out, std::ostream& err) {
  WorkingValues values;
  FormCreate(values.SetChosen, values.CharSets);
  for (int i = 1; i <= kSetCount; ++i) {
    if (options.sets[i]) {
      CheckBoxClick(values.SetChosen, i, true);
    }
  }
  CliWindow window(Utf8ToUtf16(options.length), Utf8ToUtf16(options.speed),
                   Utf8ToUtf16(options.lifetime), options.sets);
  PasswordWiper wiper(values.Password);

  ResetPress(window, values);
  const PressMessages shown = ReadFieldsAndShowMessages(window, values);
  if (shown.any()) {
    if (shown.input) {
      err << Tr(kInputMessageText) << '\n';
    }
    if (shown.alphabet) {
      err << Tr(kAlphabetMessageText) << '\n';
    }
    return kBadInput;
  }
  AssemblePressAlphabet(values);
  if (options.exclude_similar) {
    ExcludeLookAlikes(values.Alphabet);
  }
  // The password is written out slice by slice: no copy of it is kept.
  CheckPasswordFits(values, memory, 0);
  for (std::int64_t n = 0; n < options.count; ++n) {
    DrawAndShowPassword(window, values, source);
    if (options.json) {
      out << (n == 0 ? "{\"passwords\":[\"" : ",\"");
    }
    WriteUtf8(out, values.Password, options.json);
    out << (options.json ? "\"" : "\n");
    WipeText(values.Password);
    if (!out) {
      break;
    }
  }
  const std::int64_t guesses = ShowProbabilityAndBound(window, values);

  const StrengthReport report = MakeReport(values, guesses);
  if (options.json) {
    std::string text = "],\"report\":";
    AppendJsonReport(report, text);
    out << text << "}\n";
  } else if (options.report) {
    out << '\n';
    WriteTextReport(out, report, DecimalSeparator());
  }
  if (!Flushed(out, err)) {
    return kFailed;
  }
  if (options.check && !report.verdict.meets) {
    err << ShortfallLine(report.verdict, DecimalSeparator());
    return kBoundNotMet;
  }
  return kDone;
}

}  // namespace

int RunCommandLine(std::span<const char* const> argv, RandomSource& source, MemoryGauge& memory,
                   std::ostream& out, std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(argv);
  if (parsed.error) {
    err << *parsed.error << '\n' << Tr("Try 'k3yz-cli --help'.") << '\n';
    return kBadInput;
  }
  switch (parsed.action) {
    case CliAction::kHelp:
      out << HelpText();
      return Flushed(out, err) ? kDone : kFailed;
    case CliAction::kVersion:
      out << VersionText();
      return Flushed(out, err) ? kDone : kFailed;
    case CliAction::kRun:
      break;
  }
  try {
    return Generate(parsed.options, source, memory, out, err);
  } catch (const PasswordMemoryError& error) {
    const std::string length = std::to_string(error.length());
    if (error.needed() != 0) {
      err << Format(
          Tr("k3yz-cli: not enough memory for a password of %s characters: %s MiB "
             "needed, %s MiB available"),
          {length, std::to_string(error.needed() >> 20), std::to_string(error.available() >> 20)});
    } else {
      err << Format(Tr("k3yz-cli: not enough memory for a password of %s characters"), {length});
    }
    err << '\n';
  } catch (const RandomSourceError& error) {
    err << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    err << Tr("k3yz-cli: out of memory") << '\n';
  } catch (const std::exception& error) {
    // Nothing else is expected; it still ends as a failure with its message, not an abort.
    err << "k3yz-cli: " << error.what() << '\n';
  }
  return kFailed;
}

}  // namespace k3yz
