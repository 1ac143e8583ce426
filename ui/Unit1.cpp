#include "ui/Unit1.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/char_sets.h"
#include "core/password_drawing.h"
#include "core/password_memory.h"
#include "core/secret_text.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/modal_box.h"

namespace k3yz {

TForm1* Form1 = nullptr;
WorkingValues Values;

namespace {

// The unit's finalization: the last password does not stay behind in freed memory. Defined after
// Values, so it runs before Values is destroyed.
struct Finalization {
  Finalization() = default;
  Finalization(const Finalization&) = delete;
  Finalization& operator=(const Finalization&) = delete;
  ~Finalization() { WipeText(Values.Password); }
} finalization;

using namespace Qt::Literals::StringLiterals;

SystemRandomSource system_source;
RandomSource* random_source = &system_source;
SystemMemoryGauge system_gauge;
MemoryGauge* memory_gauge = &system_gauge;

// The window as the generate command sees it.
class Form1Window final : public CommandWindow {
 public:
  explicit Form1Window(TForm1& form) : form_(form) {}

  std::u16string FieldText(Field field) override {
    if (field == Field::Edit2) {
      const QStringView password = form_.Edit2->text();
      return std::u16string(password.utf16(), static_cast<std::size_t>(password.size()));
    }
    return Edit(field)->text().toStdU16String();
  }

  void SetFieldText(Field field, std::u16string_view text) override {
    if (field != Field::Edit2) {
      Edit(field)->setText(ToQString(text));
      return;
    }
    // A text of its own, in secret memory like the password's.
    std::shared_ptr<const SecretText> shown;
    try {
      if (!text.empty()) {
        shown = std::make_shared<const SecretText>(text);
      }
    } catch (const std::bad_alloc&) {
      throw PasswordMemoryError(static_cast<std::int64_t>(text.size()));
    }
    form_.Edit2->setText(std::move(shown));
  }

  // The field shows Password's own characters: a long password is in memory once, and the press
  // neither copies it nor maps and faults in pages for a copy. The next press empties the field
  // before it wipes Password, so the pages are wiped then, unless the clipboard still holds the
  // whole password (they go when it lets go of it).
  void ShowPassword(SecretText& password) override {
    std::shared_ptr<const SecretText> shown;
    try {
      if (!password.empty()) {
        shown = std::make_shared<const SecretText>(password.Share());
      }
    } catch (const std::bad_alloc&) {
      throw PasswordMemoryError(static_cast<std::int64_t>(password.size()));
    }
    form_.Edit2->setText(std::move(shown));
  }

  // No copy of the password besides Password: only what the field needs beyond a shared text.
  std::uint64_t PasswordBytesPerCharacter() override {
    return TLongEdit::sharedTextBytesPerCharacter();
  }

  bool BoxTicked(int index) override { return Box(index)->isChecked(); }

  void ShowMessage(std::u16string_view text) override { k3yz::ShowMessage(ToQString(text)); }

 private:
  // The units as they are: QString::fromUtf16 would drop a leading U+FEFF and byte-swap a text
  // that starts with U+FFFE.
  static QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
  }

  // The stock edits; Edit2 is the long-text field.
  TEdit* Edit(Field field) const {
    switch (field) {
      case Field::Edit1:
        return form_.Edit1;
      case Field::Edit2:
        break;
      case Field::Edit3:
        return form_.Edit3;
      case Field::Edit4:
        return form_.Edit4;
      case Field::Edit5:
        return form_.Edit5;
      case Field::Edit6:
        return form_.Edit6;
    }
    throw std::out_of_range("no such stock field");
  }

  TCheckBox* Box(int index) const {
    static constexpr std::array<TCheckBox * TForm1::*, kSetCount> kBoxes = {
        &TForm1::CheckBox1, &TForm1::CheckBox2, &TForm1::CheckBox3, &TForm1::CheckBox4,
        &TForm1::CheckBox5, &TForm1::CheckBox6, &TForm1::CheckBox7, &TForm1::CheckBox8};
    if (index < 1 || index > kSetCount) {
      throw std::out_of_range("no such check box");
    }
    return form_.*kBoxes[static_cast<std::size_t>(index - 1)];
  }

  TForm1& form_;
};

}  // namespace

void SetRandomSource(RandomSource* source) {
  random_source = source != nullptr ? source : &system_source;
}

void SetMemoryGauge(MemoryGauge* gauge) {
  memory_gauge = gauge != nullptr ? gauge : &system_gauge;
}

