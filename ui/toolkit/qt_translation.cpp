/*
 * Finds Qt's base translation in the folder Qt itself reports; the translator takes effect only
 * once installed in the application.
 */
#include "ui/toolkit/qt_translation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace k3yz {

bool LoadQtTranslation(QTranslator& translator, const QLocale& locale) {
  return translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace k3yz
