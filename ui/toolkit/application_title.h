#pragma once

#include <QString>

namespace k3yz {

// The application title by the platform's rule: the program file's name without its folder and
// without anything from its first full stop on, every character after the first in lower case
// ("dir/MAIN.TOOL.EXE" gives "Main").
QString ApplicationTitle(const QString& program_file);

}  // namespace k3yz
