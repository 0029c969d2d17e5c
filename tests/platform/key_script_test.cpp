/*
 * Feeds key scripts as text to the parser and checks the steps that come out, or the error message
 * for a script that is refused. Some tests parse a whole script at once, some only check it, and
 * others draw steps one at a time from KeyScriptReader, where good steps come out before a later
 * fault is met. Messages are mostly matched by a fragment that names the line and the token. The
 * last group covers the extensions and data tokens, and sends text through dataToken and back
 * through the parser.
 */
#include "platform/script/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/script_steps.h"

namespace {

// A failed parse is reported here but does not stop the test, so callers check the number of steps
// with ASSERT_EQ before they index them.
KeyScript parse(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
  return script;
}

TEST(KeyScript, NamedKeysCharactersTextsRepeatsWaitsAndDumps) {
  const KeyScript script = parse(
      "F1 F10 HOME END\n  UP DOWN LEFT RIGHT ENTER ESC SPACE BKSP\n"
      "1 + - = s N * \"  7\" RIGHT*20 wait:5 dump:menu-1 # a comment F2\n"
      "F2");
  // Twelve named keys, seven single characters, the quoted text, then RIGHT, wait, dump and the
  // last F2. The F2 inside the comment is no step; the newline ends the comment.
  ASSERT_EQ(script.steps.size(), 24u);
  EXPECT_EQ(script.steps[0].key, Key::extended(59));
  EXPECT_EQ(script.steps[1].key, Key::extended(68));
  EXPECT_EQ(script.steps[2].key, Key::extended(71));
  EXPECT_EQ(script.steps[3].key, Key::extended(79));
  EXPECT_EQ(script.steps[8].key, Key::character(13));
  EXPECT_EQ(script.steps[9].key, Key::character(27));
  EXPECT_EQ(script.steps[10].key, Key::character(' '));
  EXPECT_EQ(script.steps[11].key, Key::character(8));
  EXPECT_EQ(script.steps[17].key, Key::character('N'));
  EXPECT_EQ(script.steps[18].key, Key::character('*'));
  EXPECT_EQ(script.steps[19].kind, ScriptStep::Type);
  EXPECT_EQ(script.steps[19].text, "  7");
  EXPECT_EQ(script.steps[20].repeat, 20u);
  EXPECT_EQ(script.steps[20].key, Key::extended(77));
  EXPECT_EQ(script.steps[21].kind, ScriptStep::Wait);
  EXPECT_EQ(script.steps[21].repeat, 5u);
  EXPECT_EQ(script.steps[22].kind, ScriptStep::Dump);
  EXPECT_EQ(script.steps[22].text, "menu-1");
  EXPECT_EQ(script.steps[23].key, Key::extended(60));
}

// Inside quotes every character is typed, "*" included; a repeat counts
// only after the closing quote.
TEST(KeyScript, QuotedTextsTypeEveryCharacterAndRepeatAfterTheQuote) {
  // The raw strings show the script as it is written: "a*3" is three characters typed once, while
  // "ab"*3 is two characters typed three times.
  const struct {
    const char* script;
    const char* typed;
    std::uint64_t repeat;
  } cases[] = {
      {R"("*")", "*", 1},       {R"("a*b")", "a*b", 1}, {R"("a*3")", "a*3", 1}, {R"("a\"b")", "a\"b", 1},
      {R"("a\\b")", "a\\b", 1}, {R"("\\")", "\\", 1},   {R"("ab"*3)", "ab", 3}, {R"("a b"*2)", "a b", 2},
      {R"("*"*4)", "*", 4},     {R"("\""*2)", "\"", 2},
  };
  for (const auto& c : cases) {
    const KeyScript script = parse(c.script);
    ASSERT_EQ(script.steps.size(), 1u) << c.script;
    EXPECT_EQ(script.steps[0].kind, ScriptStep::Type) << c.script;
    EXPECT_EQ(script.steps[0].text, c.typed) << c.script;
    EXPECT_EQ(script.steps[0].repeat, c.repeat) << c.script;
  }
}

