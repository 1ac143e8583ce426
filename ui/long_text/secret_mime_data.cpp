#include "ui/long_text/secret_mime_data.h"

#include <new>

#include "ui/long_text/long_text_edit.h"
#include "ui/long_text/wipe.h"

namespace k3yz {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");

QStringView View(const SecretText& text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

qsizetype Utf8Size(QStringView text) {
  qsizetype bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (!QChar::isSurrogate(unit)) {
      bytes += 3;
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
               text[i + 1].isLowSurrogate()) {
      bytes += 4;
      ++i;
    } else {
      bytes += 1;  // a lone half becomes "?"
    }
  }
  return bytes;
}

SecretMimeData::SecretMimeData(std::shared_ptr<const SecretText> text, TLongTextEdit* source)
    : text_(std::move(text)), source_(source) {}

SecretMimeData::~SecretMimeData() {
  WipeIfSole(utf8_);
}

QStringList SecretMimeData::formats() const {
  return {kPlainText, kPasswordHint};
}

QVariant SecretMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType == kPasswordHint) {
    return QByteArray("secret");
  }
  if (mimeType != kPlainText || !text_) {
    return QVariant();
  }
  const QStringView text = View(*text_);
  try {
    if (type.id() == QMetaType::QString) {
      // A paste into this program: a copy of its own for whoever asked.
      if (!Affords(static_cast<std::uint64_t>(text.size()) * sizeof(QChar))) {
        return QVariant();
      }
      return text.toString();
    }
    if (utf8_.isEmpty() && !text.isEmpty()) {
      if (!Affords(static_cast<std::uint64_t>(Utf8Size(text)))) {
        return QVariant();
      }
      utf8_ = text.toUtf8();
    }
    return utf8_;
  } catch (const std::bad_alloc&) {
    Refuse(static_cast<std::uint64_t>(Utf8Size(text)), 0);
    return QVariant();
  }
}

bool SecretMimeData::Affords(std::uint64_t bytes) const {
  const std::uint64_t available = source_ != nullptr ? source_->memoryGauge().AvailableBytes()
                                                     : SystemMemoryGauge().AvailableBytes();
  if (bytes <= available) {
    return true;
  }
  Refuse(bytes, available);
  return false;
}

void SecretMimeData::Refuse(std::uint64_t needed, std::uint64_t available) const {
  if (source_ == nullptr) {
    return;  // the window has gone: no one to tell
  }
  const qsizetype length = text_ ? static_cast<qsizetype>(text_->size()) : 0;
  source_->reportClipboardFailure(
      QStringLiteral("Недостаточно памяти, чтобы вставить скопированный текст длиной %1 символов: "
                     "нужно %2 МиБ, доступно %3 МиБ.")
          .arg(length)
          .arg((needed + (1u << 20) - 1) >> 20)
          .arg(available >> 20));
}

}  // namespace k3yz
