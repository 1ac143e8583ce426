#include "cli/report.h"

#include <charconv>
#include <string_view>

#include "cli/utf8.h"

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
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4).ptr;
  std::string out;
  for (const char* c = digits; c != end; ++c) {
    if (*c == '.') {
      AppendUtf8(std::u16string_view(&separator, 1), out);
    } else {
      out += *c;
    }
  }
  return out;
}

// Shortest text that reads back as the same double.
std::string JsonNumber(double value) {
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

void AppendJsonString(std::u16string_view text, std::string& out) {
  out += '"';
  AppendJsonEscaped(text, out);
  out += '"';
}

}  // namespace

void WriteTextReport(std::ostream& out, const StrengthReport& report, char16_t separator) {
  const DrawDistribution& draw = report.draw;
  const StrengthVerdict& verdict = report.verdict;
  out << "Длина пароля L: " << report.length << '\n'
      << "Скорость перебора V: " << report.speed << '\n'
      << "Срок действия пароля T: " << report.lifetime << '\n'
      << "Вероятность подбора пароля P: " << Utf8(report.probability_text) << '\n'
      << "S = V × T / P: " << Utf8(report.bound_text) << '\n'
      << "Позиций в алфавите N: " << draw.positions << '\n'
      << "Различных символов A: " << draw.distinct << '\n'
      << "Энтропия Шеннона: " << Bits(draw.shannon_bits, separator) << " бит на символ\n"
      << "Мин-энтропия: " << Bits(draw.min_entropy_bits, separator)
      << " бит на символ (p_max = " << draw.most_likely.numerator << '/'
      << draw.most_likely.denominator << ")\n";
  out << (verdict.meets ? "Вердикт: пароль выдерживает S (V × T × p_max^L ≤ P)\n"
                        : "Вердикт: пароль не выдерживает S (V × T × p_max^L > P)\n");
  if (verdict.margin_bits) {
    out << "Запас: " << Bits(*verdict.margin_bits, separator) << " бит\n";
  } else {
    out << "Запас: не ограничен (V × T ≤ 0)\n";
  }
  out << "Наименьшая длина, выдерживающая S: ";
  if (verdict.shortest_length) {
    out << *verdict.shortest_length << '\n';
  } else {
    out << "нет (p_max = 1)\n";
  }
}

void AppendJsonReport(const StrengthReport& report, std::string& out) {
  const DrawDistribution& draw = report.draw;
  const StrengthVerdict& verdict = report.verdict;
  out += "{\"length\":" + std::to_string(report.length);
  out += ",\"speed\":" + std::to_string(report.speed);
  out += ",\"lifetime\":" + std::to_string(report.lifetime);
  out += ",\"guess_probability\":";
  AppendJsonString(report.probability_text, out);
  out += ",\"guess_bound\":";
  AppendJsonString(report.bound_text, out);
  out += ",\"positions\":" + std::to_string(draw.positions);
  out += ",\"distinct\":" + std::to_string(draw.distinct);
  out += ",\"p_max\":{\"numerator\":" + std::to_string(draw.most_likely.numerator) +
         ",\"denominator\":" + std::to_string(draw.most_likely.denominator) + "}";
  out += ",\"shannon_bits\":" + JsonNumber(draw.shannon_bits);
  out += ",\"min_entropy_bits\":" + JsonNumber(draw.min_entropy_bits);
  out += std::string(",\"meets\":") + (verdict.meets ? "true" : "false");
  out += ",\"margin_bits\":" + (verdict.margin_bits ? JsonNumber(*verdict.margin_bits) : "null");
  out += ",\"shortest_length\":" +
         (verdict.shortest_length ? std::to_string(*verdict.shortest_length) : "null");
  out += '}';
}

}  // namespace k3yz
