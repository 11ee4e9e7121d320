// Opens links on the desktop with the desktop's own link opener (xdg-open),
// started directly with the link as its only argument, never through a shell,
// and without waiting for it. Only web and store links are opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Application.h"

namespace engine {

// Whether the desktop may open this link: its scheme (the letters before the
// first ':', any case) must be http, https or market. Otherwise false, with
// *why saying what is wrong.
bool desktopMayOpen(std::string_view link, std::string* why);

// The program and its arguments that open a link: the opener, then the link.
std::vector<std::string> linkOpenerCommand(std::string_view link);

class DesktopLinkOpener : public LinkOpener {
public:
    // Starts a program from its argument list without waiting; false with
    // *error set when it could not be started.
    using Launch = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

    // Starts the real opener as a child process.
    DesktopLinkOpener();
    // Hands the command to launch instead (tests record it).
    explicit DesktopLinkOpener(Launch launch);
    ~DesktopLinkOpener() override;
    DesktopLinkOpener(const DesktopLinkOpener&) = delete;
    DesktopLinkOpener& operator=(const DesktopLinkOpener&) = delete;

    // Refused links and failed starts are logged as warnings naming the link.
    void open(const std::string& link) override;
    // Collects openers that have finished, so none lingers as a zombie.
    void poll() override;

    // Openers started and not yet collected.
    size_t runningChildren() const { return children_.size(); }

private:
    bool spawn(const std::vector<std::string>& argv, std::string* error);

    Launch launch_;
    std::vector<int> children_;
};

}  // namespace engine
