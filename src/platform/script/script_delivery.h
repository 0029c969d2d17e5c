#pragma once

#include <functional>
#include <string>

#include "platform/script/script_cursor.h"

// Runs the cursor on to the next key, pointer action or empty poll and
// gives it to the input stage, as a wait of a scripted run does; each
// dump: on the way goes to dump. False at the script's end.
bool deliverNextStep(ScriptCursor& cursor, const std::function<void(const std::string& name)>& dump);
