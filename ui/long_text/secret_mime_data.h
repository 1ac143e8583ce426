#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/secret_text.h"

namespace k3yz {

class TLongTextEdit;

// What the long-text field puts on the clipboard: its secret text, shared and never copied for
// the clipboard, offered as text/plain and marked for clipboard managers as a secret
// ("x-kde-passwordManagerHint": "secret", as password managers mark theirs, so that a manager
// keeps it out of its history).
//
// Every conversion that a paste asks for (UTF-8 bytes for other programs, a QString in this one)
// is measured against the source field's memory gauge before it is made, with what Qt makes of
// it next (a QString and Latin-1 bytes, when an X11 program asks for Latin-1); one that does not
// fit, or whose allocation fails, gives nothing, and the field reports it (clipboardFailed). So
// does a request for Latin-1 text when the text has characters Latin-1 lacks (Qt would send "?"
// for them). The UTF-8 bytes are made once, exactly as long as they need to be, and kept; they
// and the shared text are wiped when the clipboard lets the data go, unless Qt still holds the
// bytes (a transfer in progress).
class SecretMimeData : public QMimeData {
  Q_OBJECT

 public:
  SecretMimeData(std::shared_ptr<const SecretText> text, TLongTextEdit* source);
  ~SecretMimeData() override;

  // The field that copied the text, while it exists.
  const TLongTextEdit* source() const { return source_; }
  const std::shared_ptr<const SecretText>& secret() const { return text_; }

  QStringList formats() const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  // Whether `bytes` more fit in memory now; reports it if not.
  bool affords(std::uint64_t bytes) const;
  void refuse(std::uint64_t needed, std::uint64_t available) const;
  void report(const QString& message) const;

  std::shared_ptr<const SecretText> text_;
  QPointer<TLongTextEdit> source_;
  mutable QByteArray utf8_;
};

// The number of UTF-8 bytes `text` takes as Qt converts it (a lone surrogate as "?").
qsizetype Utf8Size(QStringView text);
// `text` as UTF-8, as Qt's toUtf8() gives it, in exactly Utf8Size(text) bytes (toUtf8() first
// takes three a unit). Throws std::bad_alloc.
QByteArray ToUtf8(QStringView text);

}  // namespace k3yz
