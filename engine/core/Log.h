// The engine's log: info and warning lines, written to stderr and kept so that
// the test driver can hand them out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void write(LogLevel level, std::string_view text);

    // Lines written since the last call, oldest first; they are handed out once.
    std::vector<LogLine> takeLines();
    // Every line still kept, without handing it out.
    const std::vector<LogLine>& lines() const { return pending_; }
    // Tests keep stderr quiet.
    void setEcho(bool echo) { echo_ = echo; }
    // Put before every echoed line, so a program's lines say whose they are
    // ("rangeday: "). Kept lines do not carry it.
    void setEchoPrefix(std::string prefix) { echoPrefix_ = std::move(prefix); }

private:
    std::vector<LogLine> pending_;
    bool echo_ = true;
    std::string echoPrefix_;
};

// The log of the running engine, for code that has no world at hand.
Log& log();

}  // namespace engine
