#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/char_sets.h"
#include "core/extended_real.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"
#include "core/secret_text.h"

namespace k3yz {

// The edit fields the command reads or writes.
enum class Field { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6 };

// What the command needs of the window.
class CommandWindow {
 public:
  virtual ~CommandWindow() = default;
  virtual std::u16string FieldText(Field field) = 0;
  virtual void SetFieldText(Field field, std::u16string_view text) = 0;
  // Ticked state of check box `index` (1 to 8).
  virtual bool BoxTicked(int index) = 0;
  // Shows `text` in the modal message window; returns once the user has closed it.
  virtual void ShowMessage(std::u16string_view text) = 0;
  // Shows `password` in Edit2: by default as a field's copy of its text. A window whose field
  // can hold the password itself shares it instead (SecretText::Share) and keeps no copy.
  virtual void ShowPassword(SecretText& password) { SetFieldText(Field::Edit2, password); }
  // Bytes the window keeps, or will need, for each character of a password it shows, besides
  // the core's own copy: by default a field's copy of it.
  virtual std::uint64_t PasswordBytesPerCharacter() { return sizeof(char16_t); }
};

// The program's working values, which live for the whole run.
struct WorkingValues {
  CharSetTable CharSets;
  SetFlags SetChosen;
  std::u16string Alphabet;
  SecretText Password;
  std::int32_t PassLength = 0;
  std::int32_t GuessSpeed = 0;
  std::int32_t PassLifetime = 0;
  ExtendedReal GuessBound;
};

inline constexpr std::u16string_view kInputMessage =
    u"Введено неверное значение количества символов в пароле, или скорости перебора паролей "
    u"злоумышленником.";
inline constexpr std::u16string_view kAlphabetMessage = u"Не задан алфавит пароля.";

// One press of the generate button: the steps below, in this order. A password that cannot fit
// in the memory the gauge reports throws PasswordMemoryError before anything is drawn; errors of
// the random source and of memory leave the command with the effects of the steps already run.
void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source,
                     MemoryGauge& memory);
// The same, measured against the system's memory.
void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source);

// The steps of a press, for a caller that runs only those it needs (the command line reads the
// fields once and draws several passwords).

// Empties Alphabet, the password field Edit2 and Password; PassLength, GuessSpeed,
// PassLifetime and GuessBound to 0.
void ResetPress(CommandWindow& window, WorkingValues& values);

// Which of the two messages a reading showed.
struct PressMessages {
  bool input = false;     // a field text was rejected: kInputMessage shown, then Edit1 emptied
  bool alphabet = false;  // no box ticked: kAlphabetMessage shown
  bool any() const { return input || alphabet; }
};

// Reads Edit1, Edit3 and Edit4 into PassLength, GuessSpeed and PassLifetime, each stored as
// soon as its text is read, the first rejected text ending the reading; then shows the input
// message and empties Edit1 if a text was rejected, and the alphabet message if no box is
// ticked. The press goes on after either.
PressMessages ReadFieldsAndShowMessages(CommandWindow& window, WorkingValues& values);

// Assembles Alphabet from the chosen sets.
void AssemblePressAlphabet(WorkingValues& values);

// Throws PasswordMemoryError when the password to be drawn does not fit in what `memory`
// reports: PasswordCost of PassLength with `kept_per_character` bytes a character that the
// caller keeps beside Password (GenerateCommand: what the window says it keeps). Nothing is
// asked when nothing will be drawn or the password is small.
void CheckPasswordFits(const WorkingValues& values, MemoryGauge& memory,
                       std::uint64_t kept_per_character);

// Draws Password from Alphabet (nothing when PassLength <= 0) and shows it in Edit2
// (ShowPassword).
void DrawAndShowPassword(CommandWindow& window, WorkingValues& values, RandomSource& source);

// Shows GuessProbability in Edit5, computes GuessBound = V × T / GuessProbability and shows it
// in Edit6. Returns V × T, the product GuessBound was computed from.
std::int64_t ShowProbabilityAndBound(CommandWindow& window, WorkingValues& values);

}  // namespace k3yz