TForm1::TForm1() {
  setWindowTitle(u"qu1x k3yz"_s);
  SetOuterBounds({327, 94, 193, 478});
  setFont(DesignFont(u"MS Sans Serif"_s, 11));

  // In the order of the members; geometry in the parent, then the tab order among siblings.
  QWidget* const window = Client();
  GroupBox1 = new TGroupBox(window, {"GroupBox1", {8, 152, 169, 89}, 0}, u"Алфавит пароля"_s);
  CheckBox1 = new TCheckBox(GroupBox1, {"CheckBox1", {14, 16, 50, 17}, 0}, u"а..я"_s);
  CheckBox2 = new TCheckBox(GroupBox1, {"CheckBox2", {14, 40, 50, 17}, 1}, u"А..Я"_s);
  CheckBox3 = new TCheckBox(GroupBox1, {"CheckBox3", {14, 64, 50, 17}, 2}, u"а..Я"_s);
  CheckBox4 = new TCheckBox(GroupBox1, {"CheckBox4", {70, 16, 50, 17}, 3}, u"a..z"_s);
  CheckBox5 = new TCheckBox(GroupBox1, {"CheckBox5", {70, 40, 50, 17}, 4}, u"A..Z"_s);
  CheckBox6 = new TCheckBox(GroupBox1, {"CheckBox6", {70, 64, 50, 17}, 5}, u"a..Z"_s);
  CheckBox7 = new TCheckBox(GroupBox1, {"CheckBox7", {118, 16, 43, 17}, 6}, u"0..9"_s);
  CheckBox8 = new TCheckBox(GroupBox1, {"CheckBox8", {118, 40, 43, 17}, 7}, u"!..{"_s);
  GroupBox2 = new TGroupBox(window, {"GroupBox2", {8, 8, 169, 49}, 1}, u"Длина пароля"_s);
  Edit1 = new TEdit(GroupBox2, {"Edit1", {8, 16, 153, 21}, 0}, u"10"_s);
  Button1 = new TButton(window, {"Button1", {8, 248, 169, 25}, 2}, u"[generate]"_s);
  GroupBox3 = new TGroupBox(window, {"GroupBox3", {8, 56, 169, 49}, 3}, u"Скорость перебора"_s);
  Edit3 = new TEdit(GroupBox3, {"Edit3", {8, 16, 153, 21}, 0}, u"11"_s);
  GroupBox4 = new TGroupBox(window, {"GroupBox4", {8, 104, 169, 49}, 4}, u"Срок действия пароля"_s);
  Edit4 = new TEdit(GroupBox4, {"Edit4", {8, 16, 153, 21}, 0}, u"8640"_s);
  GroupBox5 =
      new TGroupBox(window, {"GroupBox5", {8, 280, 169, 49}, 5}, u"Сгенерированный пароль"_s);
  Edit2 = new TLongEdit(GroupBox5, {"Edit2", {8, 17, 153, 21}, 0}, QString());
  GroupBox6 =
      new TGroupBox(window, {"GroupBox6", {8, 328, 169, 49}, 6}, u"Вероятность подбора пароля"_s);
  Edit5 = new TEdit(GroupBox6, {"Edit5", {8, 16, 153, 21}, 0}, QString());
  GroupBox7 = new TGroupBox(window, {"GroupBox7", {8, 376, 169, 49}, 7}, u"S"_s);
  Edit6 = new TEdit(GroupBox7, {"Edit6", {8, 16, 153, 21}, 0}, QString());

  OnCreate = std::bind_front(&TForm1::FormCreate, this);
  Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);
  CheckBox1->OnClick = std::bind_front(&TForm1::CheckBox1Click, this);
  CheckBox2->OnClick = std::bind_front(&TForm1::CheckBox2Click, this);
  CheckBox3->OnClick = std::bind_front(&TForm1::CheckBox3Click, this);
  CheckBox4->OnClick = std::bind_front(&TForm1::CheckBox4Click, this);
  CheckBox5->OnClick = std::bind_front(&TForm1::CheckBox5Click, this);
  CheckBox6->OnClick = std::bind_front(&TForm1::CheckBox6Click, this);
  CheckBox7->OnClick = std::bind_front(&TForm1::CheckBox7Click, this);
  CheckBox8->OnClick = std::bind_front(&TForm1::CheckBox8Click, this);
}

void TForm1::Button1Click(QObject*) {
  Form1Window window(*this);
  GenerateCommand(window, Values, *random_source, *memory_gauge);
}

void TForm1::FormCreate(QObject*) {
  k3yz::FormCreate(Values.SetChosen, Values.CharSets);
}

void TForm1::CheckBox1Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 1, CheckBox1->isChecked());
}
void TForm1::CheckBox2Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 2, CheckBox2->isChecked());
}
void TForm1::CheckBox3Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 3, CheckBox3->isChecked());
}
void TForm1::CheckBox4Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 4, CheckBox4->isChecked());
}
void TForm1::CheckBox5Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 5, CheckBox5->isChecked());
}
void TForm1::CheckBox6Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 6, CheckBox6->isChecked());
}
void TForm1::CheckBox7Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 7, CheckBox7->isChecked());
}
void TForm1::CheckBox8Click(QObject*) {
  CheckBoxClick(Values.SetChosen, 8, CheckBox8->isChecked());
}

}  // namespace k3yz
