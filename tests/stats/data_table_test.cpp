/*
 * Feeds small texts to parseDataTable and checks the two columns it reads, or the kind and place
 * of the fault it reports. The accepted texts are compared name by name and value by value; the
 * refused ones must also leave the caller's table as it was. Each case starts with a fresh table
 * and fault, so nothing carries over from one text to the next. dataFaultInEnglish turns a fault
 * into the line the user reads; the tests of accepted texts print it when a parse fails, and the
 * last test checks its wording.
 */
#include "stats/data_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = DataFault::Kind;

// A text that must parse, with the table it must give. Both names are empty where the text has no
// header line. The values are compared as strings, so a change in how a number is written fails
// the test even if its value stays the same.
struct GoodCase {
  const char* what;
  std::string text;
  std::string xName, yName;
  std::vector<std::string> x, y;
};

TEST(DataTable, ReadsEveryAcceptedForm) {
  // The comma's role depends on what separates the columns: in "10,8.04" it parts two fields,
  // while in "1,5;2.5" the semicolon does that and 1,5 is read as 1.5. An exponent is written out,
  // 2e-04 as 0.0002 and 1.2E3 as 1200, but a sign or a bare point stays as typed: "+1", "-2." and
  // ".5".
  const GoodCase cases[] = {
      {"CSV with a header", "x,y\n10,8.04\n8,6.95\n", "x", "y", {"10", "8"}, {"8.04", "6.95"}},
      {"CSV with blanks after the commas", "1.5, 2\n3, -4.25\n", "", "", {"1.5", "3"}, {"2", "-4.25"}},
      {"blanks, decimal commas", "1,5 2,3\n  4   -0,5  \n", "", "", {"1.5", "4"}, {"2.3", "-0.5"}},
      {"semicolons, decimal commas and points",
       "alçada (cm);pes (kg)\n1,5;2.5\n3;4\n",
       "alçada (cm)",
       "pes (kg)",
       {"1.5", "3"},
       {"2.5", "4"}},
      {"tabs, a header of names with blanks",
       "air pressure\tboiling point\n20,79\t194,5\n22,4\t197,9\n",
       "air pressure",
       "boiling point",
       {"20.79", "22.4"},
       {"194.5", "197.9"}},
      {"blank lines, CRLF and a byte-order mark",
       "\xEF\xBB\xBFx,y\r\n\r\n1,2\r\n   \r\n3,4\r\n\n",
       "x",
       "y",
       {"1", "3"},
       {"2", "4"}},
      {"quoted header names",
       "\"Height (in)\",\"Weight (lb)\"\n58,115\n59,117\n",
       "Height (in)",
       "Weight (lb)",
       {"58", "59"},
       {"115", "117"}},
      {"an exponent becomes a plain decimal",
       "t,p\n0,2e-04\n20,1.2E3\n40,5e+0\n",
       "t",
       "p",
       {"0", "20", "40"},
       {"0.0002", "1200", "5"}},
      {"a sign, a point without digits on one side", "+1 .5\n-2. 7\n", "", "", {"+1", "-2."}, {".5", "7"}},
  };
  for (const GoodCase& c : cases) {
    DataTable table;
    DataFault fault;
    // ASSERT rather than EXPECT: after a failed parse the comparisons below would say nothing
    // useful, so the test stops with the fault's own text.
    ASSERT_TRUE(parseDataTable(c.text, table, fault)) << c.what << ": " << dataFaultInEnglish(fault);
    EXPECT_EQ(table.xName, c.xName) << c.what;
    EXPECT_EQ(table.yName, c.yName) << c.what;
    EXPECT_EQ(table.x, c.x) << c.what;
    EXPECT_EQ(table.y, c.y) << c.what;
  }
}

