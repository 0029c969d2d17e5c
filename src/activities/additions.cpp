#include "activities/additions.h"

bool extensionsOn = false;
