/*
 * Answers the clipboard's requests for one shared secret text. Qt calls retrieveData, which
 * settles the password hint and unknown formats at once, works out how many bytes a paste would
 * cost, puts that figure to affords, and only then converts. The UTF-8 bytes stay in utf8_ for
 * later pastes, until the destructor hands them to WipeIfSole. A refusal or a failed allocation
 * yields an empty QVariant, and its message goes through report to the source field.
 */
#include "ui/long_text/secret_mime_data.h"

#include <new>

#include "core/password_memory.h"
#include "ui/long_text/long_text_edit.h"
#include "ui/long_text/paste_target.h"
#include "ui/long_text/wipe.h"

namespace k3yz {
namespace {

const QString kPlainText = QStringLiteral("text/plain");
const QString kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");

// Borrows the units without copying them, so the view must not outlive the SecretText.
QStringView View(const SecretText& text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsLatin1(QStringView text) {
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The branches must stay in step with those of ToUtf8, which allocates exactly this many bytes and
// writes them with no bounds check. U+00E9 counts 2, U+20AC counts 3, and a surrogate pair counts
// 4 for its two units.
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
      // Steps over the low half, which would otherwise be counted again as a lone one.
      ++i;
    } else {
      bytes += 1;  // a lone half becomes "?"
    }
  }
  return bytes;
}

QByteArray ToUtf8(QStringView text) {
  QByteArray bytes(Utf8Size(text), Qt::Uninitialized);
  char* out = bytes.data();
  const auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) {
      put(unit);
    } else if (unit < 0x800) {
      put(0xC0u | (unit >> 6u));
      put(0x80u | (unit & 0x3Fu));
    } else if (!QChar::isSurrogate(unit)) {
      put(0xE0u | (unit >> 12u));
      put(0x80u | ((unit >> 6u) & 0x3Fu));
      put(0x80u | (unit & 0x3Fu));
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
               text[i + 1].isLowSurrogate()) {
      // The pair D83D DE00 gives U+1F600, written as F0 9F 98 80.
      const char32_t code = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
      put(0xF0u | (code >> 18u));
      put(0x80u | ((code >> 12u) & 0x3Fu));
      put(0x80u | ((code >> 6u) & 0x3Fu));
      put(0x80u | (code & 0x3Fu));
      ++i;
    } else {
      put('?');
    }
  }
  return bytes;
}

SecretMimeData::SecretMimeData(std::shared_ptr<const SecretText> text, TLongTextEdit* source)
    : text_(std::move(text)), source_(source) {
  // Before the first paste is asked for: the watch sees each request before Qt answers it.
  WatchPasteTargets();
}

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
  const auto units = static_cast<std::uint64_t>(text.size());
  // A paste into this program: a copy of its own for whoever asked.
  if (type.id() == QMetaType::QString) {
    const std::uint64_t needed = units * sizeof(QChar);
    try {
      return affords(needed) ? QVariant(text.toString()) : QVariant();
    } catch (const std::bad_alloc&) {
      // The gauge had let this size through, yet the allocation failed, so the message gives 0 MiB
      // as available.
      refuse(needed, 0);
      return QVariant();
    }
  }
  // Another program's paste: the UTF-8 bytes, from which Qt makes Latin-1 text through a QString
  // of its own when that is what was asked for.
  const PasteTarget target = CurrentPasteTarget();
  if (target == PasteTarget::kLatin1 && !IsLatin1(text)) {
    report(
        QStringLiteral("Программа, в которую вставляется скопированный текст, просит его в "
                       "кодировке Latin-1, а в нём есть символы вне её: текст не передан."));
    return QVariant();
  }
  // Bytes kept from an earlier paste cost nothing more.
  std::uint64_t needed = utf8_.isEmpty() ? static_cast<std::uint64_t>(Utf8Size(text)) : 0;
  if (target != PasteTarget::kUtf8) {
    // Two bytes a unit for Qt's QString and one for the Latin-1 result: 1000 units add 3000 bytes.
    // kEither is charged this too, since it may turn out to be Latin-1.
    needed += units * (sizeof(QChar) + 1);
  }
  try {
    if (!affords(needed)) {
      return QVariant();
    }
    if (utf8_.isEmpty() && !text.isEmpty()) {
      // If this throws, utf8_ is still empty and the next paste tries again.
      utf8_ = ToUtf8(text);
    }
    // The returned array shares its buffer with utf8_, so the destructor can overwrite the bytes
    // only once Qt has dropped its share.
    return utf8_;
  } catch (const std::bad_alloc&) {
    refuse(needed, 0);
    return QVariant();
  }
}

bool SecretMimeData::affords(std::uint64_t bytes) const {
  // Small requests pass without asking the gauge.
  if (bytes <= kAlwaysAffordable) {
    return true;
  }
  const std::uint64_t available = source_ != nullptr ? source_->memoryGauge().AvailableBytes()
                                                     : SystemMemoryGauge().AvailableBytes();
  if (bytes <= available) {
    return true;
  }
  refuse(bytes, available);
  return false;
}

// Need is rounded up and availability down to whole MiB: 1048577 bytes needed show as 2, the same
// number available as 1.
void SecretMimeData::refuse(std::uint64_t needed, std::uint64_t available) const {
  const qsizetype length = text_ ? static_cast<qsizetype>(text_->size()) : 0;
  report(QStringLiteral("Недостаточно памяти, чтобы вставить скопированный текст длиной %1 "
                        "символов: нужно %2 МиБ, доступно %3 МиБ.")
             .arg(length)
             .arg((needed + (1u << 20) - 1) >> 20)
             .arg(available >> 20));
}

void SecretMimeData::report(const QString& message) const {
  if (source_ != nullptr) {  // else the window has gone: no one to tell
    source_->reportClipboardFailure(message);
  }
}

}  // namespace k3yz
