/*
 * Holds the state the activities share and puts it all back to its defaults in one call, residuals
 * included; the snapshot taken here is what a later move is compared with.
 */
#include "activities/activity_state.h"

#include "activities/residuals.h"
#include "stats/point_cloud.h"

ViewToggles viewToggles;
bool moveHelpSeen = false;
bool fitHelpSeen = false;
PreviousStats previousStats;
float oldX = 0;
float oldY = 0;
float studentSlope = 1;

void resetActivityState() {
  viewToggles = ViewToggles{};
  moveHelpSeen = false;
  fitHelpSeen = false;
  previousStats = PreviousStats{};
  oldX = 0;
  oldY = 0;
  studentSlope = 1;
  forgetResiduals();
}

void takePreviousStats() { previousStats = PreviousStats{stats.r, stats.slope, stats.meanX, stats.meanY, exactSums()}; }
