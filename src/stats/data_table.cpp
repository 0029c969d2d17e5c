#include "stats/data_table.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace {

// Neither '\r' nor '\n' counts as blank, so the line reader has to take them off itself.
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
      // Two-byte leads start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms; that
      // is why the overlong test below looks at three and four bytes alone.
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
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past it.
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

// The length of the line end at byte `at`: CR LF, LF, or a CR alone (as old
// Macs wrote); 0 where none.
std::size_t lineEndAt(std::string_view text, std::size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The file's line that holds byte `at`, 1-based.
int lineOf(std::string_view text, std::size_t at) {
  int line = 1;
  for (std::size_t k = 0; k < at;) {
    const std::size_t end = lineEndAt(text, k);
    if (end > 0) ++line;
    k += std::max<std::size_t>(end, 1);
  }
  return line;
}

// One separator for the file: a character, or runs of blanks.
struct Separator {
  char mark = ',';
  bool blanks = false;
};

// The line with every quoted part taken out: no separator is looked for there.
std::string outsideQuotes(std::string_view line) {
  std::string out;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      if (quoted) out.push_back('q');
    } else if (!quoted) {
      out.push_back(c);
    }
  }
  return out;
}

// The file's one separator: ";" where a line holds one, else a tab, else
// blanks where a line holds a blank between two fields that is not beside a
// comma ("1,5 2,3"), else a comma ("10,8.04", "10, 8.04"); never inside
// quotes. The first line is left out while another is there: a header's
// names may hold blanks.
Separator separatorOf(const std::vector<std::string_view>& lines) {
  const std::size_t from = lines.size() > 1 ? 1 : 0;
  auto any = [&](auto&& test) {
    for (std::size_t k = from; k < lines.size(); ++k)
      if (test(outsideQuotes(lines[k]))) return true;
    return false;
  };
  if (any([](std::string_view l) { return l.find(';') != std::string_view::npos; })) return {';'};
  if (any([](std::string_view l) { return l.find('\t') != std::string_view::npos; })) return {'\t'};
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
  return blankBetween ? Separator{' ', true} : Separator{','};
}

// A first line "sep=X", as spreadsheets write to name the separator: true
// when the line is one, with `named` the separator where X is one character
// that can stand in no number and is no quote (a blank: blanks), else empty.
bool separatorLine(std::string_view line, std::optional<Separator>& named) {
  if (line.size() < 4) return false;
  std::string head(line.substr(0, 4));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head != "sep=") return false;
  named.reset();
  if (line.size() != 5) return true;
  const char c = line[4];
  if (c == ' ') {
    named = Separator{' ', true};
  } else if (c == '\t' || (std::ispunct(static_cast<unsigned char>(c)) &&
                           std::string_view("\".+-").find(c) == std::string_view::npos)) {
    named = Separator{c};
  }
  return true;
}

struct Field {
  std::string text;
  bool quoted = false;
};

// A line's fields. A field that begins with a double quote runs to the
// quote that closes it, separators and all ("" standing for one quote), and
// only blanks may follow it before the separator. Empty fields at the end
// of the line are no columns: spreadsheets write them for an empty column.
// On a fault, kind and column say what and where.
bool fieldsOf(std::string_view line, Separator separator, std::vector<Field>& fields, DataFault::Kind& kind,
              int& column) {
  fields.clear();
  line = trimmed(line);
  const auto separates = [&](char c) { return separator.blanks ? isBlank(c) : c == separator.mark; };
  const auto skipBlanks = [&](std::size_t k) {
    while (k < line.size() && isBlank(line[k]) && !separates(line[k])) ++k;
    return k;
  };
  std::size_t k = 0;
  for (;;) {
    if (!separator.blanks) k = skipBlanks(k);
    Field field;
    column = static_cast<int>(fields.size()) + 1;
    if (k < line.size() && line[k] == '"') {
      field.quoted = true;
      for (++k;; ++k) {
        if (k >= line.size()) {
          kind = DataFault::Kind::unclosedQuote;
          return false;
        }
        if (line[k] == '"' && (k + 1 >= line.size() || line[k + 1] != '"')) break;
        if (line[k] == '"') ++k;
        field.text.push_back(line[k]);
      }
      k = skipBlanks(k + 1);
      if (k < line.size() && !separates(line[k])) {
        kind = DataFault::Kind::textAfterQuote;
        return false;
      }
    } else {
      const std::size_t start = k;
      while (k < line.size() && !separates(line[k])) ++k;
      field.text = std::string(trimmed(line.substr(start, k - start)));
    }
    fields.push_back(std::move(field));
    if (k >= line.size()) break;
    ++k;  // the separator
    if (separator.blanks) {
      while (k < line.size() && isBlank(line[k])) ++k;
    }
  }
  while (!fields.empty() && fields.back().text.empty()) fields.pop_back();
  return true;
}

