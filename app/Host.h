// One running game: the world with every engine service, the preference
// store in the player's data folder, and the fixed frame time it steps by.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/online/Backends.h"

namespace app {

class Host {
public:
    explicit Host(const Options& options);
    ~Host();

    engine::World& world() { return *world_; }
    const Options& options() const { return options_; }
    double frameTime() const { return options_.frameTime; }

    // Opens the store and loads the first scene (the --scene one, else build
    // index 0). Answers an error text, empty on success; an unknown --scene
    // lists the scenes there are.
    std::string start();
    // Runs one frame of the fixed frame time: headless a step of the world,
    // in a window whatever the window set (events, the step, the picture).
    void frame() {
        if (frameRunner_)
            frameRunner_(options_.frameTime);
        else
            world_->step(options_.frameTime);
    }
    // How frame() runs a frame; an empty runner steps the world alone.
    void setFrameRunner(std::function<void(double)> runner) { frameRunner_ = std::move(runner); }

private:
    engine::OnlineSettings onlineSettings(const std::filesystem::path& dataFolder);

    Options options_;
    std::unique_ptr<engine::World> world_;
    std::function<void(double)> frameRunner_;
};

}  // namespace app
