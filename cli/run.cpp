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

// Thrown into a press that has shown a message, at its first reach for randomness or memory.
struct BadInputStop {};

// Bad input prints no password, so the press draws none: the window would still draw one after
// a rejected speed or lifetime, which here would only cost time and memory.
class DrawGuard final : public RandomSource, public MemoryGauge {
 public:
  DrawGuard(const CliWindow& window, RandomSource& source, MemoryGauge& memory)
      : window_(window), source_(source), memory_(memory) {}

  void Fill(std::span<std::uint64_t> words) override {
    StopIfMessageShown();
    source_.Fill(words);
  }
  std::uint64_t AvailableBytes() override {
    StopIfMessageShown();
    return memory_.AvailableBytes();
  }

 private:
  void StopIfMessageShown() const {
    if (!window_.messages().empty()) {
      throw BadInputStop{};
    }
  }

  const CliWindow& window_;
  RandomSource& source_;
  MemoryGauge& memory_;
};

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

int ReportMessages(const CliWindow& window, std::ostream& err) {
  for (const std::u16string& message : window.messages()) {
    std::string line;
    AppendUtf8(message, line);
    err << line << '\n';
  }
  return kBadInput;
}

StrengthReport MakeReport(const WorkingValues& values, const CliWindow& window) {
  StrengthReport report;
  report.length = values.PassLength;
  report.speed = values.GuessSpeed;
  report.lifetime = values.PassLifetime;
  report.probability_text = window.probability_text();
  report.bound_text = window.bound_text();
  report.draw = AnalyzeDraw(values.Alphabet);
  // A length of 0 or less draws the empty password: that is the one judged.
  const std::int64_t drawn = std::max<std::int32_t>(values.PassLength, 0);
  const std::int64_t guesses = std::int64_t{values.GuessSpeed} * values.PassLifetime;
  report.verdict = JudgeStrength(report.draw.most_likely, drawn, guesses);
  return report;
}

// Presses the generate button `count` times, writing each password as soon as it is drawn.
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
  DrawGuard guard(window, source, memory);
  PasswordWiper wiper(values.Password);

  try {
    for (std::int64_t n = 0; n < options.count; ++n) {
      GenerateCommand(window, values, guard, guard);
      // Every press reads the same texts, so only the first can show a message.
      if (!window.messages().empty()) {
        return ReportMessages(window, err);
      }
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
  } catch (const BadInputStop&) {
    return ReportMessages(window, err);
  }

  if (options.json) {
    out << ']';
    if (!options.quiet) {
      std::string report = ",\"report\":";
      AppendJsonReport(MakeReport(values, window), report);
      out << report;
    }
    out << "}\n";
  } else if (!options.quiet) {
    out << '\n';
    WriteTextReport(out, MakeReport(values, window), DecimalSeparator());
  }
  out.flush();
  if (!out) {
    err << "k3yz-cli: не удалось записать вывод.\n";
    return kFailed;
  }
  return kDone;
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
      return out.flush() ? kDone : kFailed;
    case CliAction::kVersion:
      out << kVersionText;
      return out.flush() ? kDone : kFailed;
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
