/*
 * Builds the k3yz-cli manual page as one roff string, appended section by section from top to
 * bottom. Prose constants and table entries pass through Roff, which makes plain text harmless to
 * the formatter, while requests, font changes and the fixed sections are written as roff by hand.
 * The options, character sets, exit statuses and look-alike groups are read from the program's own
 * tables, so a change there reaches the page without an edit here. Nothing is passed through Tr,
 * so the page stays in English in any locale.
 */
#include "cli/manual.h"

#include <cstdint>
#include <string>

#include "cli/help.h"
#include "cli/look_alikes.h"
#include "cli/options.h"
#include "cli/run.h"
#include "cli/utf8.h"
#include "core/char_sets.h"

#ifndef K3YZ_VERSION
#error "K3YZ_VERSION is set by the build"
#endif

namespace k3yz {
namespace {

// `text` as roff text: the backslash and the minus sign escaped, every character beyond ASCII
// as its code point (so any groff reads it), a line that would begin with a request guarded.
std::string Roff(std::string_view text) {
  std::string out;
  // The start of the text counts as the start of a line, since callers often place the result
  // right after a newline. Where it lands in mid-line, the guard adds nothing visible.
  bool line_start = true;
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    std::size_t length = Utf8SequenceLength(text, i, point);
    // A byte that begins no valid sequence becomes U+FFFD, and the scan moves on by one byte, so
    // the loop always ends.
    if (length == 0) {
      point = 0xFFFD;
      length = 1;
    }
    // A dot or an apostrophe opening a line would be read as a request and its line lost from the
    // page. The guard \& has no width and stops that.
    if (line_start && (point == '.' || point == '\'')) {
      out += "\\&";
    }
    if (point == '\\') {
      out += "\\e";
    } else if (point == '-') {
      out += "\\-";
    } else if (point >= 0x80) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\[u";
      // At least four digits, as groff's \[uXXXX] form wants, so leading zeros stay: U+00D7 gives
      // \[u00D7].
      for (int shift = point > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
        out += kHex[(point >> shift) & 0xF];
      }
      out += ']';
    } else {
      out += static_cast<char>(point);
    }
    // Follows the input character, not what was written for it, so a line break inside the text
    // arms the guard again.
    line_start = point == '\n';
    i += length;
  }
  return out;
}

std::string Roff(std::u16string_view text) {
  std::string utf8;
  AppendUtf8(text, utf8);
  return Roff(std::string_view(utf8));
}

// Four digits cover any char16_t: 0x0430 gives U+0430. The result has no character special to
// roff, so it goes into the page without Roff.
std::string CodePoint(char16_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += kHex[(c >> shift) & 0xF];
  }
  return text;
}

// Tells apart twins that look the same in print. Among the look-alike groups only the vertical bar
// falls through to "symbol".
const char* Script(char16_t c) {
  if (c >= 0x0400 && c <= 0x04FF) {
    return "Cyrillic";
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return "Latin";
  }
  if (c >= '0' && c <= '9') {
    return "digit";
  }
  return "symbol";
}

// The parts that only the manual page has.
constexpr std::string_view kDrawText =
    "Each password is drawn as the window draws it: every character is k, uniform on 0 to N "
    "(N the number of positions in the alphabet), with k = 0 taken as 1, and the character at "
    "position k; so the alphabet's first position comes up twice as often as each of the "
    "others, and a character that stands in two chosen sets twice as often too. The random "
    "words come from the kernel's getrandom(2), read in blocks shared by the passwords. When it "
    "fails, the program ends with status 1: the passwords drawn whole before are printed, the "
    "one being drawn is not; a password of more than 8192 characters is written as it is drawn, "
    "a slice at a time, and of it the slices already written stay, without a line end.";