TEST(KeyScript, WaitRepeatsMultiplyAndCountAgainstTheBudget) {
  const KeyScript script = parse("wait:1000*3 \"abcd\"*5 RIGHT*7 dump:x");
  ASSERT_EQ(script.steps.size(), 4u);
  // The two factors of a wait fold into one count, 1000 * 3. A text costs its length times its
  // repeat, 4 * 5 = 20, and a dump costs nothing.
  EXPECT_EQ(script.steps[0].repeat, 3000u);
  EXPECT_EQ(stepCost(script.steps[0]), 3000u);
  EXPECT_EQ(stepCost(script.steps[1]), 20u);
  EXPECT_EQ(stepCost(script.steps[2]), 7u);
  // The script parsed last comes to 100000000 * 10 = 1000000000; the table of malformed scripts
  // below shows that one SPACE more is refused.
  EXPECT_EQ(stepCost(script.steps[3]), 0u);
  // Exactly the budget is allowed.
  parse("wait:100000000*10");
}

TEST(KeyScript, MalformedScriptsNameLineAndToken) {
  struct Case {
    // Some scripts hold a zero byte, where a plain C string would end. Those give their length: 8
    // for SPACE, two newlines and the zero.
    std::string script;
    const char* expected;
  };
  // One literal is split before 31m because a \x escape in C++ takes every hex digit that follows
  // it. In the budget cases the quoted text has 11 characters, so its repeat asks for 1100000000
  // keys.
  const Case cases[] = {
      {"SPACE\nFOO", "line 2: token 'FOO': not a key name"},
      {"\"abc", "line 1: token '\"abc': the quoted text has no closing quote"},
      {"\"ab\\\"", "line 1: token '\"ab\\\"': the quoted text has no closing quote"},
      {"1\n\n  wait:x", "line 3: token 'wait:x'"},
      {"RIGHT*0x", "line 1: token 'RIGHT*0x'"},
      {"dump:../etc", "line 1: token 'dump:../etc'"},
      {"dump:a/b", "line 1: token 'dump:a/b'"},
      {"RIGHT*999999999999", "line 1: token 'RIGHT*999999999999'"},
      {"\"ab\"c", "line 1: token '\"ab\"c': text after the closing quote"},
      {"\"a\\qb\"", "line 1: token '\"a\\qb\"': in a quoted text a backslash"},
      // One-byte tokens outside printable ASCII.
      {"SPACE\n\x01", "line 2: token '\\x01': a one-character token must be a printable ASCII character"},
      {"\x7f", "line 1: token '\\x7f': a one-character"},
      {"1 \xff", "line 1: token '\\xff': a one-character"},
      {std::string("SPACE\n\n\0", 8), "line 3: token '\\x00': a one-character"},
      // A quoted text holds printable ASCII alone: every key of a script has a
      // token that a record writes back.
      {"\"\x01\" SPACE SPACE", "line 1: token '\"\\x01\"': a quoted text holds only printable ASCII"},
      {std::string("SPACE \"a\0b\"", 11), "line 1: token '\"a\\x00b\"': a quoted text holds only"},
      {"\"\x1b[2J\"", "line 1: token '\"\\x1b[2J\"': a quoted text holds only"},
      {"\"a\tb\"", "line 1: token '\"a\\x09b\"': a quoted text holds only"},
      {"\"\x7f\"", "line 1: token '\"\\x7f\"': a quoted text holds only"},
      {"\"ç\"", "line 1: token '\"ç\"': a quoted text holds only"},
      // One character beyond ASCII is a token of its own, a longer word not.
      {"çç", "line 1: token 'çç': not a key name"},
      {"\u263a", "line 1: token '\u263a': not a key name"},
      // Printable characters beyond ASCII are shown as themselves; malformed
      // UTF-8, C1 controls and a mark inside the script are not.
      {"SPACE\ncontinuació", "line 2: token 'continuació': not a key name"},
      {"a\xc3", "line 1: token 'a\\xc3': not a key name"},
      {"\xc2\x9b"
       "31m",
       "line 1: token '\\xc2\\x9b31m': not a key name"},
      {"\xc0\xa0x", "line 1: token '\\xc0\\xa0x': not a key name"},
      {"SPACE \xEF\xBB\xBFseed:1", "line 1: token '\\xef\\xbb\\xbfseed:1': not a key name"},
      // A dump is written once, and final is the run's own.
      {"dump:final", "line 1: token 'dump:final': the name final is reserved"},
      {"SPACE\ndump:a*5", "line 2: token 'dump:a*5': this token is written once"},
      // The budget: each count is allowed, their product is not.
      {"wait:100000000*100000000", "line 1: token 'wait:100000000*100000000': the script asks for more than"},
      {"\"0123456789a\"*100000000", "line 1: token '\"0123456789a\"*100000000': the script asks for more than"},
      {"wait:100000000*10\nSPACE", "line 2: token 'SPACE': the script asks for more than"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, script, error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(KeyScript, ALongTokenIsCutInTheErrorLine) {
  std::string error;
  EXPECT_FALSE(checkKeyScript(std::string(100000, 'x'), error));
  EXPECT_LT(error.size(), 200u) << error;
  EXPECT_NE(error.find("token 'xxxxxxxxxx"), std::string::npos) << error;
  // Never inside a character: 59 bytes and "é" straddle the cut at 60.
  EXPECT_FALSE(checkKeyScript(std::string(59, 'x') + "éé", error));
  // The token has 59 + 2 * 2 = 63 bytes. A cut at 60 would leave half of the first é, so the shown
  // part goes back to 59 bytes before the dots.
  EXPECT_NE(error.find(std::string(59, 'x') + "..."), std::string::npos) << error;
}

TEST(KeyScript, ACharacterBeyondAsciiIsItsOneCharacterInUtf8) {
  KeyScript script;
  std::string error;
  // Each character is two bytes in UTF-8 but gives one step with one code, and the repeat applies
  // to the whole character.
  ASSERT_TRUE(parseKeyScript("\u00e7 \u00e0*2 \u00bd", script, error)) << error;
  ASSERT_EQ(script.steps.size(), 3u);
  EXPECT_EQ(script.steps[0].key, Key::character(135));  // ç in code page 437
  EXPECT_EQ(script.steps[1].key, Key::character(133));  // à
  EXPECT_EQ(script.steps[1].repeat, 2u);
  EXPECT_EQ(script.steps[2].key, Key::character(171));  // ½
}

TEST(KeyScript, AByteOrderMarkAtTheStartIsSkipped) {
  KeyScript script;
  std::string error;
  // Left in place, the mark would become part of the first token: the same bytes before a later
  // seed:1 are refused in the table of malformed scripts.
  ASSERT_TRUE(parseKeyScript("\xEF\xBB\xBFseed:1 SPACE", script, error)) << error;
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Random);
  EXPECT_EQ(script.steps[0].seed, 1u);
  // Parsing into the same script replaces its steps: there were two, and now there is one.
  ASSERT_TRUE(parseKeyScript("\xEF\xBB\xBF# a lesson\nSPACE", script, error)) << error;
  EXPECT_EQ(script.steps.size(), 1u);
}

// The reader that the driver runs from: steps one by one, each typed text
// one byte a key, and the fault at the step where it stands.
TEST(KeyScriptReader, GivesTheStepsInTurnThenTheFaultWithItsLine) {
  // The empty text and RIGHT*0 press nothing and come out as no step, so four steps precede BOGUS.
  // The loop ends at that fault, before F1.
  KeyScriptReader reader("SPACE*3 \"ab\"\n  wait:2 # note\n\"\" RIGHT*0 dump:d\nBOGUS F1");
  std::vector<ScriptStep> steps;
  ScriptStep step;
  std::string error;
  while (reader.next(step, error)) steps.push_back(step);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, ScriptStep::Press);
  EXPECT_EQ(steps[0].key, Key::character(' '));
  EXPECT_EQ(steps[0].repeat, 3u);
  EXPECT_EQ(steps[1].kind, ScriptStep::Type);
  EXPECT_EQ(steps[1].text, "ab");
  EXPECT_EQ(steps[2].kind, ScriptStep::Wait);
  EXPECT_EQ(steps[2].repeat, 2u);
  EXPECT_EQ(steps[3].kind, ScriptStep::Dump);
  EXPECT_EQ(steps[3].text, "d");
  // next returns false at the end as well as at a fault; the error text tells them apart, being
  // empty at a plain end, as the next test checks.
  EXPECT_EQ(error, "key script line 4: token 'BOGUS': not a key name");
}

TEST(KeyScriptReader, ATypedTextCostsOneByteAKey) {
  const std::string text = "\"" + std::string(1u << 20, 'a') + "\"*3";
  KeyScriptReader reader = KeyScriptReader::over(text);
  ScriptStep step;
  std::string error;
  ASSERT_TRUE(reader.next(step, error)) << error;
  EXPECT_EQ(step.text.size(), 1u << 20);
  // Room for the text and a small margin: a buffer grown well past its content, or a key object
  // for each character, would not fit.
  EXPECT_LE(step.text.capacity(), (1u << 20) + 64);
  // The repeat multiplies the cost, 3 * 1048576, while the text is held once.
  EXPECT_EQ(stepCost(step), 3u << 20);
  EXPECT_FALSE(reader.next(step, error));
  EXPECT_EQ(error, "");
}

}  // namespace

