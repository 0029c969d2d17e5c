#include <gtest/gtest.h>

#include <string>

#include "platform/headless/key_script.h"

namespace {

KeyScript parse(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
  return script;
}

TEST(KeyScript, NamedKeysCharactersTextsRepeatsWaitsAndDumps) {
  const KeyScript script = parse("F1 F10 HOME END\n  UP DOWN LEFT RIGHT ENTER ESC SPACE BKSP\n"
                                 "1 + - = s N * \"  7\" RIGHT*20 wait:5 dump:menu-1 # a comment F2\n"
                                 "F2");
  ASSERT_EQ(script.steps.size(), 24u);
  EXPECT_EQ(script.steps[0].keys[0], Key::extended(59));
  EXPECT_EQ(script.steps[1].keys[0], Key::extended(68));
  EXPECT_EQ(script.steps[2].keys[0], Key::extended(71));
  EXPECT_EQ(script.steps[3].keys[0], Key::extended(79));
  EXPECT_EQ(script.steps[8].keys[0], Key::character(13));
  EXPECT_EQ(script.steps[9].keys[0], Key::character(27));
  EXPECT_EQ(script.steps[10].keys[0], Key::character(' '));
  EXPECT_EQ(script.steps[11].keys[0], Key::character(8));
  EXPECT_EQ(script.steps[17].keys[0], Key::character('N'));
  EXPECT_EQ(script.steps[18].keys[0], Key::character('*'));
  EXPECT_EQ(script.steps[19].keys,
            (std::vector<Key>{Key::character(' '), Key::character(' '), Key::character('7')}));
  EXPECT_EQ(script.steps[20].repeat, 20u);
  EXPECT_EQ(script.steps[20].keys[0], Key::extended(77));
  EXPECT_EQ(script.steps[21].kind, ScriptStep::Wait);
  EXPECT_EQ(script.steps[21].repeat, 5u);
}

TEST(KeyScript, DumpStepNamesItsFolder) {
  const KeyScript script = parse("dump:after_F1.v2");
  ASSERT_EQ(script.steps.size(), 1u);
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Dump);
  EXPECT_EQ(script.steps[0].name, "after_F1.v2");
}

TEST(KeyScript, MalformedScriptsNameLineAndToken) {
  struct Case {
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"SPACE\nFOO", "line 2: token 'FOO'"},
      {"\"abc", "line 1: token '\"abc'"},
      {"1\n\n  wait:x", "line 3: token 'wait:x'"},
      {"RIGHT*0x", "line 1: token 'RIGHT*0x'"},
      {"dump:../etc", "line 1: token 'dump:../etc'"},
      {"dump:a/b", "line 1: token 'dump:a/b'"},
      {"RIGHT*999999999999", "line 1: token 'RIGHT*999999999999'"},
      {"\"ab\"c", "line 1: token '\"ab\"c'"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, script, error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
  }
}

}  // namespace