// Plain prose like its neighbours: ManualPage runs it through Roff, so a roff escape typed here
// would be printed literally.
constexpr std::string_view kOutputText =
    "By default only the passwords are printed, one a line. --report adds the strength report "
    "after an empty line; --json prints the passwords and the report as one line of JSON; "
    "--check makes the exit status say whether the password meets S. Passwords are written as "
    "they are drawn, a long one a slice at a time, so the memory the program needs does not grow "
    "with the length or the count.";

// p_max follows from the draw: with 62 different positions, k has 63 equally likely values and two
// of them give the first position, so p_max is 2/63, about 4.98 bits of min-entropy.
constexpr std::string_view kReportText =
    "The report gives L, V and T as read; P and S as the window shows them, with the decimal "
    "separator of the locale; N, the positions in the alphabet, and A, its different "
    "characters; the Shannon entropy and the min-entropy of one character, in bits, and p_max, "
    "the probability of the most likely character; the verdict: the most likely password has "
    "probability p_max^L, and it meets S exactly when V × T × p_max^L ≤ P, decided "
    "with integers, not floating point; the margin, L × log2(1/p_max) - log2(V × T / P) "
    "bits, negative when S is not met; and the shortest length that meets S with this "
    "alphabet.";

constexpr std::string_view kJsonText =
    "One object: \"passwords\", an array of strings, and \"report\", an object with the keys "
    "\"length\", \"speed\", \"lifetime\" (integers), \"guess_probability\" and \"guess_bound\" "
    "(P and S as the window shows them, as strings, always with \".\"), \"positions\" and "
    "\"distinct\" (N and A), \"p_max\" (an object with \"numerator\" and \"denominator\"), "
    "\"shannon_bits\" and \"min_entropy_bits\" (numbers), \"meets\" (true or false), "
    "\"margin_bits\" (a number, or null when V × T ≤ 0) and \"shortest_length\" (an "
    "integer, or null when no length meets S). Numbers never depend on the locale.";

// Neither twin is kept in place of the other: with Latin letters and digits chosen, both O and 0
// go.
constexpr std::string_view kLookAlikeText =
    "With --exclude-similar a character is left out of the alphabet when another character of "
    "one of its groups below is in the alphabet too, so that no character left can be taken for "
    "another one of it; the draw and the verdict then work on the characters left. Letters of "
    "one script alone lose nothing: a Cyrillic letter goes only when its Latin twin is chosen "
    "too. The groups:";

// Takes text that is already roff, so the caller escapes it first. The closing newline lets the
// next request start its own line.
void Paragraph(std::string& page, std::string_view roff) {
  page += ".PP\n";
  page += roff;
  page += '\n';
}

}  // namespace

