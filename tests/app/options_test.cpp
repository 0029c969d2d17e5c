#include "app/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct Parsed {
  bool ok;
  Options options;
  std::string error;
};

// The program name goes in first, as argv[0], and only then are the pointers taken, since an
// insertion could move the strings they point into. They lead into the local copy of the
// arguments, which lives until the parser has returned.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "veldamor");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}

}  // namespace

// --help and --version win over whatever else the line holds, even a
// faulty option, so that a user can always ask.
TEST(Options, HelpAndVersionStandAlone) {
  // The asking option comes last in each row that has one, so a parser that stopped at the first
  // fault, such as --bogus or the seed x, would fail here. The last row shows that both flags stay
  // off when nobody asks.
  const struct {
    std::vector<std::string> args;
    bool help;
    bool version;
  } cases[] = {
      {{"--version"}, false, true}, {{"--headless", "--version"}, false, true}, {{"--bogus", "--version"}, false, true},
      {{"--help"}, true, false},    {{"--seed", "x", "-h"}, true, false},       {{"--headless"}, false, false},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.help, c.help);
    EXPECT_EQ(p.options.version, c.version);
  }
}

TEST(Options, VersionLineNamesTheProgramAndItsVersion) {
  // regex_match must consume the whole text, so this also demands exactly one line end and nothing
  // after it. The pattern checks the form of the version; the comparison below ties it to the
  // version set at build time.
  EXPECT_TRUE(std::regex_match(std::string(versionText), std::regex("veldamor [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << versionText;
  EXPECT_EQ(std::string(versionText), std::string("veldamor ") + VELDAMOR_VERSION + "\n");
  EXPECT_NE(std::string(usageText).find("--version"), std::string::npos);
}

TEST(Options, UnknownOptionIsRefused) {
  // The word is a known option with one letter added, so matching options by their beginning would
  // wrongly accept it.
  const Parsed p = parse({"--versions"});
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("--versions"), std::string::npos);
}

// Options that only mean something beside another are refused alone, in
// one line that names them.
TEST(Options, OptionsThatNeedAnotherAreRefusedAlone) {
  // The accepted rows matter as much as the refused ones: the last gives --pace before the --play
  // it depends on, so the check has to wait until the whole line is read. It also shows --dump
  // accepted without --headless when --play is present.
  const struct {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  } cases[] = {
      {{"--keys", "a.keys"}, "--keys and --dump go with --headless"},
      {{"--dump", "out"}, "--keys and --dump go with --headless"},
      {{"--headless", "--play", "l.keys"}, "--play is for the window"},
      {{"--pace", "100"}, "--pace goes with --play"},
      {{"--headless", "--pace", "100"}, "--pace goes with --play"},
      {{"--play", "l.keys", "--pace", "100"}, ""},
      {{"--pace", "100", "--play", "l.keys", "--dump", "out"}, ""},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    if (*c.error == '\0') {
      EXPECT_TRUE(p.ok) << p.error;
    } else {
      EXPECT_FALSE(p.ok);
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
  }
}

// --review takes its files up to the next option, one format, and the
// pictures' folder; a record brings its own seed and language, so nothing
// of a run goes with it.
TEST(Options, ReviewTakesItsFilesAndItsFormsOnly) {
  const Parsed files = parse({"--review", "a.keys", "b.keys", "--json", "--screens", "out", "--budget", "5000"});
  ASSERT_TRUE(files.ok) << files.error;
  EXPECT_TRUE(files.options.review);
  EXPECT_EQ(files.options.reviewFiles, (std::vector<std::string>{"a.keys", "b.keys"}));
  EXPECT_EQ(files.options.reviewFormat, Options::ReviewFormat::json);
  EXPECT_EQ(files.options.screens, "out");
  EXPECT_EQ(files.options.reviewBudget, 5000u);
  EXPECT_EQ(parse({"--csv", "--review", "a.keys"}).options.reviewFormat, Options::ReviewFormat::csv);
  EXPECT_EQ(parse({"--review", "a.keys"}).options.reviewBudget, 20000000u);

  const struct {
    std::vector<std::string> args;
    const char* mention;
  } refused[] = {
      {{"--review"}, "needs the records"},
      {{"--review", "--csv"}, "needs the records"},
      {{"--review", "a.keys", "--csv", "--json"}, "one at a time"},
      {{"--review", "a.keys", "--seed", "3"}, "takes only"},
      {{"--review", "a.keys", "--lang", "es"}, "takes only"},
      {{"--review", "a.keys", "--headless"}, "takes only"},
      {{"--review", "a.keys", "--record", "r.keys"}, "takes only"},
      {{"--review", "a.keys", "--screens"}, "needs a value"},
      // A record brings its own additions and data, as its own language.
      {{"--review", "a.keys", "--data", "t.csv"}, "takes only"},
      {{"--review", "a.keys", "--extensions"}, "takes only"},
      {{"--review", "a.keys", "--budget", "0"}, "--budget needs a whole number of keys from 1 to 1000000000"},
      {{"--review", "a.keys", "--budget", "1000000001"}, "--budget needs a whole number"},
      {{"--review", "a.keys", "--budget", "-5"}, "--budget needs a whole number"},
      // The review's own options, without it, say where they go, whatever
      // else stands on the line.
      {{"--csv"}, "--csv goes with --review FILE..."},
      {{"--csv", "a.keys"}, "--csv goes with --review FILE..."},
      {{"a.keys", "b.keys", "--json"}, "--json goes with --review FILE..."},
      {{"--budget", "100", "a.keys"}, "--budget goes with --review FILE..."},
      {{"--headless", "--keys", "a.keys", "--screens", "out"}, "--screens goes with --review FILE..."},
      {{"--headless", "a.keys"}, "unknown option 'a.keys'"},
  };
  for (const auto& c : refused) {
    const Parsed p = parse(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(c.mention), std::string::npos) << p.error;
  }
}
