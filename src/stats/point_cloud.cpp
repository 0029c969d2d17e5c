#include "stats/point_cloud.h"

#include <cmath>

PointCloud cloud;
CloudStats stats;

void computeStats() {
  const int n = cloud.n;
  stats = CloudStats{};

  for (int i = 1; i <= n; ++i) {
    stats.sumX = cloud.x[i] + stats.sumX;
    stats.sumY = cloud.y[i] + stats.sumY;
  }
  const float count = static_cast<float>(n);
  stats.meanX = stats.sumX / count;
  stats.meanY = stats.sumY / count;

  for (int i = 1; i <= n; ++i) {
    const float dx = cloud.x[i] - stats.meanX;
    const float dy = cloud.y[i] - stats.meanY;
    stats.sxy = dx * dy + stats.sxy;
    stats.sxx = dx * dx + stats.sxx;
    stats.syy = dy * dy + stats.syy;
  }

  if (stats.sxx == 0.0f) {
    // Every x is the same, so both divisions would be by zero. The rest
    // of the program shows, classifies and draws r and the slope and needs
    // them finite; with no spread in x there is no linear dependence of Y
    // on X to measure, so both are 0.
    stats.r = 0.0f;
    stats.slope = 0.0f;
    return;
  }
  if (stats.syy == 0.0f) {
    stats.r = 1.0f;
  } else {
    const float rootYY = std::sqrt(stats.syy);
    const float rootXX = std::sqrt(stats.sxx);
    stats.r = stats.sxy / (rootYY * rootXX);
  }
  stats.slope = stats.sxy / stats.sxx;
}
