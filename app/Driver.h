// The test driver: one JSON command per line in, one JSON answer per line out.
// Every answer has "ok"; a false one has "error". A bad line never ends it.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "app/Host.h"
#include "engine/core/Value.h"

namespace app {

// What one command line may ask for. A line runs to the end before the next is read, so these
// keep a single line from holding the driver (and whoever waits on it) for minutes: 100,000
// frames run in a few seconds headless, and 1,000 s of game time is 60,000 frames at 1/60 s.
inline constexpr long kMaxFramesPerLine = 100'000;
inline constexpr double kMaxSecondsPerLine = 1'000;

class Driver {
public:
    explicit Driver(Host& host);

    // Handles one line and answers one JSON object (without the newline).
    std::string handle(std::string_view line);
    bool quitRequested() const { return quit_; }
    // Reads lines until end of input or quit; answers each, flushing after each.
    int run(std::istream& in, std::ostream& out);

    using Command = std::function<engine::Value::Object(const engine::Value& args)>;
    // Later parts of the game add their own commands.
    void add(std::string name, Command c) { commands_[std::move(name)] = std::move(c); }

private:
    void addCoreCommands();
    engine::Value::Object runFrames(long n);

    Host& host_;
    std::map<std::string, Command, std::less<>> commands_;
    bool quit_ = false;
};

// Thrown by a command for a wrong request; the text becomes the answer's "error".
struct DriverError {
    std::string message;
};

// Argument readers that throw DriverError naming the argument.
const engine::Value& argument(const engine::Value& args, const char* name);
std::string stringArgument(const engine::Value& args, const char* name);
double numberArgument(const engine::Value& args, const char* name);
// A whole number from min to max; the error names the argument and the range.
int64_t integerArgument(const engine::Value& v, const char* name, int64_t min, int64_t max);
bool boolArgument(const engine::Value& args, const char* name);
const engine::Value* optionalArgument(const engine::Value& args, const char* name);

}  // namespace app
