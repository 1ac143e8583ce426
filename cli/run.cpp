#include "cli/run.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "cli/cli_window.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/utf8.h"
#include "core/field_real.h"
#include "core/generate_command.h"
#include "core/password_drawing.h"
#include "core/strength.h"

namespace k3yz {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadInput = 2;

// Whether everything written to `out` has gone out; says so on `err` when not.
bool Flushed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (!out) {
    err << "k3yz-cli: не удалось записать вывод.\n";
    return false;
  }
  return true;
}

// The working password is wiped however the run ends.
class PasswordWiper {
 public:
  explicit PasswordWiper(std::u16string& password) : password_(password) {}
  ~PasswordWiper() { WipeText(password_); }
  PasswordWiper(const PasswordWiper&) = delete;
  PasswordWiper& operator=(const PasswordWiper&) = delete;

 private:
  std::u16string& password_;
};

void ReportMessages(const CliWindow& window, std::ostream& err) {
  for (const std::u16string& message : window.messages()) {
    std::string line;
    AppendUtf8(message, line);
    err << line << '\n';
  }
}

StrengthReport MakeReport(const WorkingValues& values, const CliWindow& window,
                          std::int64_t guesses) {
  StrengthReport report;
  report.length = values.PassLength;
  report.speed = values.GuessSpeed;
  report.lifetime = values.PassLifetime;
  report.probability_text = window.probability_text();
  report.bound_text = window.bound_text();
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
  if (ReadFieldsAndShowMessages(window, values).any()) {
    ReportMessages(window, err);
    return kBadInput;
  }
  AssemblePressAlphabet(values);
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

  if (options.json) {
    out << ']';
    if (!options.quiet) {
      std::string report = ",\"report\":";
      AppendJsonReport(MakeReport(values, window, guesses), report);
      out << report;
    }
    out << "}\n";
  } else if (!options.quiet) {
    out << '\n';
    WriteTextReport(out, MakeReport(values, window, guesses), DecimalSeparator());
  }
  return Flushed(out, err) ? kDone : kFailed;
}

}  // namespace

int RunCommandLine(std::span<const char* const> argv, RandomSource& source, MemoryGauge& memory,
                   std::ostream& out, std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(argv.empty() ? argv : argv.subspan(1));
  if (parsed.error) {
    err << *parsed.error << '\n' << kUsageLine << '\n';
    return kBadInput;
  }
  switch (parsed.action) {
    case CliAction::kHelp:
      out << kHelpText;
      return Flushed(out, err) ? kDone : kFailed;
    case CliAction::kVersion:
      out << kVersionText;
      return Flushed(out, err) ? kDone : kFailed;
    case CliAction::kRun:
      break;
  }
  try {
    return Generate(parsed.options, source, memory, out, err);
  } catch (const PasswordMemoryError& error) {
    err << error.what() << '\n';
  } catch (const RandomSourceError& error) {
    err << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    err << "k3yz-cli: недостаточно памяти.\n";
  } catch (const std::exception& error) {
    // Nothing else is expected; it still ends as a failure with its message, not an abort.
    err << "k3yz-cli: " << error.what() << '\n';
  }
  return kFailed;
}

}  // namespace k3yz
