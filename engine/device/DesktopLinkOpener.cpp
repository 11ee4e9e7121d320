// Starting xdg-open for a link, and collecting it once it has finished.
#include "engine/device/DesktopLinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "engine/core/Log.h"

// Checks a link's scheme, starts a separate program to open it, and later reaps that process. open
// collects finished children, applies desktopMayOpen and passes the command to launch_, which is
// spawn unless the constructor was given another function. spawn records each child's pid in
// children_, and poll removes it once waitpid has dealt with it.
extern char** environ;

namespace engine {

namespace {
constexpr const char* kOpenerProgram = "xdg-open";

// Only a is lowered, so b must already be lower case: "HTTPS" matches "https". The cast matters
// because tolower is undefined for negative char values.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}
}  // namespace

bool desktopMayOpen(std::string_view link, std::string* why) {
    size_t colon = link.find(':');
    if (link.empty() || colon == std::string_view::npos || colon == 0) {
        *why = "it has no scheme (such as https:)";
        return false;
    }
    std::string_view scheme = link.substr(0, colon);
    for (const char* allowed : {"http", "https", "market"})
        if (sameLetters(scheme, allowed)) return true;
    *why = "its scheme '" + std::string(scheme) + "' is not http, https or market";
    return false;
}

std::vector<std::string> linkOpenerCommand(std::string_view link) {
    return {kOpenerProgram, std::string(link)};
}

// The lambda holds this, so a copied opener would record children in the original; the header
// deletes copying.
DesktopLinkOpener::DesktopLinkOpener()
    : launch_([this](const std::vector<std::string>& argv, std::string* error) {
          return spawn(argv, error);
      }) {}

DesktopLinkOpener::DesktopLinkOpener(Launch launch) : launch_(std::move(launch)) {}

DesktopLinkOpener::~DesktopLinkOpener() {
    // Never wait here: a browser started by the opener may run for hours.
    poll();
}

void DesktopLinkOpener::open(const std::string& link) {
    poll();
    std::string why;
    if (!desktopMayOpen(link, &why)) {
        log().warning("not opening link '" + link + "': " + why);
        return;
    }
    std::string error;
    if (!launch_(linkOpenerCommand(link), &error))
        log().warning("could not open link '" + link + "': " + error);
}

void DesktopLinkOpener::poll() {
    // With WNOHANG, waitpid answers 0 while a child still runs, so only those pids stay in the
    // list.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // Gone from our children either way once it has finished or cannot be waited for.
        return r != 0;
    });
}

bool DesktopLinkOpener::spawn(const std::vector<std::string>& argv, std::string* error) {
    // posix_spawnp wants mutable char pointers, so the words are copied. args points into their
    // storage, so words must not change before the call; argv needs at least the program name.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);

    // The opener reads nothing from the game's terminal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The program is looked up in PATH. Errors come back as the return value and not through
    // errno, hence strerror(rc).
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = std::string(args[0]) + ": " + std::strerror(rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace engine
