#include "ui/toolkit/application_title.h"

namespace k3yz {

QString ApplicationTitle(const QString& program_file) {
  QString name = program_file.mid(program_file.lastIndexOf(u'/') + 1);
  if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
    name.truncate(dot);
  }
  // The first character may be a surrogate pair; it stays as it is.
  const qsizetype first = !name.isEmpty() && name.front().isHighSurrogate() ? 2 : 1;
  if (name.size() <= first) {
    return name;
  }
  return name.left(first) + name.mid(first).toLower();
}

}  // namespace k3yz
