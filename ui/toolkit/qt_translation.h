#pragma once

class QLocale;
class QTranslator;

namespace k3yz {

// Loads into `translator` Qt's own translation (qtbase_<language>.qm, from Qt's translations
// folder) for the languages of `locale`, best first; false if there is none (English, Qt's own
// texts, then stays). It translates what Qt itself shows (the fields' context menus, the scroll
// bars' menus, the names of actions for assistive tools); the program's own captions and
// messages are Russian and never pass through it.
bool LoadQtTranslation(QTranslator& translator, const QLocale& locale);

}  // namespace k3yz
