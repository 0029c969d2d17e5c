#include "shell/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "activities/activity_state.h"
#include "graphics/cursors.h"
#include "graphics/glyph_table.h"
#include "platform/machine.h"
#include "shell/expected_screens.h"
#include "stats/point_cloud.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run that leaves every program-wide state changed: both long helps seen,
// a moved point of a chosen example with the mean, r and the line shown,
// then a user-built cloud of three points.
const std::string dirtyRun = toOptions + "2 2 2 + + HOME F9 " + toOptions + "1 3 2 F1 F2 F3 F4 HOME RIGHT*5 END " +
                             "F9 " + toOptions + "1 4 3 ENTER RIGHT*4 END";

// The program run again in the same process, after another run, must be
// as in a process of its own: same screen, same pixels, same state.json.
TEST(ResetProgramState, ARunAfterAnotherOneIsAsInAFreshProcess) {
  const fs::path folder = fs::temp_directory_path() / ("veldamor-reset-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string scripts[] = {
      "",  // the title screen: its state holds the cloud, toggles and flags
      toOptions + "1 3 2 F1 F2 F3 F4 HOME RIGHT*2",
      toOptions + "2 2 2 +",
      toOptions + "1 4 2 ENTER RIGHT*3 END",
  };
  int index = 0;
  for (const std::string& script : scripts) {
    const fs::path fresh = folder / ("fresh-" + std::to_string(index));
    const fs::path again = folder / ("again-" + std::to_string(index));
    ++index;
    const fs::path keys = folder / "keys.txt";
    std::ofstream(keys) << script << " dump:end\n";
    const std::string command = std::string(VELDAMOR_BINARY) + " --headless --seed 1 --keys '" + keys.string() +
                                "' --dump '" + fresh.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    runScenario(dirtyRun);
    ASSERT_TRUE(moveHelpSeen && fitHelpSeen && cloud.n == 3 && viewToggles.meanShown == 1);
    ScenarioOptions options;
    options.dumpFolder = again.string();
    fs::create_directories(again);
    runScenario(script + " dump:end", options);

    for (const char* file : {"text.txt", "colours.txt", "screen.png"})
      EXPECT_TRUE(readFile(fresh / "end" / file) == readFile(again / "end" / file)) << script << ": " << file;
    EXPECT_EQ(nlohmann::json::parse(readFile(again / "end" / "state.json")),
              nlohmann::json::parse(readFile(fresh / "end" / "state.json")))
        << script;
  }
  fs::remove_all(folder);
}

// Every program-wide state a run leaves behind goes back to power-on:
// also what each run rewrites before it uses it.
TEST(ResetProgramState, PutsBackEveryProgramWideState) {
  runScenario(dirtyRun + " F9 " + toOptions + "2 1 2");
  ASSERT_FALSE(cursorSprite(moveCursor).pixels.empty());
  ASSERT_FALSE(cursorSprite(placeCursor).pixels.empty());
  ASSERT_NE(studentSlope, 1.0f) << "exercise 2 turned the line";
  resetProgramState();
  for (const CursorSprite which : {placeCursor, moveCursor, heldCursor})
    EXPECT_TRUE(cursorSprite(which).pixels.empty()) << "cursor " << which;
  EXPECT_EQ(studentSlope, 1.0f);
  for (const auto& glyph : GlyphTable)
    for (const std::int16_t row : glyph) ASSERT_EQ(row, 0);
  EXPECT_FALSE(moveHelpSeen || fitHelpSeen);
  EXPECT_EQ(cloud.n, PointCloud{}.n);
  EXPECT_TRUE(machine.graphicsTexts.empty() && machine.textScreenTargets.empty() && machine.keyBuffer.empty());
}

}  // namespace