namespace {

// The additions' tokens: extensions:on, and data:"…" whose text may hold
// blanks, '*', '#' and escapes.
TEST(KeyScriptAdditions, TheTokensGiveTheSwitchAndTheDataText) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(
      parseKeyScript("seed:1 extensions:on data:\"a b;*#\\\"\\\\\\x0A\\xc3\\xA7\" lang:ca SPACE", script, error))
      << error;
  ASSERT_EQ(script.steps.size(), 5u);
  EXPECT_EQ(script.steps[1].kind, ScriptStep::Extensions);
  EXPECT_EQ(script.steps[2].kind, ScriptStep::Data);
  // The ; * and # are plain characters here, and hex digits are read in either case, as in \xc3
  // and \xA7.
  EXPECT_EQ(script.steps[2].text, "a b;*#\"\\\n\xc3\xa7");
  EXPECT_EQ(script.steps[4].kind, ScriptStep::Press);
}

// Every byte a file may hold comes back through the token a record writes.
TEST(KeyScriptAdditions, EveryByteRoundTripsThroughTheDataToken) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  for (const std::string& text : {bytes, std::string("x;y\r\n1,5;2\t\"q\"\\\n"), std::string("Alçada (cm),pes\n")}) {
    const std::string token = dataToken(text);
    for (const char c : token) EXPECT_TRUE(c >= ' ' && c <= '~') << "the token is printable ASCII";
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(token + " SPACE", script, error)) << error;
    // The SPACE shows that the token ended at its own closing quote: a quote from the text left
    // unescaped would give a fault or another number of steps.
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].text, text);
  }
  // Fixes the written form: a byte outside printable ASCII becomes \x and two capital hex digits,
  // so é takes two escapes, while a quote or backslash gets a backslash before it.
  EXPECT_EQ(dataToken("é\n\"x\"\\"), "data:\"\\xC3\\xA9\\x0A\\\"x\\\"\\\\\"");
}

