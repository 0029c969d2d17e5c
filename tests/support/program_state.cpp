/*
 * Resets the machine, then overwrites the program's shared globals with default-constructed
 * values.
 */
#include "support/program_state.h"

#include "activities/activity_state.h"
#include "platform/machine.h"
#include "stats/point_cloud.h"

void resetProgramState() {
  resetMachine();
  cloud = PointCloud{};
  stats = CloudStats{};
  viewToggles = ViewToggles{};
  previousStats = PreviousStats{};
  oldX = oldY = 0;
}
