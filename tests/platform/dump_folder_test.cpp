// A run's dump folder is opened once: what its path names later changes
// nothing about where the dumps go.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/dump.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

TEST(DumpFolder, AFolderSwappedForALinkDuringTheRunKeepsTheDumps) {
  char name[] = "/tmp/veldamor-dumpfolder-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path base = name;
  const fs::path dumps = base / "dumps", moved = base / "moved", elsewhere = base / "elsewhere";
  fs::create_directory(elsewhere);
  resetProgramState();
  DumpFolder folder;
  std::string error;
  ASSERT_TRUE(folder.open(dumps.string(), true, error)) << error;
  folder.write("first");
  // The folder goes, a link to elsewhere takes its name.
  fs::rename(dumps, moved);
  fs::create_directory_symlink(elsewhere, dumps);
  folder.write("second");
  EXPECT_TRUE(fs::exists(moved / "first" / "state.json"));
  EXPECT_TRUE(fs::exists(moved / "second" / "state.json"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // And a new run refuses the path.
  DumpFolder again;
  EXPECT_FALSE(again.open(dumps.string(), true, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  fs::remove_all(base);
}

}  // namespace
