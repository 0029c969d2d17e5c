#pragma once

#include <string>

// The keys that answer a yes-or-no question in the current language, lower
// case (their capitals answer too). The page's touch row shows the same.
char yesKey();
char noKey();
// The four keys a yes-or-no question waits for: yes, YES, no, NO.
std::string yesNoKeys();
// Whether one of those answers yes.
bool answersYes(char answer);
