/*
 * Turns a finished StrengthReport into UTF-8 text: a translated report for people, a JSON object
 * with fixed keys for programs, and a one-line shortfall message. The strength figures arrive
 * already computed; here they are only formatted, and a margin or shortest length the verdict
 * lacks becomes a sentence or null. The two reports append to the caller's string and keep what it
 * already holds. Text for people takes the caller's decimal separator, while JSON keeps the point.
 */
#include "cli/report.h"

#include <charconv>
#include <string_view>

#include "cli/translation.h"
#include "cli/utf8.h"
#include "core/field_real.h"

namespace k3yz {
namespace {

std::string Utf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(text, out);
  return out;
}

// Four decimals, with `separator` for the point; to_chars is locale-free.
std::string Bits(double value, char16_t separator) {
  char digits[64];
  // to_chars writes no terminating null, so only this end pointer bounds the digits.
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4).ptr;
  std::string out;
  for (const char* c = digits; c != end; ++c) {
    if (*c == '.') {
      // The separator may take several bytes in UTF-8, so it is encoded rather than added as a
      // char: with a comma, 3.2776 becomes "3,2776".
      AppendUtf8(std::u16string_view(&separator, 1), out);
    } else {
      out += *c;
    }
  }
  return out;
}

// Shortest text that reads back as the same double.
std::string JsonNumber(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer always suffices.
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

void AppendJsonString(std::u16string_view text, std::string& out) {
  out += '"';
  AppendJsonEscaped(text, out);
  out += '"';
}

// Translates the pattern itself, so callers pass the English text marked with N_, not the result
// of Tr.
std::string Line(const char* pattern, std::string_view value) {
  return Format(Tr(pattern), {value}) + '\n';
}

}  // namespace

void AppendTextReport(const StrengthReport& report, char16_t separator, std::string& out) {
  const DrawDistribution& draw = report.draw;
  const StrengthVerdict& verdict = report.verdict;
  out += Line(N_("Password length L: %s"), std::to_string(report.length));
  out += Line(N_("Guessing speed V: %s"), std::to_string(report.speed));
  out += Line(N_("Password lifetime T: %s"), std::to_string(report.lifetime));
  out += Line(N_("Probability of guessing the password P: %s"),
              Utf8(FormatFieldReal(report.probability, separator)));
  // A formula reads the same in every language, so it bypasses the catalogue.
  out += "S = V × T / P: " + Utf8(FormatFieldReal(report.bound, separator)) + '\n';
  out += Line(N_("Positions in the alphabet N: %s"), std::to_string(draw.positions));
  out += Line(N_("Distinct characters A: %s"), std::to_string(draw.distinct));
  out += Line(N_("Shannon entropy: %s bits per character"), Bits(draw.shannon_bits, separator));
  // Line takes one value and this text two, for example 2.4594 and "2/11". The temporary strings
  // live until the full expression ends, so the views Format receives stay valid.
  out += Format(
      Tr("Min-entropy: %s bits per character (p_max = %s)"),
      {Bits(draw.min_entropy_bits, separator), std::to_string(draw.most_likely.numerator) + '/' +
                                                   std::to_string(draw.most_likely.denominator)});
  out += '\n';
  out += verdict.meets ? Tr("Verdict: the password meets S (V × T × p_max^L ≤ P)")
                       : Tr("Verdict: the password does not meet S (V × T × p_max^L > P)");
  out += '\n';
  if (verdict.margin_bits) {
    out += Line(N_("Margin: %s bits"), Bits(*verdict.margin_bits, separator));
  } else {
    out += Tr("Margin: unlimited (V × T ≤ 0)");
    out += '\n';
  }
  if (verdict.shortest_length) {
    out += Line(N_("Shortest length that meets S: %s"), std::to_string(*verdict.shortest_length));
  } else {
    out += Tr("Shortest length that meets S: none (p_max = 1)");
    out += '\n';
  }
}

// The margin is negative here, so its sign is turned: -15.25 reads as "15.2500" bits short.
std::string ShortfallLine(const StrengthVerdict& verdict, char16_t separator) {
  // A verdict that is not met always has a margin: V × T > 0.
  return Line(N_("k3yz-cli: the password does not meet S: %s bits short"),
              Bits(-verdict.margin_bits.value_or(0), separator));
}

void AppendJsonReport(const StrengthReport& report, std::string& out) {
  const DrawDistribution& draw = report.draw;
  const StrengthVerdict& verdict = report.verdict;
  out += "{\"length\":" + std::to_string(report.length);
  out += ",\"speed\":" + std::to_string(report.speed);
  out += ",\"lifetime\":" + std::to_string(report.lifetime);
  // JSON is read by programs: the same "." in every locale.
  out += ",\"guess_probability\":";
  AppendJsonString(FormatFieldReal(report.probability, u'.'), out);
  out += ",\"guess_bound\":";
  AppendJsonString(FormatFieldReal(report.bound, u'.'), out);
  out += ",\"positions\":" + std::to_string(draw.positions);
  out += ",\"distinct\":" + std::to_string(draw.distinct);
  out += ",\"p_max\":{\"numerator\":" + std::to_string(draw.most_likely.numerator) +
         ",\"denominator\":" + std::to_string(draw.most_likely.denominator) + "}";
  out += ",\"shannon_bits\":" + JsonNumber(draw.shannon_bits);
  out += ",\"min_entropy_bits\":" + JsonNumber(draw.min_entropy_bits);
  // The std::string starts the concatenation, since two C string pointers cannot be added.
  out += std::string(",\"meets\":") + (verdict.meets ? "true" : "false");
  // An absent value is written as a bare null, without quotes, so that the key is present in every
  // report.
  out += ",\"margin_bits\":" + (verdict.margin_bits ? JsonNumber(*verdict.margin_bits) : "null");
  out += ",\"shortest_length\":" +
         (verdict.shortest_length ? std::to_string(*verdict.shortest_length) : "null");
  out += '}';
}

}  // namespace k3yz
