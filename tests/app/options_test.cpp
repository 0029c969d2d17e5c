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
  EXPECT_TRUE(std::regex_match(std::string(versionText), std::regex("veldamor [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << versionText;
  EXPECT_EQ(std::string(versionText), std::string("veldamor ") + VELDAMOR_VERSION + "\n");
  EXPECT_NE(std::string(usageText).find("--version"), std::string::npos);
}

TEST(Options, UnknownOptionIsRefused) {
  const Parsed p = parse({"--versions"});
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("--versions"), std::string::npos);
}

// Options that only mean something beside another are refused alone, in
// one line that names them.
TEST(Options, OptionsThatNeedAnotherAreRefusedAlone) {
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
