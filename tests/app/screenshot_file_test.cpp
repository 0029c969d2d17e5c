// F12's pictures: never one over another, never half a picture left.

#include "app/screenshot_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

class ScreenshotFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template has to be a writable array;
    // afterwards it holds the name of the folder created.
    char name[] = "/tmp/veldamor-shots-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(ScreenshotFile, NamesTakenInTheSameSecondArePassedOver) {
  const std::time_t when = 1798200000;
  std::string path;
  int fd = createScreenshotFile(folder.string(), when, path);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string first = path;
  ASSERT_EQ(first.substr(first.size() - 4), ".png");
  const std::string base = first.substr(0, first.size() - 4);
  // A thousand pictures in one second, and a link where the next would go.
  for (int n = 2; n <= 999; ++n) std::ofstream(base + "-" + std::to_string(n) + ".png") << "older";
  // The link's target doesn't exist. A check that follows links would take -1000 for free, and
  // opening it would create elsewhere.png, so the name must be passed over and -1001 used.
  fs::create_symlink(folder / "elsewhere.png", base + "-1000.png");
  fd = createScreenshotFile(folder.string(), when, path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, base + "-1001.png");
  EXPECT_FALSE(fs::exists(folder / "elsewhere.png"));
  std::ifstream older(base + "-999.png");
  std::string text;
  older >> text;
  EXPECT_EQ(text, "older");
}

TEST_F(ScreenshotFile, AFailedWriteLeavesNoFile) {
  // A full disk, as a file-size limit gives it, in a process of its own.
  const pid_t pid = fork();
  // The child alone gets the new environment, the ignored signal and the limit, none of which the
  // later tests may inherit.
  if (pid == 0) {
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // SIGXFSZ kills a process by default. Ignored, the write past 512 bytes fails with an error
    // that saveScreenshot can return.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    resetProgramState();
    std::string path, error;
    // _exit leaves without running the test program's exit handlers or flushing its copied buffers
    // a second time.
    _exit(saveScreenshot(path, error) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the picture was written in 512 bytes";
  // A name without an extension, such as the config folder, may stay; a .png may not.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().extension(), "") << entry.path() << " stayed behind";
}

}  // namespace
