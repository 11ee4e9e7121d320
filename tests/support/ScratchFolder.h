// A scratch folder for one test process under the system's temporary folder, named after
// the process so that test binaries running side by side never share one, and removed with
// everything in it when the process ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchFolder {
public:
    // prefix names what the files are for ("rd_png_"); the process id follows it.
    explicit ScratchFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {}
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of a file in the folder; the folder is made again if a test took it away.
    std::string file(const std::string& name) const {
        std::filesystem::create_directories(path_);
        return (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
