// rangeday-services as a child process on a loopback port it picks itself, for tests that
// kill it, restart it, or play a game against it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace services::test {

class ServerProcess {
public:
    // `args` are the server's options after --listen 127.0.0.1:0 --quiet; tests sign up
    // players on a busy machine, so password hashes are the cheap ones.
    ServerProcess(const std::string& binary, std::vector<std::string> args) {
        args.insert(args.begin(), {binary, "--listen", "127.0.0.1:0", "--quiet",
                                   "--password-hashing", "fast-for-tests"});
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe for the server's log");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        // The first line says where it listens: "... listening on 127.0.0.1:PORT with ...".
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1) {
            if (c != '\n') {
                line += c;
            } else if (line.find("listening on") == std::string::npos) {
                line.clear();  // the warning about cheap hashes comes first
            } else {
                break;
            }
        }
        close(fds[0]);
        auto at = line.find("127.0.0.1:");
        if (at == std::string::npos) {
            kill9();
            throw std::runtime_error("the server did not start: " + line);
        }
        port_ = std::stoi(line.substr(at + 10));
    }
    ~ServerProcess() { kill9(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void kill9() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace services::test