// The forms spreadsheets export.
TEST(DataTable, ReadsWhatSpreadsheetsWrite) {
  // Quotes keep a separator inside a field, so "1,5" in quotes is one value, 1.5, even among
  // commas. Empty cells at the end of a row are dropped, and a row made of nothing but empty cells
  // is skipped like a blank line. A first line sep=; sets the separator and is neither header nor
  // data; its letters may be capitals.
  const GoodCase cases[] = {
      {"names in quotes holding the separator",
       "\"Alçada, m\",\"Pes, kg\"\n1.5,50\n1.6,55\n",
       "Alçada, m",
       "Pes, kg",
       {"1.5", "1.6"},
       {"50", "55"}},
      {"names in quotes holding blanks, columns apart by blanks",
       "\"Height (in)\"  \"Weight (lb)\"\n58 115\n59 117\n",
       "Height (in)",
       "Weight (lb)",
       {"58", "59"},
       {"115", "117"}},
      {"a quote inside quotes, a semicolon inside them",
       "\"x \"\"a\"\"; b\";y\n1;2\n3;4\n",
       "x \"a\"; b",
       "y",
       {"1", "3"},
       {"2", "4"}},
      {"numbers in quotes with decimal commas among commas",
       "x,y\n\"1,5\",\"2,25\"\n 3 , \"-4\"\n",
       "x",
       "y",
       {"1.5", "3"},
       {"2.25", "-4"}},
      {"an empty column at the end", "x,y,\n1,2,\n3,4,\n", "x", "y", {"1", "3"}, {"2", "4"}},
      {"empty columns at the end, rows of empty cells",
       "x;y;;\n1;2;;\n;;;\n3;4\n\"\";\"\"\n",
       "x",
       "y",
       {"1", "3"},
       {"2", "4"}},
      {"a first line sep=;", "sep=;\nx;y\n1,5;2\n3;4\n", "x", "y", {"1.5", "3"}, {"2", "4"}},
      {"sep=, and CR LF", "sep=,\r\n\"a;b\",c\r\n1,2\r\n3,4\r\n", "a;b", "c", {"1", "3"}, {"2", "4"}},
      {"sep=| and decimal commas", "SEP=|\n1,5|2\n3|4\n", "", "", {"1.5", "3"}, {"2", "4"}},
      {"sep=\\t", "sep=\t\nx y\tz\n1\t2\n3\t4\n", "x y", "z", {"1", "3"}, {"2", "4"}},
      {"old Mac line ends", "x,y\r1,2\r\r3,4\r", "x", "y", {"1", "3"}, {"2", "4"}},
  };
  for (const GoodCase& c : cases) {
    DataTable table;
    DataFault fault;
    ASSERT_TRUE(parseDataTable(c.text, table, fault)) << c.what << ": " << dataFaultInEnglish(fault);
    EXPECT_EQ(table.xName, c.xName) << c.what;
    EXPECT_EQ(table.yName, c.yName) << c.what;
    EXPECT_EQ(table.x, c.x) << c.what;
    EXPECT_EQ(table.y, c.y) << c.what;
  }
}

TEST(DataTable, TwentyRowsAreTakenAndTheLimitsAreOnTheWholeFile) {
  std::string twenty = "x y\n";
  // The rows run from "1 1" to "20 400"; the header above them does not count towards the limit of
  // 20.
  for (int k = 1; k <= 20; ++k) twenty += std::to_string(k) + " " + std::to_string(k * k) + "\n";
  DataTable table;
  DataFault fault;
  ASSERT_TRUE(parseDataTable(twenty, table, fault));
  EXPECT_EQ(table.x.size(), 20u);

  // Two rows take 8 bytes, and line feeds fill the rest up to maxDataBytes. Blank lines are no
  // rows, so the size alone is tested: the text passes at the limit and fails with one more byte.
  std::string padded = "1,2\n3,4\n";
  padded += std::string(maxDataBytes - padded.size(), '\n');
  EXPECT_TRUE(parseDataTable(padded, table, fault)) << "exactly 64 KiB";
  padded += "\n";
  EXPECT_FALSE(parseDataTable(padded, table, fault));
  EXPECT_EQ(fault.kind, Kind::tooLarge);
}

