/*
 * Drives the program through scripted walks in Catalan, Spanish and English and checks the layout
 * each time it waits on a changed screen. walk runs one script, and its hook gathers layout
 * faults, Catalan left in a translation and the texts shown. MadeUpLanguage then replaces the
 * English catalogue with texts that fill their rooms exactly, or by one character too many, to
 * test the room figures and the check itself. Language, additions and catalogue are global, so
 * scope objects set them before a walk and undo them after it. The last test draws small screens
 * directly, without the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "activities/additions.h"
#include "graphics/glyph_table.h"
#include "graphics/text_renderer.h"
#include "platform/cp437.h"
#include "platform/graphics_surface.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "platform/text_screen.h"
#include "shell/program.h"
#include "stats/data_table.h"
#include "support/layout_check.h"
#include "support/rooms.h"
#include "support/scenario.h"
#include "texts/answers.h"
#include "texts/catalogue.h"

namespace {

// Goes back to Catalan whatever was set before, so these scopes are not meant to be nested. As a
// destructor it also runs when an ASSERT leaves the test early.
struct LanguageScope {
  explicit LanguageScope(Language language) { setLanguage(language); }
  ~LanguageScope() { setLanguage(Language::catalan); }
};

// Walks through every screen of the program: {yes} and {no} stand for the
// language's keys. The layout is checked at every wait, so every screen
// on the way counts, not only the last.
struct Walk {
  // Becomes part of the test's name, so no two walks may share one.
  const char* name;
  // Ends in the 0 that closes the program, since the tests take a finished run as proof that every
  // key found its screen.
  const char* script;
  bool additions = false;  // on, with a teacher's data whose names are longer than their room
};

// The additions on for one walk, and off again after it.
struct AdditionsScope {
  explicit AdditionsScope(bool on) {
    if (!on) return;
    extensionsOn = true;
    DataTable table;
    DataFault fault;
    // Both columns are named with 70 letters, and the table has just two points, (1, 2) and (3,
    // 5).
    const std::string longName(70, 'n');
    EXPECT_TRUE(parseDataTable(longName + "," + longName + "\n1,2\n3,5\n", table, fault));
    teacherData = table;
  }
  // Clears both globals even if the scope switched nothing on, so additions are off after every
  // walk.
  ~AdditionsScope() {
    extensionsOn = false;
    teacherData.reset();
  }
};
// Choice 5 of the source menu appears only in walks with the additions on; the plain menu stops at
// 4. KEY*n in a script presses the key n times.
const Walk walks[] = {
    {"the title, the explanations and the menus", "SPACE SPACE SPACE 2 3 1 4 0"},
    {"the parameters on view and a point moved",
     "SPACE*3 1 3 2 F1 F2 F3 F1 F2 F3 F1 F4 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END {yes} F9 0"},
    {"a cloud of one's own, refused and then made",
     "SPACE*3 1 4 1 ENTER 2 ENTER END END SPACE 3 ENTER END RIGHT*5 END RIGHT*10 END F1 F2 F3 F9 0"},
    {"the sign of r and its interval", "SPACE*3 2 3 2 1 F1 F3 - SPACE 1 SPACE 5 SPACE 4 0"},
    {"a wrong sign", "SPACE*3 2 3 1 1 - SPACE F9 0"},
    {"a null answer to a cloud of little correlation", "SPACE*3 2 3 5 1 0 SPACE F9 0"},
    {"the regression line judged, then given up",
     "SPACE*3 2 3 2 2 F1 SPACE HOME SPACE - HOME SPACE 2 + + F3 SPACE 4 0"},
    {"a point moved in the exercise, then another",
     "SPACE*3 2 3 2 3 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END + SPACE = SPACE {yes} F9 0"},
    {"a point moved in the exercise, and no other",
     "SPACE*3 2 3 2 3 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END - SPACE - SPACE {no} 4 0"},
    {"every real data set described on the way to the parameters",
     "SPACE*3 1 5 1 SPACE F9 1 5 2 SPACE F9 1 5 3 SPACE F9 1 5 4 SPACE F9 1 5 5 SPACE F9 1 5 6 SPACE F9 "
     "1 5 7 SPACE F9 1 5 8 SPACE F9 1 5 9 SPACE F9 0",
     true},
    {"a real data set and the teacher's on the way to the exercises", "SPACE*3 2 5 6 SPACE 4 2 5 9 SPACE 1 F9 0", true},
    {"the residuals and their sum on view, a point moved",
     "SPACE*3 1 3 2 F5 F3 F1 F2 F1 F3 F4 RIGHT*12 DOWN*3 HOME RIGHT*58 UP*73 END {no} F5 F5 F9 0", true},
    {"the residuals and the sums of squares of the line turned",
     "SPACE*3 2 3 2 2 SPACE F5 - - HOME SPACE + F5 F1 F5 F3 SPACE 4 0", true},
};

// Reads the keys of the language in force, so the language must be set before. Each search starts
// again from the beginning, which comes to an end because a single character can never contain the
// mark it replaces.
std::string inLanguage(std::string script) {
  for (const auto& [mark, key] : {std::pair{std::string("{yes}"), yesKey()}, std::pair{std::string("{no}"), noKey()}})
    for (std::size_t at = script.find(mark); at != std::string::npos; at = script.find(mark))
      script.replace(at, mark.size(), std::string(1, key));
  return script;
}

// Every fault of the walk's screens, each once, with the screen it came on.
struct WalkResult {
  std::vector<std::string> faults;
  std::vector<std::string> catalanLeft;
  // Counts the changed screens that were checked, not the waits.
  int screens = 0;
  bool ended = false;
  std::set<std::string> texts;  // every text the walk's screens showed
};

// Lines of Catalan that a translated screen must not show: those of the
// messages whose translation differs.
std::set<std::string> catalanLines(Language language) {
  std::set<std::string> lines;
  for (const CatalogueEntry& e : catalogue(language)) {
    // An entry with no translation, or one equal to its Catalan, gives no line that could betray a
    // screen left untranslated.
    if (*e.translation == '\0' || std::string_view(e.translation) == e.catalan) continue;
    std::string_view all = e.catalan;
    while (!all.empty()) {
      const std::size_t end = all.find('\n');
      std::string line(all.substr(0, end));
      // The last line has no line break after it, so end is npos there and end + 1 would wrap to
      // 0: nothing would be removed and the loop would never finish.
      all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
      // Braces are marks inside a message and not characters on the screen, so a line that kept
      // them would never be found there.
      std::erase_if(line, [](char c) { return c == '{' || c == '}'; });
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      // Trimmed because the line is searched for inside a shown text, which may be padded
      // differently.
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      // Words such as "Correcte" or a key's name alone may be the same in
      // a translation; a line of Catalan is longer.
      if (line.size() >= 12) lines.insert(line);
    }
  }
  return lines;
}

WalkResult walk(const Walk& w, Language language) {
  // Has to live until the run is over, as the program reads the additions while it works.
  const AdditionsScope additions(w.additions);
  WalkResult result;
  // Serves faults and Catalan lines alike; the "catalan: " prefix below keeps the two from being
  // taken for each other.
  std::set<std::string> seen;
  const std::set<std::string> catalan =
      language == Language::catalan ? std::set<std::string>{} : catalanLines(language);
  // All bits set, so that the version at the first wait differs from it and that screen is checked
  // too.
  std::uint64_t checked = ~0ull;
  ScenarioOptions options;
  options.atEveryWait = [&] {
    // Many waits can pass on one unchanged screen; checking it again would find nothing new and
    // inflate the count.
    if (machine.screenVersion == checked) return;
    checked = machine.screenVersion;
    ++result.screens;
    for (const std::string& fault : layoutFaults())
      if (seen.insert(fault).second) result.faults.push_back(fault);
    for (const ScreenText& t : screenTexts()) result.texts.insert(t.text);
    for (const ScreenText& t : screenTexts())
      for (const std::string& line : catalan)
        if (t.text.find(line) != std::string::npos && seen.insert("catalan: " + line).second)
          result.catalanLeft.push_back(line);
  };
  result.ended = runScenario(inLanguage(w.script), options).ended;
  return result;
}

// Starts each entry with a line break, so the list begins below the message it is appended to.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

class LayoutWalk : public ::testing::TestWithParam<std::tuple<Walk, Language>> {};

TEST_P(LayoutWalk, EveryTextInsideItsBoxAndNoCatalanLeft) {
  const auto& [w, language] = GetParam();
  // Set before walk, which turns {yes} and {no} into the keys of the current language.
  const LanguageScope scope(language);
  const WalkResult result = walk(w, language);
  EXPECT_TRUE(result.ended) << "the walk did not reach the program's end: its keys went astray";
  // Without this, a hook that never ran would leave the fault lists empty and the test would pass
  // having checked nothing.
  EXPECT_GT(result.screens, 5);
  EXPECT_TRUE(result.faults.empty()) << joined(result.faults);
  EXPECT_TRUE(result.catalanLeft.empty()) << "Catalan left on the screens:" << joined(result.catalanLeft);
}

// Every walk is paired with every language: 13 walks in 3 languages make 39 tests.
INSTANTIATE_TEST_SUITE_P(ScreensByLanguage, LayoutWalk,
                         ::testing::Combine(::testing::ValuesIn(walks),
                                            ::testing::Values(Language::catalan, Language::spanish, Language::english)),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "a wrong sign" ends up as a_wrong_sign after the language code.
                           // The cast is there because isalnum is undefined for negative values,
                           // which a plain char may have.
                           std::string name = std::string(codeOf(std::get<1>(info.param))) + "_";
                           for (const char c : std::string_view(std::get<0>(info.param).name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The walks with the additions reach each of their texts (here in Catalan;
// the walks in every language above check that they fit).
TEST(LayoutWalkAdditions, ReachEveryTextOfTheAdditions) {
  std::set<std::string> seen;
  for (const Walk& w : walks)
    if (w.additions) seen.merge(walk(w, Language::catalan).texts);
  for (const char* start :
       {"F5 residus", "F5  residus", "Suma vostra:", "Suma mínima:", "Antiga suma:", "Actual suma:"}) {
    SCOPED_TRACE(start);
    // Compares only the beginning, as a shown text may go on after it.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& t) { return t.starts_with(start); }));
  }
}

// A made-up language: every line of every text with a room is its Catalan
// filled up with x to that room, plus `extra` characters.
class MadeUpLanguage {
 public:
  // Of the Spanish catalogue only the contexts and the Catalan are used, never the translation.
  // Each text is split into lines because the room depends on the line's place and on how many
  // lines there are.
  explicit MadeUpLanguage(std::size_t extra) {
    for (const CatalogueEntry& e : catalogue(Language::spanish)) {
      // Begins with one empty line, so that a text without a line break still counts as one line.
      std::vector<std::string> lines(1);
      for (const char c : std::string_view(e.catalan)) {
        if (c == '\n')
          lines.emplace_back();
        else
          lines.back() += c;
      }
      std::string text;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string line = lines[k];
        if (const auto room = roomOfLine(e.context, k, lines.size())) {
          std::size_t shown = 0;
          for (const char c : line)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '{' && c != '}') ++shown;
          // With room for 10 and one extra, a line showing 8 gets 3 x and shows 11. The test is
          // needed because the subtraction is unsigned and would wrap to a huge number for a line
          // that is already longer.
          if (shown < *room + extra) line.append(*room + extra - shown, 'x');
        }
        text += (k == 0 ? "" : "\n") + line;
      }
      texts_.push_back(text);
      // The entry keeps a bare pointer into the string just stored, so that string must neither
      // move nor die while the catalogue is in use.
      entries_.push_back({e.context, e.catalan, texts_.back().c_str()});
    }
    replaceCatalogue(Language::english, entries_);
  }
  // Takes the entries out of use before the members, and the texts they point to, are destroyed.
  ~MadeUpLanguage() { replaceCatalogue(Language::english, {}); }

 private:
  // A deque, because push_back leaves its elements where they are; a vector would move the strings
  // as it grows and leave the pointers of short ones dangling.
  std::deque<std::string> texts_;
  std::vector<CatalogueEntry> entries_;
};

// The rooms the catalogues give translators are true: a language that
// fills every one to the last character still fits everywhere...
TEST(LayoutWalkMadeUp, ALanguageThatFillsEveryRoomFits) {
  const MadeUpLanguage filled(0);
  // Declared after the catalogue and so undone first: the language is Catalan again before the
  // made-up texts go.
  const LanguageScope scope(Language::english);
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.name);
    const WalkResult result = walk(w, Language::english);
    EXPECT_TRUE(result.ended);
    // The list of Catalan left over is not looked at here, since the made-up texts are Catalan
    // filled up with x and would be found.
    EXPECT_TRUE(result.faults.empty()) << joined(result.faults);
  }
}

// ...and the check sees one a character too long on every walk.
TEST(LayoutWalkMadeUp, ALanguageTooLongForEveryRoomFailsOnEveryWalk) {
  const MadeUpLanguage tooLong(1);
  const LanguageScope scope(Language::english);
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.name);
    // Each walk has to meet a fault of its own; one that stayed clean would show no text that
    // reaches the limit of its room.
    EXPECT_FALSE(walk(w, Language::english).faults.empty());
  }
}

// The check itself, on small screens made by hand.
TEST(LayoutCheck, SeesEachKindOfFault) {
  const struct {
    const char* what;
    void (*draw)();
    const char* fault;  // a part of the one fault expected; nullptr: none
  } cases[] = {
      {"two texts side by side on the text screen",
       [] {
         enterTextScreen();
         locateCursor(3, 10);
         // Columns 10 to 12, and the next text goes on at 13: touching is no fault.
         printText("abc", false);
         printText("def", false);
       },
       nullptr},
      {"a text printed over another",
       [] {
         enterTextScreen();
         locateCursor(3, 10);
         printText("abcdef", false);
         locateCursor(3, 12);
         printText("x", false);
       },
       "overlap"},
      {"a text printed again in its place",
       [] {
         enterTextScreen();
         locateCursor(3, 10);
         printText("abc", false);
         locateCursor(3, 10);
         // A text that starts at the same cell counts as a new version of the old one, even when
         // it is longer.
         printText("abcd", false);
       },
       nullptr},
      {"a text past the screen's edge",
       [] {
         enterTextScreen();
         locateCursor(5, 78);
         // Four characters from column 78 would need column 81.
         printText("abcd", false);
       },
       "past the screen's edge"},
      {"a text past its band",
       [] {
         enterTextScreen();
         setTextColour(15, 5);
         locateCursor(4, 4);
         // The spaces make a band over columns 4 to 13. The nine letters from column 6 end at 14,
         // one too far; the eight of the next case end exactly at 13.
         printText(std::string(10, ' '), false);
         locateCursor(4, 6);
         printText("abcdefghi", false);
       },
       "past the edge of its band"},
      {"a text inside its band",
       [] {
         enterTextScreen();
         setTextColour(15, 5);
         locateCursor(4, 4);
         printText(std::string(10, ' '), false);
         locateCursor(4, 6);
         printText("abcdefgh", false);
       },
       nullptr},
      {"texts of the 4 x 8 font that touch",
       [] {
         enterGraphicsScreen();
         drawText("abc", 3, 208, 20);
         // Three characters of 4 pixels from 208 end at 219, so 220 is the first free column, just
         // as 28 is the first free row below 20.
         drawText("def", 3, 220, 20);
         drawText("ghi", 3, 208, 28);
       },
       nullptr},
      {"texts of the 4 x 8 font that overlap",
       [] {
         enterGraphicsScreen();
         drawText("abc", 3, 208, 20);
         // One pixel to the left of 220 and one above 28: the two texts share a single pixel, the
         // smallest overlap there can be.
         drawText("def", 3, 219, 27);
       },
       "overlap"},
      {"a text of the 4 x 8 font past the screen's edge",
       [] {
         enterGraphicsScreen();
         drawText(std::string(29, 'x'), 3, 208, 20);
       },
       "past the screen's edge"},
      {"a character with no glyph",
       [] {
         enterGraphicsScreen();
         drawText("a~b", 3, 208, 20);
       },
       "no glyph"},
      {"a text of the 4 x 8 font over the 8 x 8 characters",
       [] {
         enterGraphicsScreen();
         locateCursor(17, 31);
         printText("N = 12", false);
         // The 8 x 8 text fills x from 240 to 287 and y from 128 to 135, so a text placed at (280,
         // 130) runs into its last character.
         drawText("abc", 3, 280, 130);
       },
       "overlap"},
  };
  resetProgramState();
  loadGlyphTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each drawing first enters its screen anew, so that the texts of the case before do not count
    // in this one.
    c.draw();
    const std::vector<std::string> faults = layoutFaults();
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << joined(faults);
    } else {
      // ASSERT, because faults[0] is read next. Asking for exactly one also catches a check that
      // reports the same fault twice.
      ASSERT_EQ(faults.size(), 1u) << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
  // Leaves no hand-made screen behind for the tests that follow.
  resetProgramState();
}

}  // namespace
