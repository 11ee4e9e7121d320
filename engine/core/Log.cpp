// Log lines go to stderr at once and are kept until the driver asks for them.
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    if (echo_) {
        std::fprintf(stderr, "%s%s%.*s\n", echoPrefix_.c_str(),
                     level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
    // Keep a bounded backlog so a long autoplay run does not grow without end.
    if (pending_.size() >= 10000) pending_.erase(pending_.begin(), pending_.begin() + 5000);
    pending_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::takeLines() {
    std::vector<LogLine> out;
    out.swap(pending_);
    return out;
}

Log& log() {
    static Log instance;
    return instance;
}

}  // namespace engine
