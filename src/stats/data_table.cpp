#include "stats/data_table.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The byte where the text stops being UTF-8, or npos. Overlong forms,
// surrogates and code points past U+10FFFF are no UTF-8.
std::size_t firstNonUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      c = b & 0x07;
    } else {
      return i;
    }
    if (i + more >= text.size()) return i;
    for (int k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return i;
      c = (c << 6) | (t & 0x3F);
    }
    const bool overlong = (more == 2 && c < 0x800) || (more == 3 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return i;
    i += more + 1;
  }
  return std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A field wholly in double quotes, as spreadsheets write names: without
// them, "" standing for one quote.
std::string unquoted(std::string_view field) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  std::string out;
  for (std::size_t k = 1; k + 1 < field.size(); ++k) {
    out.push_back(field[k]);
    if (field[k] == '"' && field[k + 1] == '"' && k + 2 < field.size()) ++k;
  }
  return out;
}

enum class Separator { semicolon, tab, blanks, comma };

// The file's one separator: ";" where a line holds one, else a tab, else
// blanks where a line holds a blank between two fields that is not beside a
// comma ("1,5 2,3"), else a comma ("10,8.04", "10, 8.04"). The first line is
// left out while another is there: a header's names may hold blanks.
Separator separatorOf(const std::vector<std::string_view>& lines) {
  const std::size_t from = lines.size() > 1 ? 1 : 0;
  auto any = [&](auto&& test) {
    for (std::size_t k = from; k < lines.size(); ++k)
      if (test(lines[k])) return true;
    return false;
  };
  if (any([](std::string_view l) { return l.find(';') != std::string_view::npos; })) return Separator::semicolon;
  if (any([](std::string_view l) { return l.find('\t') != std::string_view::npos; })) return Separator::tab;
  const bool blankBetween = any([](std::string_view l) {
    l = trimmed(l);
    for (std::size_t k = 1; k + 1 < l.size(); ++k) {
      if (l[k] != ' ') continue;
      std::size_t a = k, b = k;
      while (a > 0 && l[a - 1] == ' ') --a;
      while (b + 1 < l.size() && l[b + 1] == ' ') ++b;
      if (l[a - 1] != ',' && l[b + 1] != ',') return true;
      k = b;
    }
    return false;
  });
  return blankBetween ? Separator::blanks : Separator::comma;
}

std::vector<std::string> fieldsOf(std::string_view line, Separator separator) {
  std::vector<std::string> fields;
  line = trimmed(line);
  if (separator == Separator::blanks) {
    std::size_t k = 0;
    while (k < line.size()) {
      while (k < line.size() && isBlank(line[k])) ++k;
      const std::size_t start = k;
      while (k < line.size() && !isBlank(line[k])) ++k;
      if (k > start) fields.push_back(unquoted(line.substr(start, k - start)));
    }
    return fields;
  }
  const char mark = separator == Separator::semicolon ? ';' : separator == Separator::tab ? '\t' : ',';
  for (;;) {
    const std::size_t at = line.find(mark);
    fields.push_back(unquoted(trimmed(line.substr(0, at))));
    if (at == std::string_view::npos) break;
    line.remove_prefix(at + 1);
  }
  return fields;
}

}  // namespace

bool decimalText(std::string_view field, bool commaAllowed, std::string& value) {
  std::string sign;
  std::size_t k = 0;
  if (k < field.size() && (field[k] == '-' || field[k] == '+')) sign = field[k++];
  std::string digits;  // before and after the point, the point's place apart
  int pointAt = -1;
  for (; k < field.size(); ++k) {
    const char c = field[k];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (pointAt < 0 && (c == '.' || (c == ',' && commaAllowed))) {
      pointAt = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  // An exponent, as statistics programs write small values (2e-04): the
  // point moves, the text stays a plain decimal.
  if (k < field.size() && (field[k] == 'e' || field[k] == 'E')) {
    ++k;
    bool negative = false;
    if (k < field.size() && (field[k] == '-' || field[k] == '+')) negative = field[k++] == '-';
    int exponent = 0, exponentDigits = 0;
    for (; k < field.size() && field[k] >= '0' && field[k] <= '9' && exponentDigits < 3; ++k, ++exponentDigits)
      exponent = exponent * 10 + (field[k] - '0');
    if (exponentDigits == 0) return false;
    pointAt += negative ? -exponent : exponent;
  }
  if (k != field.size()) return false;
  if (pointAt < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointAt), '0');
    pointAt = 0;
  }
  if (pointAt > static_cast<int>(digits.size())) digits.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  std::string before = digits.substr(0, static_cast<std::size_t>(pointAt));
  std::string after = digits.substr(static_cast<std::size_t>(pointAt));
  const bool exponentGiven = field.find_first_of("eE") != std::string_view::npos;
  if (exponentGiven) {
    // Only what the exponent made: no zeros before or after that the text
    // did not have in that place.
    before.erase(0, std::min(before.find_first_not_of('0'), before.size() > 0 ? before.size() - 1 : 0));
    while (!after.empty() && after.back() == '0') after.pop_back();
    if (before.empty()) before.push_back('0');  // not = "0": GCC 12 sees an overlap there
  }
  const std::size_t significantBefore = before.size() - std::min(before.find_first_not_of('0'), before.size());
  if (significantBefore > maxDecimalDigits || after.size() > maxDecimalDigits) return false;
  value = sign + before;
  const bool pointWritten = field.find_first_of(commaAllowed ? ".," : ".") != std::string_view::npos;
  if (!after.empty() || (pointWritten && !exponentGiven)) value += "." + after;
  return true;
}

