// The application as the game sees it: its store identifier, opening a link
// in the player's browser or store, and asking to quit. Every link the game
// opens is kept in order, so tests and the driver's "urls" command can see it
// whether or not anything was really opened.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// Hands a link to something outside the game. The desktop front-end installs
// DesktopLinkOpener; headless there is none and links are only kept.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Must not wait for the link to open; a refusal is logged, never thrown.
    virtual void open(const std::string& link) = 0;
    // Once per frame, for tidying up after earlier opens.
    virtual void poll() {}
};

struct ApplicationSettings {
    // The store package name; the rating button appends it to a store link.
    std::string identifier = "com.rangeday.game";
};

class Application : public Service {
public:
    explicit Application(ApplicationSettings settings = {},
                         std::unique_ptr<LinkOpener> opener = nullptr);
    ~Application() override;

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Keeps the link (even an empty one, exactly as given) and hands it to the
    // opener, if there is one. Returns at once.
    void openURL(std::string_view link);
    // Every link passed to openURL, oldest first.
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

    // Asks the main loop to end after the current frame; the loop reads quitRequested.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void setLinkOpener(std::unique_ptr<LinkOpener> opener) { opener_ = std::move(opener); }
    LinkOpener* linkOpener() const { return opener_.get(); }

    void endFrame(World&) override;

private:
    std::string identifier_;
    std::unique_ptr<LinkOpener> opener_;
    std::vector<std::string> openedLinks_;
    bool quitRequested_ = false;
};

}  // namespace engine
