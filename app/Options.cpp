// Command-line parsing with a clear message for every malformed option.
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/online/Backends.h"

namespace app {

const char* usage() {
    return "usage: rangeday [--headless] [--drive | --autoplay [--stages N]] [--data-dir DIR]\n"
           "                [--seed N] [--frame-time S] [--screen WxH] [--scene NAME]\n"
           "                [--screenshot FILE --frames N [--drive FILE]] [--test-scenes LIST]\n"
           "                [--services offline|local] [--signed-in true|false]\n";
}

template <class T>
static bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double d = std::stod(std::string(s), &used);
            if (used != s.size()) return false;
            out = static_cast<T>(d);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error) {
    Options o;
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
            if (!(v = need(i, "--data-dir"))) return std::nullopt;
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
            if (!parseNumber(v, o.frameTime) || !(o.frameTime > 0) || o.frameTime > 1) {
                *error = "--frame-time needs seconds between 0 and 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--screen") {
            if (!(v = need(i, "--screen"))) return std::nullopt;
            std::string_view s = v;
            size_t x = s.find('x');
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
            if (!parseNumber(v, o.frames) || o.frames < 0) {
                *error = "--frames needs a whole number of frames, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--stages") {
            if (!(v = need(i, "--stages"))) return std::nullopt;
            if (!parseNumber(v, o.stages) || o.stages < 1) {
                *error = "--stages needs a whole number from 1, got '" + std::string(v) + "'";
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
            o.signedIn = b == "true";
        } else {
            *error = "unknown option '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    if (o.drive && o.autoplay) {
        *error = "--drive and --autoplay cannot be combined";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
