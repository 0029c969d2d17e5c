#pragma once

#include "platform/key.h"

// A key reaching the PC's keyboard, as the input stage hands it over: a
// press of an armed function key is consumed by its trap (acted on at the
// next poll point); every other press goes to the keyboard buffer, where
// pollKey finds it.
void pressKey(Key key);

// The user closes the window: the close handler runs at the next poll point.
void requestClose();
