// The cloud-save service: a record of named variables that follows the player
// to another device, and the service's own "highScore" leaderboard.
//
// The service keeps a local copy of the record on this device. A write replaces
// the variable's value in that copy and has reached the disk when the call
// returns, so a crash right after it loses nothing; reads come from the copy.
// When and how the copy travels to the cloud is the backend's business (the
// game never asks for an upload); a variable's value is the most recent write.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

enum class CloudVariableType { Int, Float };

// What happens when the cloud and this device disagree about a variable.
enum class CloudConflictPolicy {
    MostRecentWins,  // the later write is kept
};

// A variable of the record: a 32-bit integer or a 32-bit float.
using CloudValue = std::variant<int32_t, float>;

struct CloudVariable {
    std::string name;  // how the game reads and writes it
    std::string key;   // how the service stores it
    CloudVariableType type = CloudVariableType::Int;
    CloudValue defaultValue = int32_t{0};  // what it holds before anything was written or loaded
    CloudConflictPolicy policy = CloudConflictPolicy::MostRecentWins;
};

// The three switches of initialize.
struct CloudSaveSwitches {
    bool cloudSaving = true;  // keep the record in the cloud, not only on this device
    bool autoSignIn = true;   // sign the player in to the games service while starting
    bool autoLoad = true;     // load the cloud copy once signed in
};

// Every call is made on the frame thread and returns at once; notifications
// run on the frame thread between frames.
class CloudSave {
public:
    virtual ~CloudSave() = default;

    // Declares a variable. Declaring a name again with the same type does
    // nothing; another type is refused (false, with the reason logged).
    virtual bool declare(const CloudVariable& variable) = 0;

    // Starts the service. Once it is ready every handler added with
    // onInitialized runs (between frames). Calling it again does nothing more.
    virtual void initialize(const CloudSaveSwitches& switches) = 0;
    using HandlerId = uint64_t;
    // Adds a handler for the end of initialisation; its id removes it again.
    // A handler may remove itself while it runs.
    virtual HandlerId onInitialized(std::function<void()> handler) = 0;
    virtual void removeInitializedHandler(HandlerId id) = 0;

    // Asks the storage to load the cloud copy of the record into the local
    // copy (signed out: nothing). Reads see the loaded values once it is done.
    virtual void load() = 0;

    // Reads and writes by name. A name never declared, or a type other than
    // the declared one, reads 0 and writes nothing, with the reason logged.
    virtual int32_t getInt(const std::string& name) const = 0;
    virtual float getFloat(const std::string& name) const = 0;
    virtual void setInt(const std::string& name, int32_t value) = 0;
    virtual void setFloat(const std::string& name, float value) = 0;
    // Whether the variable holds a value of its own (written on this device or
    // loaded from the cloud), not only its default. A backend that cannot
    // tell answers true.
    virtual bool holds(const std::string& name) const {
        (void)name;
        return true;
    }
    // Every declared variable and its value now, by name (driver and tests).
    virtual std::map<std::string, CloudValue> variables() const = 0;

    // The service's own leaderboard by its name in the game ("highScore").
    // Signed out, both do nothing.
    virtual void submitScore(const std::string& board, int64_t score) = 0;
    virtual void showLeaderboard(const std::string& board) = 0;
};

}  // namespace engine
