// The two ways rangeday shows the game on a display: the window the player
// plays in, and a screenshot of a chosen frame for tests and reviews.
#pragma once

#include "app/Host.h"

namespace app {

// Whether a window can be tried: not --headless, and a display is named.
bool wantsWindow(const Options& options);
// Plays in a window until the player closes it; answers the exit code. When
// the window cannot be opened it says why on stderr and answers -1, so the
// caller can go on headless.
int runWindow(Host& host);
// --screenshot FILE --frames N [--drive FILE]: runs the driver commands of
// FILE (if any), then N frames of the fixed frame time in a hidden window,
// and writes the picture of the last one. Answers the exit code.
int runScreenshot(Host& host);

}  // namespace app
