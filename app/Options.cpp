// Command-line parsing with a clear message for every malformed option.
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/online/Backends.h"

namespace app {

// The text is one string literal joined from adjacent pieces, so the pointer stays valid for the
// whole run and the caller frees nothing. --drive is listed twice because parseOptions accepts it
// both bare and with a file. A new option needs a line here as well as a branch there.
const char* usage() {
    return "usage: rangeday [OPTION]...\n"
           "Plays Range Day in a window; without a display the autoplay bot plays headless.\n"
           "\n"
           "  --headless         no window and no sound: the driver or the autoplay bot\n"
           "  --autoplay         the bot plays from the launch through the menus and prints\n"
           "                     one line per stage and per series;\n"
           "                     with a display it plays in the window at real speed\n"
           "  --stages N         autoplay: how many single stages to play (default 1, or none\n"
           "                     with --series)\n"
           "  --series K         autoplay: then how many challenge series to play\n"
           "  --drive            reads driver commands (JSON, one a line) on standard input\n"
           "  --data-dir DIR     the folder of the player's progress (default: the home folder's)\n"
           "  --assets DIR       read scenes and data from DIR instead of the build's assets\n"
           "  --seed N           the random source's seed (default 1)\n"
           "  --frame-time S     seconds of one headless frame (default 1/60)\n"
           "  --fps N            window frames a second: 0 uncapped (default: the display's\n"
           "                     refresh, 60 where it is unknown)\n"
           "  --screen WxH       the game's screen in pixels (default 1280x720)\n"
           "  --scene NAME       start at this scene instead of the main menu\n"
           "  --screenshot FILE  writes a PNG of frame N (with --frames N) in a hidden window;\n"
           "                     with --autoplay, frame N of the bot's play\n"
           "  --frames N         the frame --screenshot writes\n"
           "  --drive FILE       with --screenshot: driver commands to run first\n"
           "  --test-scenes LIST also open the scenes of LIST (the engine's test scenes)\n"
           "  --services NAME    outside services: offline, local, or http://HOST:PORT of a\n"
           "                     rangeday-services server (default: as stored)\n"
           "  --signed-in B      with --services local: true or false, the player's sign-in\n"
           "  --help, -h         this text\n";
}

// Succeeds only when the whole text is one number, so "12x" is refused rather than read as 12. In
// that case the integer branch has already written 12 to out, so a caller must not use out after
// false; parseOptions drops its Options then. The type picks the branch at compile time.
template <class T>
static bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            // stod throws on text that is no number or is out of range, and the catch turns that
            // into a plain false. It stops quietly at the first character it cannot use, so used
            // is compared with the full length: "0.5s" gives 3 against 4 and fails.
            size_t used = 0;
            double d = std::stod(std::string(s), &used);
            if (used != s.size()) return false;
            out = static_cast<T>(d);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        // from_chars takes no leading space or plus sign, and a minus only for signed types, so
        // "-1" fails for the unsigned seed but parses for an int and is left to the caller's range
        // check. A value too large for the type sets ec.
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

// Walks argv once and stops at the first fault. A repeated option overwrites its earlier value.
// --help only sets a flag, so a malformed option after it still ends in an error. error is written
// without a null check, so callers must pass a real string.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error) {
    Options o;
    // Takes i by reference so that the loop skips the value it hands out. The next argument is
    // taken whatever it looks like: "--scene --headless" names a scene "--headless" and does not
    // turn headless on. Null means the arguments ran out; an empty value comes back as a non-null
    // pointer.
    auto need = [&](int& i, const char* name) -> const char* {
        if (i + 1 >= argc) {
            *error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--drive") {
            o.drive = true;
            // "--drive FILE" belongs with --screenshot; a bare --drive reads standard input.
            if (i + 1 < argc && argv[i + 1][0] != '-') o.driveFile = argv[++i];
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            // On null the lambda has already filled error, so this and the like branches below
            // just return.
            if (!(v = need(i, "--data-dir"))) return std::nullopt;
            // An empty name would quietly mean the home folder's progress.
            if (!*v) {
                *error = "--data-dir needs a folder name, got an empty one";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!(v = need(i, "--assets"))) return std::nullopt;
            o.assetsDir = v;
        } else if (a == "--test-scenes") {
            if (!(v = need(i, "--test-scenes"))) return std::nullopt;
            o.testScenes = v;
        } else if (a == "--seed") {
            if (!(v = need(i, "--seed"))) return std::nullopt;
            if (!parseNumber(v, o.seed)) {
                *error = "--seed needs a whole number, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--frame-time") {
            if (!(v = need(i, "--frame-time"))) return std::nullopt;
            // Written as !(x > 0) so that "nan", which stod accepts, is refused too: every
            // comparison with NaN is false. Exactly 1 is allowed.
            if (!parseNumber(v, o.frameTime) || !(o.frameTime > 0) || o.frameTime > 1) {
                *error = "--frame-time needs seconds between 0 and 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--screen") {
            if (!(v = need(i, "--screen"))) return std::nullopt;
            std::string_view s = v;
            size_t x = s.find('x');
            // For "1280x720" x is 4, giving "1280" and "720". The npos test must come first: npos
            // + 1 wraps to 0, so a bare "1280" would otherwise pass as 1280 by 1280.
            if (x == std::string_view::npos || !parseNumber(s.substr(0, x), o.screenWidth) ||
                !parseNumber(s.substr(x + 1), o.screenHeight) || o.screenWidth < 16 ||
                o.screenHeight < 16 || o.screenWidth > 16384 || o.screenHeight > 16384) {
                *error = "--screen needs WIDTHxHEIGHT in pixels, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!(v = need(i, "--scene"))) return std::nullopt;
            o.scene = v;
        } else if (a == "--screenshot") {
            if (!(v = need(i, "--screenshot"))) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--frames") {
            if (!(v = need(i, "--frames"))) return std::nullopt;
            // Zero passes here, but runScreenshot refuses fewer than 1 frame.
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                *error = "--frames needs a whole number of frames, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!(v = need(i, "--fps"))) return std::nullopt;
            // The negative range is closed, so kFollowDisplay (-1) cannot be typed and holds only
            // when --fps is left out.
            if (!parseNumber(v, o.fps) || o.fps < 0 || o.fps > 1000) {
                *error = "--fps needs frames a second from 0 (uncapped) to 1000, got '" +
                         std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--stages") {
            if (!(v = need(i, "--stages"))) return std::nullopt;
            if (!parseNumber(v, o.stages) || o.stages < 1) {
                *error = "--stages needs a whole number from 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            // Tells an explicit "--stages 1" from the default, which is also 1.
            o.stagesGiven = true;
        } else if (a == "--series") {
            if (!(v = need(i, "--series"))) return std::nullopt;
            if (!parseNumber(v, o.series) || o.series < 1) {
                *error = "--series needs a whole number from 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--services") {
            if (!(v = need(i, "--services"))) return std::nullopt;
            if (!engine::isKnownBackend(v)) {
                *error = "--services needs one of " + engine::knownBackends() + ", got '" +
                         std::string(v) + "'";
                return std::nullopt;
            }
            o.services = v;
        } else if (a == "--signed-in") {
            if (!(v = need(i, "--signed-in"))) return std::nullopt;
            std::string_view b = v;
            if (b != "true" && b != "false") {
                *error = "--signed-in needs true or false, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            // Stores a value for "false" too, which differs from leaving the optional unset.
            o.signedIn = b == "true";
        } else {
            *error = "unknown option '" + std::string(a) + "' (--help lists them)";
            return std::nullopt;
        }
    }
    // Tested after the loop so that the order of the two options does not matter. drive is also
    // set by the file form, so that cannot join --autoplay either.
    if (o.drive && o.autoplay) {
        *error = "--drive and --autoplay cannot be combined";
        return std::nullopt;
    }

    return o;
}

}  // namespace app