// A text that must be refused, with the place to report. Rows and columns count from 1, and 0
// means that the fault has no single row or column: a table with too few rows has neither, while
// equal x values concern column 1 as a whole.
struct BadCase {
  const char* what;
  std::string text;
  Kind kind;
  int row, column;
};

TEST(DataTable, RefusesEachFaultWithItsRowAndColumn) {
  std::string tooMany = "x,y\n";
  // With the header as row 1, the 21st row of numbers is row 22, which is where the fault must
  // point.
  for (int k = 1; k <= 21; ++k) tooMany += std::to_string(k) + ",1\n";
  // Rows are lines of the file, so blank lines and a sep= line count: in "sep=;", "x;y", "1;2",
  // "3;z" the z is at row 4. In a comma-separated file an extra number, as in "3,4,5", is reported
  // as possible decimal commas; a word there, or a quoted number earlier in the row, makes it a
  // plain third column. A surplus value is placed at column 3 even when it stands further right,
  // as in "1;2;;5".
  const BadCase cases[] = {
      {"nothing at all", "", Kind::empty, 0, 0},
      {"only blank lines", "\n  \r\n\t\n", Kind::empty, 0, 0},
      {"a byte that is no UTF-8", "x,y\n1,2\n3,\xE9\n", Kind::notUtf8, 3, 0},
      {"an overlong form", "x,y\n1,\xC0\xB1\n", Kind::notUtf8, 2, 0},
      {"a word in y", "x,y\n1,2\n3,abc\n", Kind::notANumber, 3, 2},
      {"a word in x after blank lines", "x,y\n\n1,2\n\nthree,4\n", Kind::notANumber, 5, 1},
      {"a first line with one number is data", "1,y\n2,3\n", Kind::notANumber, 1, 2},
      {"a decimal comma in a comma-separated file", "1,5,2\n3,4\n", Kind::decimalCommas, 1, 3},
      {"decimal commas in both columns", "x,y\n1,5,2,5\n3,4\n", Kind::decimalCommas, 2, 3},
      {"two points", "1.2.3;4\n5;6\n", Kind::notANumber, 1, 1},
      {"a number with a unit", "1 2cm\n3 4\n", Kind::notANumber, 1, 2},
      {"sixteen digits after the point", "1 0.1234567890123456\n3 4\n", Kind::notANumber, 1, 2},
      {"a row of one value", "x,y\n1,2\n3\n", Kind::missingColumn, 3, 2},
      {"an empty first field", "1;2\n;4\n", Kind::missingColumn, 2, 1},
      {"a third column", "x;y\n1;2\n3;4;5\n", Kind::thirdColumn, 3, 3},
      {"a third column that could be decimal commas", "x,y\n1,2\n3,4,5\n", Kind::decimalCommas, 3, 3},
      {"a third column of words", "x,y\n1,2\n3,4,five\n", Kind::thirdColumn, 3, 3},
      {"a third column past an empty one", "x;y\n1;2;;5\n3;4\n", Kind::thirdColumn, 2, 3},
      {"a missing value before an empty column", "x,y,\n1,,\n3,4,\n", Kind::missingColumn, 2, 2},
      {"a quote left open", "\"Alçada, m,Pes\n1,2\n3,4\n", Kind::unclosedQuote, 1, 1},
      {"a quote left open in y", "x;y\n1;\"2\n3;4\n", Kind::unclosedQuote, 2, 2},
      {"text after the closing quote", "x,\"y\" kg\n1,2\n3,4\n", Kind::textAfterQuote, 1, 2},
      {"a decimal comma among commas, unquoted", "x,y\n\"1,5\",2,5\n3,4\n", Kind::thirdColumn, 2, 3},
      {"sep= with nothing", "sep=\n1;2\n3;4\n", Kind::badSeparatorLine, 1, 0},
      {"sep= with a point", "sep=.\n1.2\n3.4\n", Kind::badSeparatorLine, 1, 0},
      {"sep= with two characters", "sep=;;\n1;2\n3;4\n", Kind::badSeparatorLine, 1, 0},
      {"a row counted after old Mac line ends", "x,y\r1,2\r\r3,abc\r", Kind::notANumber, 4, 2},
      {"a bad byte counted after old Mac line ends", "x,y\r1,2\r3,\xE9\r", Kind::notUtf8, 3, 0},
      {"sep= counts as the first row", "sep=;\nx;y\n1;2\n3;z\n", Kind::notANumber, 4, 2},
      {"a header of three names", "a\tb\tc\n1\t2\n3\t4\n", Kind::thirdColumn, 1, 3},
      {"one row of numbers", "x,y\n1,2\n", Kind::tooFewRows, 0, 0},
      {"a header alone", "x,y\n", Kind::tooFewRows, 0, 0},
      {"twenty-one rows", tooMany, Kind::tooManyRows, 22, 0},
      {"every x the same", "x,y\n8,1\n8,2\n8,3\n", Kind::everyXSame, 0, 1},
      {"every x the same, written apart", "8 1\n8.0 2\n8,00 3\n", Kind::everyXSame, 0, 1},
  };
  for (const BadCase& c : cases) {
    // Filled beforehand so that a parser that writes to the table before it has accepted the whole
    // text is caught by the last two checks.
    DataTable table{"kept", "kept", {"1"}, {"2"}};
    DataFault fault;
    EXPECT_FALSE(parseDataTable(c.text, table, fault)) << c.what;
    EXPECT_EQ(fault.kind, c.kind) << c.what;
    EXPECT_EQ(fault.row, c.row) << c.what;
    EXPECT_EQ(fault.column, c.column) << c.what;
    EXPECT_EQ(table.xName, "kept") << c.what << ": nothing of a refused file is used";
    EXPECT_EQ(table.x, std::vector<std::string>{"1"}) << c.what;
  }
}

