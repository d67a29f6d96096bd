// FakeMediaServer SCENARIO: a media server for the tests of the home-network packages. It serves the
// scenario over HTTP on a free port of the loopback address, prints "port N" once it listens, and
// runs until it is ended (SIGTERM).
#include "Answers.h"
#include "Scenario.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t kLargestRequestBytes = 64 * 1024;

void WriteAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

void Serve(int fd, const FakeMediaServer::Scenario& scenario, int port) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLargestRequestBytes) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            close(fd);
            return;
        }
        request.append(buffer, static_cast<size_t>(n));
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method;
    std::string target;
    line >> method >> target;
    const FakeMediaServer::Answer answer = FakeMediaServer::AnswerRequest(scenario, method, target, port);
    if (answer.delayMs > 0) {
        // The scenario's slow server: it takes its time before it answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    }
    const std::string status = answer.httpStatus == 200 ? "200 OK" : "404 Not Found";
    WriteAll(fd, "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                     std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: FakeMediaServer SCENARIO\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FakeMediaServer::Scenario scenario;
    std::string error;
    if (!file || !FakeMediaServer::ParseScenario(text, scenario, error)) {
        std::fprintf(stderr, "FakeMediaServer: %s: %s\n", argv[1],
                     error.empty() ? "cannot be read" : error.c_str());
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("FakeMediaServer");
        return 1;
    }
    const int port = ntohs(address.sin_port);
    std::printf("port %d\n", port);
    std::fflush(stdout);
    for (;;) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        std::thread(Serve, connection, std::cref(scenario), port).detach();
    }
}
