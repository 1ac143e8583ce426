/*
 * Makes an argument fit for a message by decoding it one character at a time and escaping what
 * would not show as itself. Where decoding fails, one byte is escaped and decoding resumes at the
 * next.
 */
#include "cli/echo_text.h"

#include "cli/utf8.h"

namespace k3yz {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Characters a terminal would not show as themselves: they move, hide or reorder text.
bool HidesOrMovesText(char32_t point) {
  return (point >= 0x80 && point <= 0x9F) || point == 0x061C || point == 0x180E ||
         (point >= 0x200B && point <= 0x200F) || (point >= 0x2028 && point <= 0x202E) ||
         (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF;
}

void AppendHex(std::string& out, unsigned value, int digits) {
  // Highest digit first: 0x1B with two digits takes shifts 4 and 0 and gives "1B".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHex[(value >> shift) & 0xF];
  }
}

}  // namespace

std::string EchoArgument(std::string_view argument) {
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < argument.size(); ++characters) {
    // Tested only while bytes remain, so an argument of exactly 64 characters gets no "…".
    if (characters == kEchoedCharacters) {
      return shown + "…";
    }
    char32_t point = 0;
    const std::size_t length = Utf8SequenceLength(argument, i, point);
    if (length == 0) {
      shown += "\\x";
      AppendHex(shown, static_cast<unsigned char>(argument[i]), 2);
      ++i;
      continue;
    }
    // Doubled, so that a typed "\x41" cannot be taken for an escaped byte.
    if (point == '\\') {
      shown += "\\\\";
    } else if (point == '\t') {
      shown += "\\t";
    } else if (point == '\n') {
      shown += "\\n";
    } else if (point == '\r') {
      shown += "\\r";
    } else if (point < 0x20 || point == 0x7F) {
      shown += "\\x";
      AppendHex(shown, static_cast<unsigned>(point), 2);
    } else if (HidesOrMovesText(point)) {
      // Four digits are enough: the highest point HidesOrMovesText accepts is 0xFEFF.
      shown += "\\u";
      AppendHex(shown, static_cast<unsigned>(point), 4);
    } else {
      shown.append(argument.substr(i, length));
    }
    i += length;
  }
  return shown;
}

}  // namespace k3yz
