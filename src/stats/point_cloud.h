#pragma once

// The one cloud the program works on. Point i lives at index i (1..n);
// index 0 is never used and entries above n are left over from earlier clouds.
struct PointCloud {
  int n = 0;
  float x[21] = {};
  float y[21] = {};
};

// Statistics of the cloud as at the last computeStats. sxx, syy and sxy are
// plain sums of squared and crossed deviations, not divided by n.
struct CloudStats {
  float sumX = 0, sumY = 0;
  float meanX = 0, meanY = 0;
  float sxx = 0, syy = 0, sxy = 0;
  float r = 0;
  float slope = 0;
};

extern PointCloud cloud;
extern CloudStats stats;

// Two passes over points 1..n, every step in single precision.
void computeStats();
