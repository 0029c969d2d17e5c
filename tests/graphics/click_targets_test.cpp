// Click targets come from what the screens publish as they draw, never
// from the wording of their texts: a reworded or translated text keeps its
// click, and a text that reads like a key is none unless drawn as one.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "graphics/glyph_table.h"
#include "graphics/text_renderer.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "shell/pointer_input.h"
#include "shell/program.h"

namespace {

const Key f1 = Key::extended(functionKeyCode(1));
const Key f2 = Key::extended(functionKeyCode(2));

struct Area {
  Key key;
  ClickTarget::Kind kind;
  int left, top, right, bottom, lineLeft, lineRight;
  bool operator==(const Area&) const = default;
};

void PrintTo(const Area& a, std::ostream* os) {
  *os << "{key " << int(a.key.ch) << "/" << a.key.code << " kind " << int(a.kind) << ", " << a.left << "," << a.top
      << "-" << a.right << "," << a.bottom << " line " << a.lineLeft << "-" << a.lineRight << "}";
}

std::vector<Area> published() {
  std::vector<Area> out;
  for (const ClickTarget& t : clickTargets())
    out.push_back({t.key, t.kind, t.left, t.top, t.right, t.bottom, t.lineLeft, t.lineRight});
  return out;
}

class ClickTargets : public testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    loadGlyphTable();
    enterGraphicsScreen();
  }
};

TEST_F(ClickTargets, TheyAreWhatTheScreenPublishedWhereItDrew) {
  // Any wording: a label, marks inside a sentence, an answer of its own.
  drawText("Una etiqueta", 2, 210, 40, namesKey(f1));
  drawText("Tria {(x)} o {y}", 3, 208, 60);
  drawText("  una resposta {(7)}", 3, 208, 80, answerKey('7'));
  drawText("Opcio sense marca", 3, 208, 100, answerKey('8'));
  using K = ClickTarget::Kind;
  // Image pixels; a character is 8 wide ("N" 10), a text 16 high.
  const std::vector<Area> want = {
      {f1, K::namesKey, 420, 80, 516, 96, 420, 516},
      {Key::character('x'), K::inSentence, 456, 120, 480, 136, 416, 512},
      {Key::character('y'), K::inSentence, 504, 120, 512, 136, 416, 512},
      {Key::character('7'), K::answer, 536, 160, 560, 176, 432, 560},
      {Key::character('8'), K::answer, 416, 200, 416, 216, 416, 552},
  };
  EXPECT_EQ(published(), want);
  // The braces are not drawn, and the screen reads without them.
  const std::vector<ScreenText> texts = screenTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1].text, "Tria (x) o y");
}

TEST_F(ClickTargets, ATextThatReadsLikeAKeyIsNoneUnlessDrawnAsOne) {
  drawText("F2 coef.correlacio", 2, 210, 75);
  drawText("altre punt (s/n)?", 3, 220, 190);
  drawText("   +  augmenta pendent", 3, 208, 50);
  EXPECT_TRUE(published().empty());
}

TEST_F(ClickTargets, TheyGoWithTheirText) {
  drawText("Una etiqueta", 2, 210, 40, namesKey(f2));
  fillBox(210, 45, 220, 47, 0);  // a box in colour 0 over it
  EXPECT_TRUE(published().empty());
  drawText("Una etiqueta", 2, 210, 40, namesKey(f2));
  drawText("Una etiqueta", 2, 210, 40, namesKey(f2));  // drawn again: removed
  EXPECT_TRUE(published().empty());
}

// A reworded label still stands for its key: the mouse on it gives F1 where
// F1 is armed.
TEST_F(ClickTargets, ARewordedLabelKeepsItsClick) {
  static int shows = 0;
  shows = 0;
  armKey(1, [] { ++shows; });
  drawText("Show the mean point", 2, 210, 45, namesKey(f1));
  PointerListener& pointer = pointerInput();
  pointer.forget();
  pointer.pressed(430, 95, {});
  pointer.released(430, 95);
  Key key;
  ASSERT_TRUE(pointer.nextKey(key));
  EXPECT_EQ(key, f1);
}

}  // namespace
