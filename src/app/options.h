#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/review.h"
#include "shell/program.h"
#include "texts/catalogue.h"

// The command line. The browser entry fills the same options from the
// page's address (?seed=, ?uniform=, ?pace=, ?lang=).
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::optional<std::string> keys;
  std::optional<std::string> dump;
  std::optional<std::string> play;  // a lesson for the window
  int paceMs = 400;                 // the pause before each of its keys
  bool paceGiven = false;
  std::optional<std::string> record;  // where the session's keys are written
  RandomSource random;
  std::optional<Language> language;  // --lang
  bool extensions = false;           // --extensions: the additions on
  std::optional<std::string> data;   // --data: a teacher's data file
  // --review FILE...: the records replayed and summed up, printed as a
  // table, --csv or --json; --screens DIR: each one's last screen there.
  bool review = false;
  std::vector<std::string> reviewFiles;
  enum class ReviewFormat { table, csv, json } reviewFormat = ReviewFormat::table;
  std::optional<std::string> screens;
  // --budget N: the keys and empty polls replayed of one record at most.
  std::uint64_t reviewBudget = reviewKeyBudget;
};

extern const char* const usageText;
// "veldamor X.Y.Z" and a newline.
extern const char* const versionText;

// Fills options from argv[1..]; on a fault returns false with one line.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The values of --seed and --pace, also those of the page's ?seed= and
// ?pace=: false, leaving the result as it was, when the text is not one.
bool parseSeed(const std::string& text, std::uint32_t& seed);
bool parsePace(const std::string& text, int& pace);