std::string ManualPage(std::string_view date) {
  std::string page;
  page +=
      ".\\\" The manual page of k3yz-cli, written by k3yz-cli-manual from the program's tables.\n";
  // K3YZ_VERSION must be a string literal, because it is joined to its neighbours at compile time.
  // The date goes in unescaped between quotes, so it must not contain a double quote.
  page += ".TH K3YZ\\-CLI 1 \"" + std::string(date) +
          "\" \"qu1x k3yz " K3YZ_VERSION "\" \"User Commands\"\n";
  page += ".SH NAME\nk3yz\\-cli \\- draw passwords and judge them against a guessing bound\n";
  page += ".SH SYNOPSIS\n.B k3yz\\-cli\n[\\fIOPTION\\fR]...\n";
  page += ".SH DESCRIPTION\n" + Roff(kPurposeText) + '\n';
  Paragraph(page, Roff(kDrawText));
  Paragraph(page, Roff(kOutputText));

  page += ".SH OPTIONS\n";
  // The line after .TP is the tag and what follows is its indented body. For length the tag reads
  // \fB\-l\fR, \fB\-\-length\fR=\fIL\fR.
  for (const OptionForm& option : OptionForms()) {
    page += ".TP\n";
    if (option.short_name != '\0') {
      page += "\\fB\\-" + std::string(1, option.short_name) + "\\fR, ";
    }
    page += "\\fB\\-\\-" + Roff(std::string_view(option.long_name)) + "\\fR";
    if (option.argument != nullptr) {
      page += "=\\fI" + Roff(std::string_view(option.argument)) + "\\fR";
    }
    page += '\n' + Roff(std::string_view(option.help)) + '\n';
  }
  Paragraph(page, Roff(kNumberSyntaxText));

  page +=
      ".SH CHARACTER SETS\nThe alphabet is the chosen sets joined in the order of their "
      "numbers; a character in two chosen sets stands in it twice.\n";
  for (const SetLabel& set : SetLabels()) {
    page += ".TP\n.B " + std::to_string(set.set) + '\n';
    page += Roff(CharSetContent(set.set));
    // A space cannot be seen in the printed set, so it is named in words.
    if (set.set == kSetCount) {
      page += " (and the space)";
    }
    page += '\n';
  }

  page += ".SH LOOK\\-ALIKE CHARACTERS\n" + Roff(kLookAlikeText) + '\n';
  for (const std::u16string_view group : LookAlikeGroups()) {
    page += ".IP \\(bu 2\n";
    std::string line;
    for (const char16_t c : group) {
      // The group of the two small letters a gives "\[u0430] (U+0430, Cyrillic), a (U+0061,
      // Latin)".
      line += (line.empty() ? "" : ", ") + Roff(std::u16string_view(&c, 1)) + " (" + CodePoint(c) +
              ", " + Script(c) + ")";
    }
    page += line + '\n';
  }

  page += ".SH REPORT\n" + Roff(kReportText) + '\n';
  page += ".SH JSON\n" + Roff(kJsonText) + '\n';
  page += ".SH EXIT STATUS\n";
  for (const ExitStatusForm& exit : ExitStatuses()) {
    page += ".TP\n.B " + std::to_string(exit.status) + '\n' + Roff(std::string_view(exit.meaning)) +
            '\n';
  }
  // Written directly as roff, so any minus sign or backslash added here has to be escaped by hand.
  page +=
      ".SH ENVIRONMENT\n"
      ".TP\n\\fBLC_ALL\\fR, \\fBLC_MESSAGES\\fR, \\fBLANG\\fR, \\fBLANGUAGE\\fR\n"
      "The language of the program's own texts: English, or Russian where the locale's "
      "language is Russian. The two messages of the window (a value that cannot be read, no "
      "set chosen) are then its own Russian texts.\n"
      ".TP\n\\fBLC_ALL\\fR, \\fBLC_NUMERIC\\fR, \\fBLANG\\fR\n"
      "The decimal separator of the report, as the window's fields use it; JSON always "
      "uses \".\".\n";
  // Between .nf and .fi lines are not filled, so each command keeps its own line; \- prints a real
  // minus sign rather than a hyphen.
  page +=
      ".SH EXAMPLES\n"
      "Five passwords of 16 characters, Latin letters and digits:\n"
      ".PP\n.RS\n.nf\nk3yz\\-cli \\-n 5 \\-l 16\n.fi\n.RE\n.PP\n"
      "Letters of both alphabets and digits without look-alikes, failing a script when "
      "the password is too short for S:\n"
      ".PP\n.RS\n.nf\nk3yz\\-cli \\-s 3,6,7 \\-B \\-l 12 \\-\\-check || echo too weak\n"
      ".fi\n.RE\n.PP\n"
      "The verdict for a guessing speed of 10^6 a second over a year, as JSON:\n"
      ".PP\n.RS\n.nf\nk3yz\\-cli \\-j \\-\\-speed 1000000 \\-\\-lifetime 31536000\n.fi\n.RE\n";
  page += ".SH SEE ALSO\n.BR pwgen (1),\n.BR apg (1),\n.BR getrandom (2)\n";
  return page;
}

}  // namespace k3yz
