// The autoplay bot: plays whole stages headless through the player's own inputs.
#pragma once

#include <iosfwd>

#include "app/Host.h"

namespace app {

// Plays host.options().stages stages of the --autoplay --scene stage (started in it, and
// opened again from the main menu after each), or of "level 1" from the launch
// scene: walks with the on-screen joystick, looks by touch drags, taps the
// interface's buttons and tutorial hints.
// Writes one line per stage and a summary to out, trouble to err. Answers the
// exit code: 0 when every stage was completed, 1 when one had to be given up.
int runAutoplay(Host& host, std::ostream& out, std::ostream& err);

}  // namespace app
