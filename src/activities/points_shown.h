#pragma once

#include <optional>

// How many points of the cloud the plot shows (points 1 to that count), for
// what reads the screen to a person who cannot see it (the page's table of
// points). What draws the points publishes the count for as long as they
// stand; publishing changes none of its steps.
class PointsShown {
 public:
  // `count` is read whenever it is asked for: the publisher keeps it true.
  explicit PointsShown(const int& count);
  ~PointsShown();
  PointsShown(const PointsShown&) = delete;
  PointsShown& operator=(const PointsShown&) = delete;

 private:
  const int* previous_;
};

// The count published now; none while no cloud is on the screen.
std::optional<int> pointsShown();
