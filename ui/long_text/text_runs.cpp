#include "ui/long_text/text_runs.h"

#include <QChar>

namespace k3yz {

namespace {

// A superset of the white-space units, written without branches so that a whole block is
// tested at once (the compiler turns the loop into vector instructions).
unsigned MaybeSpace(char16_t c) {
  return unsigned{c <= 0x20} | unsigned{c == 0x85} | unsigned{c == 0xA0} | unsigned{c == 0x1680} |
         unsigned{static_cast<char16_t>(c - 0x2000) <= 0x5F} | unsigned{c == 0x3000};
}

bool IsSpace(char16_t c) {
  return MaybeSpace(c) != 0 && QChar::isSpace(char32_t{c});
}

// Blocks of units tested together when looking for the end of a word.
constexpr qsizetype kBlock = 64;

bool BlockMaySpace(const char16_t* units) {
  unsigned any = 0;
  for (qsizetype i = 0; i < kBlock; ++i) {
    any |= MaybeSpace(units[i]);
  }
  return any != 0;
}

// The first position at or after `from` whose unit is not of the class `space`, or the size.
qsizetype RunEnd(QStringView text, qsizetype from, bool space) {
  const auto* units = text.utf16();
  const qsizetype size = text.size();
  qsizetype i = from;
  if (!space) {
    // Long words (a password without spaces is one) are skipped a block at a time.
    while (i + kBlock <= size && !BlockMaySpace(units + i)) {
      i += kBlock;
    }
  }
  while (i < size && IsSpace(units[i]) == space) {
    ++i;
  }
  return i;
}

// The first position of the run of units of the class `space` that ends at `to`.
qsizetype RunStart(QStringView text, qsizetype to, bool space) {
  const auto* units = text.utf16();
  qsizetype i = to;
  if (!space) {
    while (i >= kBlock && !BlockMaySpace(units + i - kBlock)) {
      i -= kBlock;
    }
  }
  while (i > 0 && IsSpace(units[i - 1]) == space) {
    --i;
  }
  return i;
}

}  // namespace

qsizetype NextCharacter(QStringView text, qsizetype position) {
  if (position + 1 < text.size() && text[position].isHighSurrogate() &&
      text[position + 1].isLowSurrogate()) {
    return position + 2;
  }
  return position + 1;
}

qsizetype PreviousCharacter(QStringView text, qsizetype position) {
  if (position >= 2 && text[position - 1].isLowSurrogate() &&
      text[position - 2].isHighSurrogate()) {
    return position - 2;
  }
  return position - 1;
}

qsizetype CharacterBoundary(QStringView text, qsizetype position) {
  if (position > 0 && position < text.size() && text[position].isLowSurrogate() &&
      text[position - 1].isHighSurrogate()) {
    return position - 1;
  }
  return position;
}

TextRun WordAt(QStringView text, qsizetype index) {
  const bool space = IsSpace(text.utf16()[index]);
  return {RunStart(text, index, space), RunEnd(text, index, space)};
}

}  // namespace k3yz
