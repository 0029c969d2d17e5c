/*
 * Copies the program's global state into the JSON object it is given, replacing its own four keys
 * and leaving others alone.
 */
#include "app/state_report.h"

#include "activities/activity_state.h"
#include "stats/point_cloud.h"

void reportProgramState(nlohmann::json& state) {
  nlohmann::json x = nlohmann::json::array();
  nlohmann::json y = nlohmann::json::array();
  // The points are numbered from 1, so the array's first element is cloud.x[1]. At most 20 are
  // written, while "n" below keeps the cloud's own count.
  for (int i = 1; i <= cloud.n && i <= 20; ++i) {
    x.push_back(cloud.x[i]);
    y.push_back(cloud.y[i]);
  }
  state["cloud"] = {{"n", cloud.n}, {"x", x}, {"y", y}};
  state["stats"] = {{"sumX", stats.sumX},   {"sumY", stats.sumY}, {"meanX", stats.meanX},
                    {"meanY", stats.meanY}, {"sxx", stats.sxx},   {"syy", stats.syy},
                    {"sxy", stats.sxy},     {"r", stats.r},       {"slope", stats.slope}};
  state["toggles"] = {{"meanShown", viewToggles.meanShown}, {"lineShown", viewToggles.lineShown}};
  state["flags"] = {{"moveHelpSeen", moveHelpSeen}, {"fitHelpSeen", fitHelpSeen}};
}
