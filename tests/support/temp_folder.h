#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A test with a fresh folder of its own under /tmp, named after `prefix`,
// removed after the test unless it failed (its files tell what went wrong).
class TempFolderTest : public ::testing::Test {
 protected:
  explicit TempFolderTest(const char* prefix = "veldamor") : prefix_(prefix) {}
  void SetUp() override {
    std::string name = "/tmp/" + prefix_ + "-XXXXXX";
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder = name;
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(folder);
  }
  // A file of the folder with this text, byte for byte.
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    std::ofstream(folder / name, std::ios::binary) << text;
    return folder / name;
  }
  std::filesystem::path folder;

 private:
  std::string prefix_;
};
