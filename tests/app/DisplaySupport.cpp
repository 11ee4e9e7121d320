// A private Xvfb per test process, PNG reading and running rangeday.
#include "tests/app/DisplaySupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/desktop/Desktop.h"
#include "engine/render/Png.h"
#include "tests/support/ScratchFolder.h"

namespace apptest {

namespace {

struct XServer {
    pid_t pid = -1;
    std::string error = "not started";
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

XServer& server() {
    static XServer s;
    return s;
}

std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
    return {};
}

// The graphics driver and the session-bus library that SDL loads are unloaded
// again when the window closes, and whatever they leave behind then shows
// in leak reports without names. Loaded here for good, they keep their
// names, and the leak checker's suppressions for third-party libraries
// (tests/lsan.supp) can match them.
const char* const kKeptLibraries[] = {"libdbus-1.so.3", "libGLX_mesa.so.0",
                                      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};

void keepLibrariesLoaded() {
    for (const char* lib : kKeptLibraries)
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace

bool xvfbInstalled() {
    return !findXvfb().empty();
}

std::string startDisplay() {
    XServer& s = server();
    if (s.pid > 0) return s.error;
    std::string xvfb = findXvfb();
    if (xvfb.empty()) return s.error = "Xvfb is not installed (Debian package xvfb)";
    int fds[2];
    if (pipe(fds) != 0) return s.error = "cannot make a pipe for Xvfb";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // -displayfd: Xvfb picks a free display number and writes it to the pipe.
        std::string fd = std::to_string(fds[1]);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return s.error = "cannot start Xvfb";
    }
    s.pid = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) return s.error = "Xvfb started but named no display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    keepLibrariesLoaded();
    // Software rendering, and no sound device: the tests must run anywhere.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return s.error = "";
}

bool readPng(const std::string& file, Picture* out, std::string* error) {
    engine::PngPicture picture;
    *error = engine::readPng(file, &picture);
    if (!error->empty()) return false;
    out->width = picture.width;
    out->height = picture.height;
    out->rgba = std::move(picture.rgba);
    return true;
}

int runRangeday(const std::string& environment, const std::string& arguments, std::string* errors) {
    std::string errFile = tempPath("stderr.txt");
    // The graphics driver is unloaded when rangeday's window closes, so under
    // the leak checker its leftovers have no names to suppress; rangeday's
    // window code is leak-checked in process instead, where the driver stays.
    std::string cmd = "env " + environment + " ASAN_OPTIONS=detect_leaks=0 " +
                      std::string(RD_BINARY_DIR) + "/rangeday " + arguments +
                      " </dev/null >/dev/null 2>" + errFile;
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    *errors = ss.str();
    std::filesystem::remove(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string openHiddenWindow(engine::DesktopApp& app) {
    engine::DesktopSettings s;
    s.hidden = true;
    s.vsync = false;
    return app.open(s);
}

std::string tempPath(const std::string& name) {
    static testsupport::ScratchFolder folder("rd_app_test_");
    return folder.file(name);
}

}  // namespace apptest