bool parseDataTable(std::string_view text, DataTable& table, DataFault& fault) {
  fault = DataFault{};
  if (text.size() > maxDataBytes) {
    fault.kind = DataFault::Kind::tooLarge;
    return false;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (const std::size_t bad = firstNonUtf8(text); bad != std::string_view::npos) {
    fault.kind = DataFault::Kind::notUtf8;
    fault.row = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n'));
    return false;
  }
  // The lines that hold something, with their numbers in the file.
  std::vector<std::string_view> lines;
  std::vector<int> lineNumbers;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trimmed(line).empty()) continue;
    lines.push_back(line);
    lineNumbers.push_back(number);
  }
  if (lines.empty()) return false;  // Kind::empty

  const Separator separator = separatorOf(lines);
  const bool commaAllowed = separator != Separator::comma;
  DataTable read;
  auto refuse = [&](DataFault::Kind kind, int row, int column) {
    fault.kind = kind;
    fault.row = row;
    fault.column = column;
    return false;
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int row = lineNumbers[k];
    const std::vector<std::string> fields = fieldsOf(lines[k], separator);
    std::string values[2];
    bool numbers[2] = {false, false};
    for (std::size_t c = 0; c < 2 && c < fields.size(); ++c)
      numbers[c] = decimalText(fields[c], commaAllowed, values[c]);
    const bool header = k == 0 && !numbers[0] && !numbers[1];
    if (fields.size() > 2) return refuse(DataFault::Kind::thirdColumn, row, 3);
    for (int c = 0; c < 2; ++c)
      if (c >= static_cast<int>(fields.size()) || fields[static_cast<std::size_t>(c)].empty())
        return refuse(DataFault::Kind::missingColumn, row, c + 1);
    if (header) {
      read.xName = fields[0];
      read.yName = fields[1];
      continue;
    }
    for (int c = 0; c < 2; ++c)
      if (!numbers[c]) return refuse(DataFault::Kind::notANumber, row, c + 1);
    if (read.x.size() == maxDataRows) return refuse(DataFault::Kind::tooManyRows, row, 0);
    read.x.push_back(std::move(values[0]));
    read.y.push_back(std::move(values[1]));
  }
  if (read.x.size() < minDataRows) return refuse(DataFault::Kind::tooFewRows, 0, 0);
  const std::vector<ScaledDecimal> xs = scaledColumn(read.x);
  if (std::all_of(xs.begin(), xs.end(), [&](const ScaledDecimal& v) { return v.units == xs.front().units; }))
    return refuse(DataFault::Kind::everyXSame, 0, 1);
  table = std::move(read);
  return true;
}

std::vector<ScaledDecimal> scaledColumn(const std::vector<std::string>& values) {
  int scale = 0;
  for (const std::string& v : values) {
    const std::size_t point = v.find('.');
    if (point != std::string::npos) scale = std::max(scale, static_cast<int>(v.size() - point - 1));
  }
  std::vector<ScaledDecimal> out;
  out.reserve(values.size());
  for (const std::string& v : values) {
    __int128 units = 0;
    int decimals = -1;
    bool negative = false;
    for (const char c : v) {
      if (c == '-') negative = true;
      if (c == '.') decimals = 0;
      if (c < '0' || c > '9') continue;
      units = units * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    }
    for (int k = std::max(decimals, 0); k < scale; ++k) units *= 10;
    out.push_back({negative ? -units : units, scale});
  }
  return out;
}

std::string dataFaultInEnglish(const DataFault& fault) {
  const std::string at = "row " + std::to_string(fault.row) + ", column " + std::to_string(fault.column) + ": ";
  switch (fault.kind) {
    case DataFault::Kind::empty:
      return "the data file is empty";
    case DataFault::Kind::tooLarge:
      return "the data file is larger than 64 KiB";
    case DataFault::Kind::notUtf8:
      return "row " + std::to_string(fault.row) + ": the data file is not UTF-8 text";
    case DataFault::Kind::notANumber:
      return at +
             "not a number (a decimal number, with a point, or a comma where the columns are separated by "
             "';', a tab or blanks; at most 15 digits before and after it)";
    case DataFault::Kind::missingColumn:
      return at + "the value is missing: every row needs two columns";
    case DataFault::Kind::thirdColumn:
      return at + "a third column: the data has two columns, x and y";
    case DataFault::Kind::tooFewRows:
      return "the data has fewer than 2 rows of numbers";
    case DataFault::Kind::tooManyRows:
      return "row " + std::to_string(fault.row) + ": more than 20 rows of numbers";
    case DataFault::Kind::everyXSame:
      return "column 1: every x is the same, so no line can be fitted";
  }
  return "the data file was refused";
}
