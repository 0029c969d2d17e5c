#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A teacher's own two columns of numbers, as read from a file's text.
struct DataTable {
  std::string xName, yName;       // the header's two fields as written (UTF-8), empty without one
  std::vector<std::string> x, y;  // each value as a decimal text with '.', as read
};

// Why a text was refused, and where.
struct DataFault {
  enum class Kind {
    empty,
    tooLarge,
    notUtf8,
    badSeparatorLine,
    unclosedQuote,
    textAfterQuote,
    notANumber,
    missingColumn,
    thirdColumn,
    decimalCommas,
    tooFewRows,
    tooManyRows,
    everyXSame
  };
  Kind kind = Kind::empty;
  int row = 0;     // the file's line, 1-based (0 where the fault is the whole file)
  int column = 0;  // 1 or 2 (3 for a third column; 0 where none), the field's for a quote
};

constexpr std::size_t maxDataBytes = 64 * 1024;

// Two columns, separated by ",", ";", tabs or blanks, or by the character a
// first line "sep=X" names; a field in double quotes may hold the separator;
// a first line of two names is a header when none of its fields is a number;
// 2 to 20 rows; blank lines and rows of empty fields skipped, empty fields
// at a line's end dropped; lines end in LF, CR LF or CR. A decimal comma
// only where the separator is not a comma or the field is quoted. On a
// fault, table is left as it was and fault says why.
bool parseDataTable(std::string_view text, DataTable& table, DataFault& fault);

// One line for stderr, naming the row and the column.
std::string dataFaultInEnglish(const DataFault& fault);

constexpr std::size_t minDataRows = 2, maxDataRows = 20;
// Digits a value may have before and after its point: every value of a
// column, brought to one scale, stays exact in 128 bits.
constexpr std::size_t maxDecimalDigits = 15;

// A field as a decimal number: an optional sign, digits with one point (or
// a comma where commaAllowed) and an optional exponent (2e-04); value gets
// it as a plain decimal with '.' (0.0002).
bool decimalText(std::string_view field, bool commaAllowed, std::string& value);

// A value of a column exactly: units / 10^scale, one scale for the column.
struct ScaledDecimal {
  __int128 units = 0;
  int scale = 0;
};
// The column's decimal texts (as parseDataTable leaves them), brought to
// the scale of the one with the most decimals.
std::vector<ScaledDecimal> scaledColumn(const std::vector<std::string>& values);
