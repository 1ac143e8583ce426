#include "cli/run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_window.h"
#include "cli/help.h"
#include "cli/look_alikes.h"
#include "cli/options.h"
#include "cli/password_writer.h"
#include "cli/report.h"
#include "cli/translation.h"
#include "cli/utf8.h"
#include "cli/wiped_output.h"
#include "core/decimal_separator.h"
#include "core/field_real.h"
#include "core/generate_command.h"
#include "core/password_memory.h"
#include "core/secret_pages.h"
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
bool Flushed(WipedOutput& out, OutputChannel& err) {
  if (!out.Flush()) {
    err.Write(std::string(Tr("k3yz-cli: cannot write the output")) + '\n');
    return false;
  }
  return true;
}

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

// Bytes of output gathered for one write: the texts and the report fit in one, and a run's
// passwords too unless they are many or long (its pages are locked and faulted in up front).
constexpr std::size_t kTextBlockBytes = 4096;
std::size_t OutputBlockBytes(std::int32_t length, std::int64_t count) {
  // At most three bytes a character, and a line end or JSON's quotes and comma; the report goes
  // out in a few writes if it must.
  constexpr std::size_t kReport = 1024;
  const auto each = 3 * static_cast<std::uint64_t>(std::max(length, 0)) + 3;
  const auto passwords = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
  const std::uint64_t most = (WipedOutput::kBlockBytes - kReport) / each;
  return passwords >= most ? WipedOutput::kBlockBytes
                           : kReport + static_cast<std::size_t>(passwords * each);
}

// The separator of the user's numeric locale, read when a text needs it.
char16_t UserSeparator() {
  LoadDecimalSeparator();
  return DecimalSeparator();
}

// The press of the window, with the fields read once and `count` passwords drawn and written
// as they are drawn. Bad input draws nothing: the window would still draw after a rejected
// speed or lifetime, which here would only cost time and memory.
int Generate(const CliOptions& options, RandomSource& source, MemoryGauge& memory,
             OutputChannel& out_channel, OutputChannel& err) {
  WorkingValues values;
  FormCreate(values.SetChosen, values.CharSets);
  for (int i = 1; i <= kSetCount; ++i) {
    if (options.sets[i]) {
      CheckBoxClick(values.SetChosen, i, true);
    }
  }
  CliWindow window(Utf8ToUtf16(options.length), Utf8ToUtf16(options.speed),
                   Utf8ToUtf16(options.lifetime), options.sets);

  ResetPress(window, values);
  const PressMessages shown = ReadFieldsAndShowMessages(window, values);
  if (shown.any()) {
    std::string lines;
    if (shown.input) {
      lines += std::string(Tr(kInputMessageText)) + '\n';
    }
    if (shown.alphabet) {
      lines += std::string(Tr(kAlphabetMessageText)) + '\n';
    }
    err.Write(lines);
    return kBadInput;
  }
  AssemblePressAlphabet(values);
  if (options.exclude_similar) {
    ExcludeLookAlikes(values.Alphabet);
  }
  const PasswordWriter writer(values.Alphabet, values.PassLength, options.count,
                              options.json ? PasswordLayout::kJsonStrings : PasswordLayout::kLines);
  // The run's secrets in one mapping of pages of their own: the random words, the scratch and
  // the output block, which takes the rest of the pages. Should the draw fail, `out` goes first
  // and the passwords drawn whole go out before the failure's message.
  const std::size_t words_bytes = writer.words() * sizeof(std::uint64_t);
  const std::size_t scratch_bytes = writer.scratch_units() * sizeof(char16_t);
  const std::size_t secrets_bytes =
      words_bytes + scratch_bytes + OutputBlockBytes(values.PassLength, options.count);
  // The window's check, for what the command line keeps: the passwords go out as they are drawn,
  // a slice at a time, so that is this mapping alone, whatever the length.
  CheckMemoryFits(values.PassLength, secrets_bytes, memory);
  const SecretPages secrets(secrets_bytes);
  const std::span<std::byte> pages(static_cast<std::byte*>(secrets.data()), secrets.size());
  const PasswordRoom room{
      {reinterpret_cast<std::uint64_t*>(pages.data()), writer.words()},
      {reinterpret_cast<char16_t*>(pages.data() + words_bytes), writer.scratch_units()}};
  const std::span<std::byte> block = pages.subspan(words_bytes + scratch_bytes);
  WipedOutput out(out_channel, {reinterpret_cast<char*>(block.data()), block.size()});
  writer.Write(source, room, out);
  const std::int64_t guesses = ShowProbabilityAndBound(window, values);

  const bool judged = options.json || options.report || options.check;
  const StrengthReport report = judged ? MakeReport(values, guesses) : StrengthReport{};
  if (options.json) {
    std::string text = "],\"report\":";
    AppendJsonReport(report, text);
    out.Append(text + "}\n");
  } else if (options.report) {
    std::string text = "\n";
    AppendTextReport(report, UserSeparator(), text);
    out.Append(text);
  }
  if (!Flushed(out, err)) {
    return kFailed;
  }
  if (options.check && !report.verdict.meets) {
    err.Write(ShortfallLine(report.verdict, UserSeparator()));
    return kBoundNotMet;
  }
  return kDone;
}

// The help or the version.
int WriteText(std::string_view text, OutputChannel& out_channel, OutputChannel& err) {
  std::vector<char> block(kTextBlockBytes);
  WipedOutput out(out_channel, block);
  out.Append(text);
  return Flushed(out, err) ? kDone : kFailed;
}

// Runs the command line's action; the caller reports what it throws.
int Act(const ParsedCommandLine& parsed, RandomSource& source, MemoryGauge& memory,
        OutputChannel& out, OutputChannel& err) {
  switch (parsed.action) {
    case CliAction::kHelp:
      return WriteText(HelpText(), out, err);
    case CliAction::kVersion:
      return WriteText(VersionText(), out, err);
    case CliAction::kRun:
      break;
  }
  return Generate(parsed.options, source, memory, out, err);
}

std::string FailureLine(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PasswordMemoryError& error) {
    const std::string length = std::to_string(error.length());
    if (error.needed() != 0) {
      return Format(Tr("k3yz-cli: not enough memory for a password of %s characters: %s MiB "
                       "needed, %s MiB available"),
                    {length, std::to_string(error.needed() >> 20),
                     std::to_string(error.available() >> 20)}) +
             '\n';
    }
    return Format(Tr("k3yz-cli: not enough memory for a password of %s characters"), {length}) +
           '\n';
  } catch (const RandomSourceError& error) {
    return std::string(error.what()) + '\n';
  } catch (const std::bad_alloc&) {
    return std::string(Tr("k3yz-cli: out of memory")) + '\n';
  } catch (const std::exception& error) {
    // Nothing else is expected; it still ends as a failure with its message, not an abort.
    return std::string("k3yz-cli: ") + error.what() + '\n';
  }
}

}  // namespace

int RunCommandLine(std::span<const char* const> argv, RandomSource& source, MemoryGauge& memory,
                   OutputChannel& out, OutputChannel& err) {
  const ParsedCommandLine parsed = ParseCommandLine(argv);
  if (parsed.error) {
    err.Write(*parsed.error + '\n' + Tr("Try 'k3yz-cli --help'.") + '\n');
    return kBadInput;
  }
  try {
    return Act(parsed, source, memory, out, err);
  } catch (...) {
    // The output of the run went first: the passwords drawn whole before the failure are out.
    err.Write(FailureLine(std::current_exception()));
    return kFailed;
  }
}

}  // namespace k3yz
