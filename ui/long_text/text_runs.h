#pragma once

#include <QStringView>

namespace k3yz {

// Character steps over UTF-16 text in which a surrogate pair is one character.

// The position after the character that starts at `position`. Precondition: position < size.
qsizetype NextCharacter(QStringView text, qsizetype position);

// The start of the character that ends at `position`. Precondition: 0 < position.
qsizetype PreviousCharacter(QStringView text, qsizetype position);

// `position` moved back to the start of its character if it falls inside a surrogate pair.
qsizetype CharacterBoundary(QStringView text, qsizetype position);

// A half-open range of positions [start, end).
struct TextRun {
  qsizetype start;
  qsizetype end;
};

// The word under the unit at `index`: the longest run around it of units that are all white
// space or all not (as a double-click selects). Precondition: 0 <= index < size.
TextRun WordAt(QStringView text, qsizetype index);

}  // namespace k3yz
