#pragma once
// A real quorrel-server process for tests: started on a free port of 127.0.0.1 (or a port given), stopped when
// the object goes. Also a bare HTTP request, for what the game's client would never send.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorrel::testing {

class BackendServerProcess {
public:
    // `extra`: more options, for example the fault flags. `port` 0: a free one.
    BackendServerProcess(const std::string& dbFile, std::vector<std::string> extra = {}, int port = 0) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        std::vector<std::string> args{
            QUORREL_SERVER_PATH, "--port", std::to_string(port), "--db", dbFile, "--data-dir", QUORREL_TEST_DATA_DIR,
            "--threads",         "8"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its server along
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line names the port; a server that cannot start ends the pipe instead.
        std::string line;
        pollfd ready{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&ready, 1, 15000) > 0) {
            char buffer[256];
            ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, size_t(got));
        }
        ::close(out[0]);
        size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
            this->port = std::stoi(line.substr(colon + 1));
        EXPECT_GT(this->port, 0) << "quorrel-server did not start: " << line;
    }
    ~BackendServerProcess() { Stop(); }
    BackendServerProcess(const BackendServerProcess&) = delete;
    BackendServerProcess& operator=(const BackendServerProcess&) = delete;

    void Stop() {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "quorrel-server ended badly: " << status;
        pid = -1;
    }

    int Port() const { return port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    pid_t pid = -1;
    int port = 0;
};

struct RawAnswer {
    int Status = 0;
    std::string Body;
};

// One POST /Client/<call> over a fresh connection, written by hand.
inline RawAnswer RawPost(int port, const std::string& call, const std::string& body, const std::string& ticket = "") {
    RawAnswer answer;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return answer;
    }
    std::string request = "POST /Client/" + call + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                          "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                          (ticket.empty() ? "" : "X-Authorization: " + ticket + "\r\n") + "\r\n" + body;
    for (size_t sent = 0; sent < request.size();) {
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may refuse a huge body before reading it all
        sent += size_t(n);
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    if (text.rfind("HTTP/1.1 ", 0) == 0)
        answer.Status = std::atoi(text.c_str() + 9);
    if (size_t end = text.find("\r\n\r\n"); end != std::string::npos)
        answer.Body = text.substr(end + 4);
    return answer;
}

} // namespace quorrel::testing
