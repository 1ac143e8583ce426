/*
 * Runs one press of the generate button as a chain of steps that hand their results on through
 * WorkingValues. The reset comes first, then the numbers and the alphabet are gathered, the memory
 * check precedes the draw, and the bound is computed last. A rejected field or an empty choice of
 * boxes shows a message but does not stop the chain.
 */
#include "core/generate_command.h"

#include "core/field_integer.h"
#include "core/field_real.h"
#include "core/password_drawing.h"
#include "core/password_memory.h"

namespace k3yz {
namespace {

bool AnyBoxTicked(CommandWindow& window) {
  // Boxes are numbered from 1, so the last index is included.
  for (int i = 1; i <= kSetCount; ++i) {
    if (window.BoxTicked(i)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source) {
  SystemMemoryGauge memory;
  GenerateCommand(window, values, source, memory);
}

void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source,
                     MemoryGauge& memory) {
  // Values left unread after a rejected field keep the 0 set here, not the previous press's
  // number.
  ResetPress(window, values);
  ReadFieldsAndShowMessages(window, values);
  AssemblePressAlphabet(values);
  // If this throws, Edit5 and Edit6 keep their earlier text, as the reset does not touch them.
  CheckPasswordFits(values, memory, window.PasswordBytesPerCharacter());
  DrawAndShowPassword(window, values, source);
  ShowProbabilityAndBound(window, values);
}

void ResetPress(CommandWindow& window, WorkingValues& values) {
  values.Alphabet.clear();
  window.SetFieldText(Field::Edit2, u"");
  WipeText(values.Password);
  values.PassLength = 0;
  values.GuessSpeed = 0;
  values.PassLifetime = 0;
  values.GuessBound = ExtendedReal{};
}

PressMessages ReadFieldsAndShowMessages(CommandWindow& window, WorkingValues& values) {
  PressMessages shown;
  // Each value is stored as soon as it is read; the first rejection ends the reading.
  try {
    values.PassLength = ParseFieldInteger(window.FieldText(Field::Edit1));
    values.GuessSpeed = ParseFieldInteger(window.FieldText(Field::Edit3));
    values.PassLifetime = ParseFieldInteger(window.FieldText(Field::Edit4));
  } catch (const ConversionError&) {
    shown.input = true;
  }
  if (shown.input) {
    window.ShowMessage(kInputMessage);
    // Edit1 is emptied whichever field was rejected: with 12 in Edit1 and a bad Edit3, PassLength
    // stays 12 and the draw still uses it.
    window.SetFieldText(Field::Edit1, u"");
  }
  if (!AnyBoxTicked(window)) {
    shown.alphabet = true;
    window.ShowMessage(kAlphabetMessage);
  }
  return shown;
}

void AssemblePressAlphabet(WorkingValues& values) {
  AssembleAlphabet(values.SetChosen, values.CharSets, values.Alphabet);
}

void CheckPasswordFits(const WorkingValues& values, MemoryGauge& memory,
                       std::uint64_t kept_per_character) {
  // Four arguments select the overload taking alphabet and length, so this does not recurse.
  CheckPasswordFits(values.Alphabet, values.PassLength, memory, kept_per_character);
}

void DrawAndShowPassword(CommandWindow& window, WorkingValues& values, RandomSource& source) {
  DrawPassword(values.Alphabet, values.PassLength, values.Password, source);
  window.ShowPassword(values.Password);
}

std::int64_t ShowProbabilityAndBound(CommandWindow& window, WorkingValues& values) {
  window.SetFieldText(Field::Edit5, FormatFieldReal(GuessProbability));
  // |V * T| <= 2^62: exact in 64 bits, and exact again as an extended real.
  const std::int64_t product = std::int64_t{values.GuessSpeed} * values.PassLifetime;
  // Speed 1000 and lifetime 30 give 30000 / GuessProbability; a single negative factor makes the
  // product negative.
  values.GuessBound = ExtendedReal::FromInt64(product) / GuessProbability;
  window.SetFieldText(Field::Edit6, FormatFieldReal(values.GuessBound));
  return product;
}

}  // namespace k3yz
