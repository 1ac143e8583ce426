#pragma once

#include <QString>

namespace k3yz::samples {

// A password-like text without spaces: Cyrillic, Latin, digits and symbols, no period short
// enough to make two places of a long text look alike. `salt` shifts it, for texts that differ.
inline QString MakeText(qsizetype length, qsizetype salt = 0) {
  static const QString alphabet = QStringLiteral(
      "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!\"#$%&'()*+,-./"
      ":;<=>?@[\\]^_`{|}~");
  QString text(length, Qt::Uninitialized);
  QChar* units = text.data();
  for (qsizetype i = 0; i < length; ++i) {
    units[i] = alphabet[(i * 37 + i / 101 + salt) % alphabet.size()];
  }
  return text;
}

}  // namespace k3yz::samples
