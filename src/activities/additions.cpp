/*
 * Both settings start empty: additions off and no teacher's table.
 */
#include "activities/additions.h"

bool extensionsOn = false;
std::optional<DataTable> teacherData;