TEST(KeyScriptAdditions, MalformedTokensNameLineAndToken) {
  // A backslash may stand before a quote, a backslash, or x with two hex digits. \x4 has one digit
  // too few, and \n is refused because a newline is written \x0A.
  const struct {
    std::string script;
    const char* expected;
  } cases[] = {
      {"extensions:off", "token 'extensions:off': extensions takes only on"},
      {"extensions:on extensions:on", "extensions:on goes once, before the first key"},
      {"SPACE extensions:on", "extensions:on goes once, before the first key"},
      {"extensions:on*2", "this token is written once"},
      {"data:\"1,2\" data:\"3,4\"", "the data goes once, before the first key"},
      {"SPACE\ndata:\"1,2\"", "line 2: token 'data:\"1,2\"': the data goes once"},
      {"data:\"1,2\"*2", "this token is written once"},
      {"data:\"1,2\"x", "text after the closing quote"},
      {"data:1,2", "data needs its text in quotes"},
      {"data:\"1,2", "the quoted text has no closing quote"},
      {"data:\"\\x4\"", "a backslash goes only before"},
      {"data:\"\\xZZ\"", "a backslash goes only before"},
      {"data:\"\\n\"", "a backslash goes only before"},
      {"data:\"\xc3\xa7\"", "a data text holds printable ASCII characters, every other byte written \\xNN"},
      {"data:\"a\tb\"", "a data text holds printable ASCII"},
  };
  for (const auto& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, script, error)) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
