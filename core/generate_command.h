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

// One press of the generate button. A password that cannot fit in the memory the gauge reports
// throws PasswordMemoryError before anything is drawn; errors of the random source and of
// memory leave the command with the effects of the steps already run.
void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source,
                     MemoryGauge& memory);
// The same, measured against the system's memory.
void GenerateCommand(CommandWindow& window, WorkingValues& values, RandomSource& source);

}  // namespace k3yz
