/*
 * Runs GenerateCommand against a recording window and controlled random sources, and checks both
 * the order of the window's effects and the values left behind. RecordingWindow plays the form:
 * its texts and ticks are the input, and reads, writes and messages are appended to one list of
 * lines. The fixture prepares that window together with a WorkingValues, since the command reads
 * from the first and leaves its numbers, alphabet and password in the second. Later tests add a
 * fixed memory gauge or call single steps of a press, and kBounds gives exact bit patterns for the
 * bound.
 */
#include "core/generate_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/field_real.h"
#include "core/password_drawing.h"
#include "core/password_memory.h"
#include "tests/fixed_gauge.h"
#include "tests/long_double_bits.h"
#include "tests/random_doubles.h"
#include "tests/utf8_bmp.h"

namespace k3yz {
namespace {

using testing::CountingSource;
using testing::FailingSource;
using testing::FixedGauge;
using testing::LargestWordSource;
using testing::Utf8Bmp;

const char* Name(Field field) {
  // Indexed by the enumerator's value, so the names must stay in the order of Field, counted from
  // 0.
  static const char* const kNames[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
  return kNames[static_cast<int>(field)];
}

// Records every effect of the command, in order, as one line each.
class RecordingWindow : public CommandWindow {
 public:
  std::u16string FieldText(Field field) override {
    effects.push_back(std::string("read ") + Name(field));
    return texts[field];
  }
  void SetFieldText(Field field, std::u16string_view text) override {
    effects.push_back(std::string("set ") + Name(field) + " " + Utf8Bmp(text));
    texts[field] = std::u16string(text);
  }
  std::uint64_t PasswordBytesPerCharacter() override { return kept; }
  bool BoxTicked(int index) override {
    effects.push_back("box " + std::to_string(index));
    return ticked[static_cast<std::size_t>(index)];
  }
  void ShowMessage(std::u16string_view text) override {
    // The message is modal: what the window shows while it is open is part of the effect.
    effects.push_back(std::string(text == kInputMessage      ? "message input"
                                  : text == kAlphabetMessage ? "message alphabet"
                                                             : "message ?") +
                      " (Edit1 " + Utf8Bmp(texts[Field::Edit1]) + ")");
  }

  std::map<Field, std::u16string> texts;
  bool ticked[kSetCount + 1] = {};
  std::vector<std::string> effects;
  std::uint64_t kept = sizeof(char16_t);  // what a window field's copy takes
};

// A window whose field shares the password, as the real one does: what it shows is Password's
// own characters, and it lets go of them when Edit2 is emptied.
class SharingWindow : public RecordingWindow {
 public:
  // The SecretText that Share returns is what the test later compares by address. The copy in
  // texts is the test's own record, so that Edit2 can be read as in RecordingWindow.
  void ShowPassword(SecretText& password) override {
    shown = password.Share();
    effects.push_back("share Edit2 " + Utf8Bmp(shown));
    texts[Field::Edit2] = std::u16string(shown);
  }
  void SetFieldText(Field field, std::u16string_view text) override {
    // Any new text for Edit2 lets go of the shared characters first and is then recorded as usual.
    // A press begins by setting Edit2 empty, so an earlier password is released before the fields
    // are read.
    if (field == Field::Edit2) {
      shown.clear();
    }
    RecordingWindow::SetFieldText(field, text);
  }

  SecretText shown;
};

// The defaults make an ordinary press: 11 x 8640 = 95040, which divided by GuessProbability shows
// as 950400000000. A test names only the fields it changes.
struct Press {
  std::u16string length = u"10", speed = u"11", lifetime = u"8640";
  std::vector<int> boxes = {7};
};

class GenerateCommandTest : public ::testing::Test {
 protected:
  // SetChosen and CharSets must be set up before Prepare clicks a box or a press runs, so a test
  // that replaces values_ has to call FormCreate again.
  void SetUp() override { FormCreate(values_.SetChosen, values_.CharSets); }

  // Fills the fields that a press writes with old texts, so a step that was never reached shows up
  // as text left over. Boxes are only ticked here, not cleared: a second Prepare on the same
  // window adds to the ticks of the first.
  void Prepare(const Press& press) {
    window_.texts = {{Field::Edit1, press.length}, {Field::Edit2, u"old password"},
                     {Field::Edit3, press.speed},  {Field::Edit4, press.lifetime},
                     {Field::Edit5, u"old P"},     {Field::Edit6, u"old S"}};
    for (const int box : press.boxes) {
      window_.ticked[box] = true;
      CheckBoxClick(values_.SetChosen, box, true);
    }
  }

  RecordingWindow window_;
  WorkingValues values_;
};

// The command asks the boxes from 1 upwards and stops at the first ticked one. last is therefore
// the lowest ticked box, or 8 when none is ticked; boxes 1 and 8 together give only "box 1".
std::vector<std::string> Boxes(int last) {
  std::vector<std::string> reads;
  for (int i = 1; i <= last; ++i) {
    reads.push_back("box " + std::to_string(i));
  }
  return reads;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// PassLength, GuessSpeed and PassLifetime after the press.
struct ReadValues {
  std::int32_t length, speed, lifetime;
};

struct Case {
  const char* name;
  Press press;
  std::vector<std::string> effects;
  ReadValues read;
};

TEST_F(GenerateCommandTest, EffectsInOrderAndTheValuesLeft) {
  const std::vector<std::string> start = {"set Edit2 "};
  const std::vector<std::string> read_all = {"read Edit1", "read Edit3", "read Edit4"};
  const std::vector<std::string> rejected = {"message input (Edit1 %)", "set Edit1 "};
  const std::vector<std::string> no_alphabet = {"message alphabet (Edit1 %)"};
  auto shown = [](const std::string& password, const std::string& bound) {
    return std::vector<std::string>{"set Edit2 " + password, "set Edit5 1E-7",
                                    "set Edit6 " + bound};
  };
  // A refused field ends the reading but not the press. With length 1.5 all three values are 0, so
  // the password is empty and the bound shows 0; with a refused speed the length is already known
  // and ten characters are still drawn. LargestWordSource makes each drawn character the last of
  // the alphabet, hence the zeros from 1234567890.
  const Case cases[] = {
      {"defaults with digits",
       {},
       Join({start, read_all, Boxes(7), shown("0000000000", "950400000000")}),
       {10, 11, 8640}},
      {"length rejected",
       {.length = u"1.5"},
       Join({start, {"read Edit1"}, rejected, Boxes(7), shown("", "0")}),
       {0, 0, 0}},
      {"speed rejected",
       {.speed = u"fast"},
       Join({start, {"read Edit1", "read Edit3"}, rejected, Boxes(7), shown("0000000000", "0")}),
       {10, 0, 0}},
      {"lifetime rejected",
       {.lifetime = u"8640 "},
       Join({start, read_all, rejected, Boxes(7), shown("0000000000", "0")}),
       {10, 11, 0}},
      {"length rejected, no box",
       {.length = u"x", .boxes = {}},
       Join({start, {"read Edit1"}, rejected, Boxes(8), no_alphabet, shown("", "0")}),
       {0, 0, 0}},
      {"empty length, as after a rejection",
       {.length = u""},
       Join({start, {"read Edit1"}, rejected, Boxes(7), shown("", "0")}),
       {0, 0, 0}},
      {"length 0, boxes",
       {.length = u"0", .boxes = {1, 8}},
       Join({start, read_all, Boxes(1), shown("", "950400000000")}),
       {0, 11, 8640}},
      {"negative length, no box",
       {.length = u"-3", .boxes = {}},
       Join({start, read_all, Boxes(8), no_alphabet, shown("", "950400000000")}),
       {-3, 11, 8640}},
      {"positive length, no box",
       {.boxes = {}},
       Join({start, read_all, Boxes(8), no_alphabet, shown("", "950400000000")}),
       {10, 11, 8640}},
      {"speed -1, lifetime 1",
       {.speed = u"-1", .lifetime = u"1"},
       Join({start, read_all, Boxes(7), shown("0000000000", "-10000000")}),
       {10, -1, 1}},
      {"speed 1, lifetime 1",
       {.speed = u"1", .lifetime = u"1"},
       Join({start, read_all, Boxes(7), shown("0000000000", "10000000")}),
       {10, 1, 1}},
      {"speed 0",
       {.speed = u"0"},
       Join({start, read_all, Boxes(7), shown("0000000000", "0")}),
       {10, 0, 8640}},
      {"10^5 times 10^5",
       {.speed = u"100000", .lifetime = u"100000"},
       Join({start, read_all, Boxes(7), shown("0000000000", "1E17")}),
       {10, 100000, 100000}},
      {"both -2^31",
       {.length = u"3", .speed = u"-2147483648", .lifetime = u"$80000000", .boxes = {2}},
       Join({start, read_all, Boxes(2), shown("ЮЮЮ", "4.61168601842739E25")}),
       {3, -2147483648, -2147483648}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_ = RecordingWindow{};
    values_ = WorkingValues{};
    FormCreate(values_.SetChosen, values_.CharSets);
    Prepare(c.press);
    LargestWordSource source;
    GenerateCommand(window_, values_, source);

    // Each message records Edit1 as it stood while the message was open: the input message
    // before Edit1 is emptied, the alphabet message after.
    std::vector<std::string> expected = c.effects;
    // Follows Edit1 through the row. For length x and no box, the input message gets x, then "set
    // Edit1 " turns the flag on and the alphabet message gets an empty text. Without a refusal the
    // flag stays false, so length -3 still appears in the alphabet message.
    bool emptied = false;
    for (auto& effect : expected) {
      if (const auto at = effect.find('%'); at != std::string::npos) {
        effect.replace(at, 1, emptied ? "" : Utf8Bmp(c.press.length));
      }
      emptied = emptied || effect == "set Edit1 ";
    }
    EXPECT_THAT(window_.effects, ::testing::ElementsAreArray(expected));
    EXPECT_EQ(values_.PassLength, c.read.length);
    EXPECT_EQ(values_.GuessSpeed, c.read.speed);
    EXPECT_EQ(values_.PassLifetime, c.read.lifetime);
    EXPECT_EQ(values_.Password, window_.texts[Field::Edit2]);
    EXPECT_EQ(FormatFieldReal(values_.GuessBound), window_.texts[Field::Edit6]);
  }
}

// The window is handed Password itself at the step that shows it, so that it can show the
// password without a copy of its own.
TEST_F(GenerateCommandTest, AWindowThatSharesThePasswordShowsPasswordItself) {
  Prepare({});
  SharingWindow sharing;
  sharing.texts = window_.texts;
  sharing.ticked[7] = true;
  LargestWordSource source;
  GenerateCommand(sharing, values_, source);
  EXPECT_THAT(sharing.effects,
              ::testing::ElementsAreArray(
                  Join({{"set Edit2 ", "read Edit1", "read Edit3", "read Edit4"},
                        Boxes(7),
                        {"share Edit2 0000000000", "set Edit5 1E-7", "set Edit6 950400000000"}})));
  // Equal addresses show that the window holds the very characters of Password; equal text alone
  // would also be true of a copy.
  EXPECT_EQ(sharing.shown.data(), values_.Password.data());
  EXPECT_TRUE(values_.Password.shared());
}

TEST_F(GenerateCommandTest, WorkingValuesOfTheDefaults) {
  Prepare({});
  LargestWordSource source;
  GenerateCommand(window_, values_, source);
  EXPECT_EQ(values_.Alphabet, u"1234567890");
  EXPECT_EQ(values_.Password, u"0000000000");
  EXPECT_EQ(values_.GuessBound, ExtendedReal::FromInt64(95040) / GuessProbability);
}

// The second press swaps the digits for set 4, in the window's ticks and in SetChosen alike. An
// alphabet that was extended and not rebuilt would still contain the digits and differ from
// CharSetContent(4).
TEST_F(GenerateCommandTest, AlphabetIsBuiltAnewAtEveryPress) {
  Prepare({.boxes = {7}});
  LargestWordSource source;
  GenerateCommand(window_, values_, source);
  window_.ticked[7] = false;
  CheckBoxClick(values_.SetChosen, 7, false);
  window_.ticked[4] = true;
  CheckBoxClick(values_.SetChosen, 4, true);
  GenerateCommand(window_, values_, source);
  EXPECT_EQ(values_.Alphabet, CharSetContent(4));
  EXPECT_EQ(values_.Password, u"mmmmmmmmmm");
}

// The exception passes out of GenerateCommand, so the press ends between reading the boxes and
// showing the password. Earlier results stay: Edit2 is empty, PassLength is 10 and the alphabet is
// built. The later steps never ran, so Edit5 and Edit6 keep their old texts.
TEST_F(GenerateCommandTest, FailingRandomSourceLeavesTheCommandAfterItsEarlierSteps) {
  Prepare({});
  window_.texts[Field::Edit2] = u"old password";
  FailingSource source;
  EXPECT_THROW(GenerateCommand(window_, values_, source), RandomSourceError);
  EXPECT_THAT(window_.effects,
              ::testing::ElementsAreArray(
                  Join({{"set Edit2 ", "read Edit1", "read Edit3", "read Edit4"}, Boxes(7)})));
  EXPECT_EQ(window_.texts[Field::Edit2], u"");
  EXPECT_EQ(window_.texts[Field::Edit5], u"old P");
  EXPECT_EQ(window_.texts[Field::Edit6], u"old S");
  EXPECT_EQ(values_.PassLength, 10);
  EXPECT_EQ(values_.Password, u"");
  EXPECT_EQ(values_.Alphabet, u"1234567890");
}

// The cost counts what the window says it keeps of each character besides the core's copy.
TEST_F(GenerateCommandTest, LengthBeyondAvailableMemoryIsRefusedBeforeDrawing) {
  for (const std::uint64_t kept : {std::uint64_t{0}, std::uint64_t{2}, std::uint64_t{8}}) {
    Prepare({.length = u"10000000"});
    window_.kept = kept;
    LargestWordSource largest;
    CountingSource source(largest);
    // One byte below the cost must be refused, and the second press below, with exactly the cost
    // available, must succeed; together they fix the boundary of the comparison.
    FixedGauge gauge(PasswordCost(10000000, kept) - 1);
    try {
      GenerateCommand(window_, values_, source, gauge);
      ADD_FAILURE() << "no error, window keeping " << kept;
    } catch (const PasswordMemoryError& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr("10000000"));
      EXPECT_THAT(error.what(), ::testing::HasSubstr("Недостаточно памяти"));
    }
    // No call to the source, with box 7 as the last effect, places the check after the boxes are
    // read and before the first draw. Edit2 is empty because the press had cleared it at its
    // start.
    EXPECT_EQ(source.calls, 0);
    EXPECT_EQ(values_.Password, u"");
    EXPECT_EQ(window_.texts[Field::Edit2], u"");
    EXPECT_EQ(window_.effects.back(), "box 7");

    FixedGauge enough(PasswordCost(10000000, kept));
    GenerateCommand(window_, values_, source, enough);
    EXPECT_EQ(window_.texts[Field::Edit2].size(), 10000000u) << "window keeping " << kept;
  }
}

TEST_F(GenerateCommandTest, ShortPasswordsAreDrawnWithoutAskingTheGauge) {
  Prepare({.length = u"1000"});
  LargestWordSource largest;
  CountingSource source(largest);
  // A gauge offering 0 bytes would refuse any length compared with it, so the finished password
  // shows that 1000 characters are not held against it.
  FixedGauge none(0);
  GenerateCommand(window_, values_, source, none);
  EXPECT_EQ(window_.texts[Field::Edit2].size(), 1000u);
}

TEST_F(GenerateCommandTest, NoMemoryIsNeededWhenNothingIsDrawn) {
  // With no alphabet the password stays empty even at the largest length, so a gauge of 0 bytes
  // must not stop the press, and the bound is still shown.
  Prepare({.length = u"2147483647", .boxes = {}});
  LargestWordSource largest;
  CountingSource source(largest);
  FixedGauge none(0);
  GenerateCommand(window_, values_, source, none);
  EXPECT_EQ(window_.texts[Field::Edit6], u"950400000000");
}

TEST_F(GenerateCommandTest, TwoPressesShowTheSameNumbersAndIndependentPasswords) {
  Prepare({.length = u"40", .boxes = {1, 4, 7}});
  SystemRandomSource source;
  GenerateCommand(window_, values_, source);
  const auto first = window_.texts;
  GenerateCommand(window_, values_, source);
  EXPECT_EQ(window_.texts[Field::Edit5], first.at(Field::Edit5));
  EXPECT_EQ(window_.texts[Field::Edit6], first.at(Field::Edit6));
  EXPECT_EQ(window_.texts[Field::Edit2].size(), 40u);
  // Two equal 40-character draws over 69 values: probability below 10^-70.
  EXPECT_NE(window_.texts[Field::Edit2], first.at(Field::Edit2));
}

// The steps as a caller runs them one by one.

TEST_F(GenerateCommandTest, TheReadingSaysWhichMessagesItShowed) {
  const struct {
    Press press;
    bool input, alphabet;
  } cases[] = {
      {{}, false, false},
      {{.lifetime = u"x"}, true, false},
      {{.boxes = {}}, false, true},
      {{.length = u"", .boxes = {}}, true, true},
  };
  for (const auto& c : cases) {
    // Only the window is replaced; values_ keeps box 7 chosen from the earlier rows. The row
    // without boxes still expects the alphabet message, so that message has to follow the window's
    // ticks and not SetChosen.
    window_ = RecordingWindow{};
    Prepare(c.press);
    const PressMessages shown = ReadFieldsAndShowMessages(window_, values_);
    EXPECT_EQ(shown.input, c.input);
    EXPECT_EQ(shown.alphabet, c.alphabet);
    EXPECT_EQ(shown.any(), c.input || c.alphabet);
  }
}

// GuessBound bit for bit: V x T divided by GuessProbability, which lies just below 10^-7, is
// often one unit above V x T x 10^7 in the last bit, and now and then in the 15th digit too.
struct BoundRow {
  std::int32_t speed, lifetime;
  ExtendedReal bound;
  const char16_t* text;
};
// The first row can be checked by hand: the exponent is 0x4026 - 0x3FFF = 39, so the value is the
// significand divided by 2^24, and 0xDD48412000 is 950400000000.
constexpr BoundRow kBounds[] = {
    {11, 8640, {false, 0x4026, 0xDD48412000000000}, u"950400000000"},
    {-2147483647 - 1, -2147483647 - 1, {false, 0x4054, 0x9896800000000000}, u"4.61168601842739E25"},
    // The rows below differ from V x T x 10^7: in the last bit,
    {2147483647, 2147483647, {false, 0x4054, 0x98967FFD9DA60003}, u"4.61168601413242E25"},
    {-348000939, 1104157934, {true, 0x4050, 0xCB6B5072E96D1950}, u"-3.842479978363E24"},
    // and in the text (V x T x 10^7 shows 2.2927367281224E25 and 2.26112467677626E25).
    {2124118833, 1079382515, {false, 0x4053, 0x97B87890F71A141B}, u"2.29273672812241E25"},
    {-1573851485, -1436682367, {false, 0x4053, 0x95A0F125B48307F1}, u"2.26112467677627E25"},
};

// Sets the two factors directly, without reading any field. The step returns the product as a
// 64-bit integer, so -2^31 times -2^31 must come back as 2^62, which 32 bits could not hold.
TEST_F(GenerateCommandTest, TheBoundStepDividesTheExactProductByTheProbability) {
  for (const BoundRow& row : kBounds) {
    SCOPED_TRACE(std::to_string(row.speed) + " x " + std::to_string(row.lifetime));
    values_.GuessSpeed = row.speed;
    values_.PassLifetime = row.lifetime;
    EXPECT_EQ(ShowProbabilityAndBound(window_, values_), std::int64_t{row.speed} * row.lifetime);
    EXPECT_EQ(Bits(values_.GuessBound), Bits(row.bound));
    EXPECT_EQ(window_.texts[Field::Edit6], row.text);
  }
}

// The rows' bits are the hardware's quotient where long double is the same format.
TEST(GuessBoundRows, AreTheLongDoubleQuotients) {
  if (!kHardwareExtended)
    GTEST_SKIP() << "long double is not the x87 extended format";
  for (const BoundRow& row : kBounds) {
    // The conversion comes after the 64-bit multiplication. A product of up to 2^62 fits both the
    // integer and the 64-bit significand, so the division is the only step that rounds.
    const auto product = static_cast<long double>(std::int64_t{row.speed} * row.lifetime);
    EXPECT_EQ(Bits(FromLongDouble(product / ToLongDouble(GuessProbability))), Bits(row.bound));
  }
}

TEST_F(GenerateCommandTest, TheFitCheckCountsOnlyWhatTheCallerKeeps) {
  values_.PassLength = 100000000;
  values_.Alphabet = u"0123456789";
  // Without the field's copy the password and one block fit where the window's press would not.
  const std::uint64_t alone = PasswordCost(values_.PassLength, 0);
  // Two bytes for each character plus one block of 65536 make 200065536 bytes at this length.
  // Counting sizeof(char16_t) more per character raises the cost above that, so the same gauge
  // then refuses.
  EXPECT_EQ(alone, 2 * std::uint64_t{100000000} + 65536);
  FixedGauge just_enough(alone);
  EXPECT_NO_THROW(CheckPasswordFits(values_, just_enough, 0));
  EXPECT_THROW(CheckPasswordFits(values_, just_enough, sizeof(char16_t)), PasswordMemoryError);
  FixedGauge one_short(alone - 1);
  try {
    CheckPasswordFits(values_, one_short, 0);
    FAIL() << "no error";
  } catch (const PasswordMemoryError& error) {
    EXPECT_EQ(error.length(), 100000000);
    EXPECT_EQ(error.needed(), alone);
    EXPECT_EQ(error.available(), alone - 1);
  }
}

}  // namespace
}  // namespace k3yz
