#pragma once

// The title screen and the two explanation screens, once per run.
void IntroScreens();
