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
bool boolArgument(const engine::Value& args, const char* name);
const engine::Value* optionalArgument(const engine::Value& args, const char* name);

}  // namespace app