// Built from faults made by hand, so the wording is tested apart from the parser. A place that is
// 0 must be left out: {tooManyRows, 22, 0} names a row alone, {everyXSame, 0, 1} a column alone.
TEST(DataTable, EachFaultIsOneEnglishLineNamingItsPlace) {
  const struct {
    DataFault fault;
    const char* says;
  } cases[] = {
      {{Kind::notANumber, 3, 2}, "row 3, column 2: not a number"},
      {{Kind::missingColumn, 4, 1}, "row 4, column 1: the value is missing"},
      {{Kind::thirdColumn, 2, 3}, "row 2, column 3: a third column"},
      {{Kind::tooManyRows, 22, 0}, "row 22: more than 20 rows"},
      {{Kind::notUtf8, 5, 0}, "row 5: the data file is not UTF-8"},
      {{Kind::everyXSame, 0, 1}, "column 1: every x is the same"},
      {{Kind::tooFewRows, 0, 0}, "fewer than 2 rows"},
      {{Kind::empty, 0, 0}, "empty"},
      {{Kind::tooLarge, 0, 0}, "larger than 64 KiB"},
      {{Kind::badSeparatorLine, 1, 0}, "row 1: \"sep=\" names no separator"},
      {{Kind::unclosedQuote, 2, 1}, "row 2, column 1: the double quote that opens the field is not closed"},
      {{Kind::textAfterQuote, 2, 2}, "row 2, column 2: text after the closing double quote"},
      {{Kind::decimalCommas, 3, 3}, "row 3, column 3: a third column, or decimal commas"},
  };
  for (const auto& c : cases) {
    const std::string line = dataFaultInEnglish(c.fault);
    // Looks for a part of the line, so words before or after it may change without failing the
    // test.
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

}  // namespace
