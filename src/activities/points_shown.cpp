/*
 * Publishes a pointer to the caller's count, which must therefore outlive the PointsShown object.
 */
#include "activities/points_shown.h"

namespace {
const int* published = nullptr;
}

PointsShown::PointsShown(const int& count) : previous_(published) { published = &count; }

PointsShown::~PointsShown() { published = previous_; }

std::optional<int> pointsShown() {
  if (published == nullptr) return std::nullopt;
  return *published;
}
