#include "activities/activity_state.h"

ViewToggles viewToggles;
bool moveHelpSeen = false;
bool fitHelpSeen = false;
PreviousStats previousStats;
float oldX = 0;
float oldY = 0;
