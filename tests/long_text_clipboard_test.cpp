// What the long-text field puts on the clipboard: its secret, shared or copied, marked for
// clipboard managers, measured before every conversion, and gone with the field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <memory>

#include "tests/fixed_gauge.h"
#include "tests/long_text_sample.h"
#include "tests/qt_application_environment.h"
#include "ui/long_text/long_text_edit.h"
#include "ui/long_text/secret_mime_data.h"

namespace k3yz {
namespace {

using k3yz::samples::MakeText;
using testing::FixedGauge;

[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new testing::QtApplicationEnvironment);

QClipboard& Clipboard() {
  return *QGuiApplication::clipboard();
}

const SecretMimeData* Held() {
  return qobject_cast<const SecretMimeData*>(Clipboard().mimeData());
}

// The messages the field has reported so far (they come queued).
QStringList Reported(QSignalSpy& spy) {
  QCoreApplication::processEvents();
  QStringList messages;
  for (const QList<QVariant>& call : spy) {
    messages << call.at(0).toString();
  }
  return messages;
}

const QString kHint = QStringLiteral("x-kde-passwordManagerHint");
const QString kPlain = QStringLiteral("text/plain");

TEST(LongTextClipboard, AllOfItIsSharedAndMarkedAsASecret) {
  TLongTextEdit edit;
  edit.setText(MakeText(1000));
  edit.selectAll();
  edit.copy();
  const SecretMimeData* data = Held();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), QStringList({kPlain, kHint}));
  EXPECT_EQ(data->data(kHint), QByteArray("secret"));
  EXPECT_EQ(data->secret()->data(), edit.text().utf16()) << "the copy is not the field's own";
  EXPECT_EQ(Clipboard().text(), MakeText(1000));
  EXPECT_EQ(data->data(kPlain), MakeText(1000).toUtf8());

  // The field moves on; the clipboard keeps what was copied until it is replaced.
  std::weak_ptr<const SecretText> copied = data->secret();
  edit.setText(QStringLiteral("next"));
  EXPECT_EQ(Clipboard().text(), MakeText(1000));
  Clipboard().setText(QStringLiteral("elsewhere"));
  EXPECT_TRUE(copied.expired());
}

TEST(LongTextClipboard, APartIsCopiedIntoASecretOfItsOwn) {
  TLongTextEdit edit;
  edit.setText(MakeText(1000));
  edit.setSelection(10, 20);
  edit.copy();
  ASSERT_NE(Held(), nullptr);
  EXPECT_NE(Held()->secret()->data(), edit.text().utf16() + 10);
  EXPECT_EQ(Clipboard().text(), MakeText(1000).mid(10, 20));
}

// What the field put on the clipboard (and on the selection, where there is one) goes with it;
// what others put there stays.
TEST(LongTextClipboard, TakenOffWhenTheFieldGoes) {
  {
    TLongTextEdit edit;
    edit.setText(MakeText(50));
    edit.selectAll();
    edit.copy();
    ASSERT_NE(Held(), nullptr);
  }
  EXPECT_EQ(Clipboard().text(), QString());
  {
    TLongTextEdit edit;
    edit.setText(MakeText(50));
    edit.selectAll();
    edit.copy();
    Clipboard().setText(QStringLiteral("someone else's"));
  }
  EXPECT_EQ(Clipboard().text(), QStringLiteral("someone else's"));
}

// 2 * 10^7 characters take about 28 MB as UTF-8: enough for the gauge to be asked.
constexpr qsizetype kLong = 20'000'000;

TEST(LongTextClipboard, ACopyThatCouldNotBePastedIsRefusedAndReported) {
  TLongTextEdit edit;
  FixedGauge little(1u << 20);
  edit.setMemoryGauge(&little);
  QSignalSpy failed(&edit, &TLongTextEdit::clipboardFailed);
  edit.setText(MakeText(kLong));
  Clipboard().setText(QStringLiteral("before"));
  edit.selectAll();
  edit.copy();
  EXPECT_EQ(Clipboard().text(), QStringLiteral("before"));
  ASSERT_EQ(Reported(failed).size(), 1);
  EXPECT_TRUE(Reported(failed)[0].startsWith(
      QStringLiteral("Недостаточно памяти, чтобы скопировать текст длиной 20000000 символов: "
                     "нужно ")))
      << Reported(failed)[0].toStdString();
  EXPECT_TRUE(Reported(failed)[0].endsWith(QStringLiteral(" МиБ, доступно 1 МиБ.")));
}

// Memory runs short between the copy and the paste: the paste gets nothing and says why; the
// data stays on the clipboard for a later paste.
TEST(LongTextClipboard, APasteThatDoesNotFitGivesNothingAndIsReported) {
  TLongTextEdit edit;
  FixedGauge plenty(std::uint64_t{1} << 40);
  FixedGauge none(0);
  edit.setMemoryGauge(&plenty);
  QSignalSpy failed(&edit, &TLongTextEdit::clipboardFailed);
  edit.setText(MakeText(kLong));
  edit.selectAll();
  edit.copy();
  ASSERT_NE(Held(), nullptr);
  edit.setMemoryGauge(&none);
  EXPECT_TRUE(Clipboard().mimeData()->data(kPlain).isEmpty());  // another program's paste
  EXPECT_TRUE(Clipboard().text().isEmpty());                    // this program's
  const QStringList messages = Reported(failed);
  ASSERT_EQ(messages.size(), 2);
  for (const QString& message : messages) {
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "Недостаточно памяти, чтобы вставить скопированный текст длиной 20000000 символов: ")))
        << message.toStdString();
  }
  edit.setMemoryGauge(&plenty);
  EXPECT_EQ(Clipboard().mimeData()->data(kPlain).size(), Utf8Size(edit.text()));
  EXPECT_EQ(Reported(failed).size(), 2);
}

TEST(Utf8, CountsAndConvertsAsQtDoes) {
  for (const QString& text :
       {QString(), QStringLiteral("abc"), QStringLiteral("пароль"), QStringLiteral("€\U0001F511x"),
        QString(QChar(0xD800)) + QStringLiteral("a"), QStringLiteral("a") + QChar(0xDC00),
        MakeText(1000)}) {
    EXPECT_EQ(Utf8Size(text), text.toUtf8().size()) << text.toStdString();
    EXPECT_EQ(ToUtf8(text), text.toUtf8()) << text.toStdString();
  }
}

}  // namespace
}  // namespace k3yz