// Three or four unquoted fields of a comma-separated line that read as two
// numbers once a comma is taken for a decimal one ("1,5,2", "1,5,2,3").
bool decimalCommasAmongCommas(const std::vector<Field>& fields) {
  if (fields.size() < 3 || fields.size() > 4) return false;
  if (std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.quoted; })) return false;
  const auto joined = [&](std::size_t from, std::size_t to) {
    std::string text = fields[from].text;
    for (std::size_t c = from + 1; c < to; ++c) text += "," + fields[c].text;
    return text;
  };
  std::string value;
  for (std::size_t split = 1; split <= 2; ++split)
    if (fields.size() - split <= 2 && decimalText(joined(0, split), true, value) &&
        decimalText(joined(split, fields.size()), true, value))
      return true;
  return false;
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
    fault.row = lineOf(text, bad);
    return false;
  }
  // The lines that hold something, with their numbers in the file.
  std::vector<std::string_view> lines;
  std::vector<int> lineNumbers;
  int number = 1;
  for (std::size_t start = 0, k = 0; start < text.size(); ++number) {
    std::size_t end = 0;
    while (k < text.size() && (end = lineEndAt(text, k)) == 0) ++k;
    const std::string_view line = text.substr(start, k - start);
    start = k = k + end;
    if (trimmed(line).empty()) continue;
    lines.push_back(line);
    lineNumbers.push_back(number);
  }
  auto refuse = [&](DataFault::Kind kind, int row, int column) {
    fault.kind = kind;
    fault.row = row;
    fault.column = column;
    return false;
  };
  if (lines.empty()) return false;  // Kind::empty
  std::optional<Separator> named;
  if (lineNumbers.front() == 1 && separatorLine(lines.front(), named)) {
    if (!named) return refuse(DataFault::Kind::badSeparatorLine, 1, 0);
    lines.erase(lines.begin());
    lineNumbers.erase(lineNumbers.begin());
  }

  const Separator separator = named ? *named : separatorOf(lines);
  const bool commaSeparated = !separator.blanks && separator.mark == ',';
  DataTable read;
  bool first = true;
  std::vector<Field> fields;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int row = lineNumbers[k];
    DataFault::Kind kind{};
    int column = 0;
    if (!fieldsOf(lines[k], separator, fields, kind, column)) return refuse(kind, row, column);
    if (fields.empty()) continue;  // a row of empty cells
    std::string values[2];
    bool numbers[2] = {false, false};
    for (std::size_t c = 0; c < 2 && c < fields.size(); ++c)
      numbers[c] = decimalText(trimmed(fields[c].text), !commaSeparated || fields[c].quoted, values[c]);
    const bool header = first && !numbers[0] && !numbers[1];
    first = false;
    if (fields.size() > 2) {
      const bool commas = commaSeparated && decimalCommasAmongCommas(fields);
      return refuse(commas ? DataFault::Kind::decimalCommas : DataFault::Kind::thirdColumn, row, 3);
    }
    for (int c = 0; c < 2; ++c)
      if (c >= static_cast<int>(fields.size()) || fields[static_cast<std::size_t>(c)].text.empty())
        return refuse(DataFault::Kind::missingColumn, row, c + 1);
    if (header) {
      read.xName = fields[0].text;
      read.yName = fields[1].text;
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
  // The first pass finds the most decimals in the column; the second brings each value to that
  // scale. For "1.5" and "-2.25" the scale is 2 and the units are 150 and -225.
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
    // A value without a point still has decimals at -1, which counts as 0 here. With 15 digits at
    // most on each side of the point, units stays below 10^30.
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
    case DataFault::Kind::badSeparatorLine:
      return "row 1: \"sep=\" names no separator (one character after it, such as ; or , or a tab, and nothing "
             "else on the line)";
    case DataFault::Kind::unclosedQuote:
      return at + "the double quote that opens the field is not closed on its line";
    case DataFault::Kind::textAfterQuote:
      return at + "text after the closing double quote (a quote inside a quoted field is written twice: \"\")";
    case DataFault::Kind::notANumber:
      return at +
             "not a number (a decimal number, with a point, or a comma where the columns are separated by "
             "';', a tab or blanks or where the number is in double quotes; at most 15 digits before and after it)";
    case DataFault::Kind::missingColumn:
      return at + "the value is missing: every row needs two columns";
    case DataFault::Kind::thirdColumn:
      return at + "a third column: the data has two columns, x and y";
    case DataFault::Kind::decimalCommas:
      return at +
             "a third column, or decimal commas where the columns are separated by commas (write such a number "
             "with a point, or in double quotes)";
    case DataFault::Kind::tooFewRows:
      return "the data has fewer than 2 rows of numbers";
    case DataFault::Kind::tooManyRows:
      return "row " + std::to_string(fault.row) + ": more than 20 rows of numbers";
    case DataFault::Kind::everyXSame:
      return "column 1: every x is the same, so no line can be fitted";
  }
  return "the data file was refused";
}
