// FakeMediaServer SCENARIO: a media server for the tests of the home-network packages. It serves the
// scenario over HTTP on a free port of the loopback address, prints "port N" once it listens, and
// runs until it is ended (SIGTERM).
#include "Answers.h"
#include "Scenario.h"

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <poll.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>
#include <cctype>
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
// How long a notice request waits for a notice before it answers with none.
constexpr auto kNoticeHold = std::chrono::milliseconds(1000);
// The pace of a stream with a rate: one piece every so often.
constexpr auto kStreamTick = std::chrono::milliseconds(20);
constexpr size_t kUnpacedPieceBytes = 64 * 1024;

// The live-stream notices sent so far, numbered from 0.
std::mutex g_noticesMutex;
std::condition_variable g_noticesChanged;
std::vector<std::string> g_notices;

void PostNotices(const std::vector<std::string>& statuses) {
    std::lock_guard lock(g_noticesMutex);
    g_notices.insert(g_notices.end(), statuses.begin(), statuses.end());
    g_noticesChanged.notify_all();
}

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char unit : text) {
        escaped += unit == '&'   ? "&amp;"
                   : unit == '<' ? "&lt;"
                   : unit == '"' ? "&quot;"
                                 : std::string(1, unit);
    }
    return escaped;
}

// The notices from `after` on, once there is one or the hold has passed; without `after`, only the
// number the next notice will have.
std::string NoticesFrom(long after) {
    std::unique_lock lock(g_noticesMutex);
    if (after >= 0) {
        g_noticesChanged.wait_for(lock, kNoticeHold,
                                  [&] { return g_notices.size() > static_cast<size_t>(after); });
    }
    const size_t first =
        after < 0 ? g_notices.size() : std::min(g_notices.size(), static_cast<size_t>(after));
    std::string body = "<notices next=\"" + std::to_string(g_notices.size()) + "\">";
    for (size_t i = first; i < g_notices.size(); ++i) {
        body += "<notice code=\"512\" text=\"" + Escaped(g_notices[i]) + "\"/>";
    }
    return body + "</notices>";
}

bool Send(int fd, const char* bytes, size_t count) {
    size_t sent = 0;
    while (sent < count) {
        const ssize_t n = send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Sends `body` at `rate` bytes per second (0: as fast as the client takes it), endlessly when `loop`,
// and at most `limit` bytes when it is not negative; stops when the client goes.
void SendBody(int fd, const std::string& body, long rate, bool loop, long long limit) {
    if (body.empty()) {
        return;
    }
    const size_t piece = rate > 0 ? std::max<size_t>(1, static_cast<size_t>(rate) / 50) : kUnpacedPieceBytes;
    auto next = std::chrono::steady_clock::now();
    unsigned long long sentTotal = 0;
    for (size_t at = 0;;) {
        if (at == body.size()) {
            if (!loop) {
                break;
            }
            at = 0;
        }
        size_t count = std::min(piece, body.size() - at);
        if (limit >= 0) {
            count = static_cast<size_t>(
                std::min<unsigned long long>(count, static_cast<unsigned long long>(limit) - sentTotal));
            if (count == 0) {
                break;
            }
        }
        if (!Send(fd, body.data() + at, count)) {
            break; // the client went
        }
        at += count;
        sentTotal += count;
        if (rate > 0) {
            next += kStreamTick;
            std::this_thread::sleep_until(next);
        }
    }
}

// Plays the child's stream until its body runs out (not looping) or the client goes, then sends the
// child's notices, before the stream's end: a client that has read the whole stream finds them sent.
void PlayStream(int fd, const FakeMediaServer::Child& child) {
    if (child.play != 200) {
        const std::string answer = "HTTP/1.1 " + std::to_string(child.play) +
                                   " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        Send(fd, answer.data(), answer.size());
        return;
    }
    const std::string body = ReadWholeFile(child.stream);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: video/mpeg\r\nConnection: close\r\n\r\n";
    if (Send(fd, head.data(), head.size())) {
        SendBody(fd, body, child.rate, child.loop, -1);
    }
    PostNotices(child.notices);
    shutdown(fd, SHUT_RDWR);
}

// The value of the request's header `name` (matched without regard to case), or nothing.
std::optional<std::string> HeaderValue(const std::string& request, const std::string& name) {
    std::istringstream lines(request);
    std::string line;
    std::getline(lines, line); // the request line
    while (std::getline(lines, line) && line != "\r" && !line.empty()) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon != name.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < colon; ++i) {
            same = same && std::tolower(static_cast<unsigned char>(line[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) {
            return line.substr(line.find_first_not_of(' ', colon + 1) == std::string::npos
                                   ? line.size()
                                   : line.find_first_not_of(' ', colon + 1));
        }
    }
    return std::nullopt;
}

// Serves a download item: 403 without its password, else its body announced at its whole length
// (endless when looping) and cut short when the scenario says so.
void PlayItem(int fd, const FakeMediaServer::Item& item, const std::string& request) {
    if (!item.password.empty() && HeaderValue(request, "X-Velmora-Password") !=
                                      std::optional<std::string>(item.object + " " + item.password)) {
        const std::string answer = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        Send(fd, answer.data(), answer.size());
        return;
    }
    const std::string body = ReadWholeFile(item.stream);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: video/mpeg\r\nConnection: close\r\n";
    if (!item.loop) {
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    head += "\r\n";
    if (Send(fd, head.data(), head.size())) {
        SendBody(fd, body, item.rate, item.loop, item.cut);
    }
    shutdown(fd, SHUT_RDWR);
}

// How long a hanging film roll keeps its connection open at most.
constexpr int kRollHangMs = 60000;

// Serves a film roll: 503 while it is busy, else its entries (and "complete"), then, hanging, waits
// for the client to go.
void PlayRoll(int fd, const FakeMediaServer::Roll& roll, std::atomic<int>& requests) {
    if (requests.fetch_add(1) < roll.busy) {
        const std::string answer =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        Send(fd, answer.data(), answer.size());
        return;
    }
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
    for (const std::string& entry : roll.entries) {
        body += entry + "\n";
    }
    if (roll.complete) {
        body += "complete\n";
    }
    if (Send(fd, body.data(), body.size()) && roll.hang) {
        pollfd watch{fd, POLLIN, 0};
        char unused[256];
        while (poll(&watch, 1, kRollHangMs) > 0 && recv(fd, unused, sizeof unused, 0) > 0) {
        }
    }
    shutdown(fd, SHUT_RDWR);
}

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
    for (const FakeMediaServer::Item& item : scenario.items) {
        if (method == "GET" && target.substr(0, target.find('?')) == item.path) {
            PlayItem(fd, item, request);
            close(fd);
            return;
        }
    }
    static std::vector<std::atomic<int>> rollRequests(scenario.rolls.size());
    for (size_t i = 0; i < scenario.rolls.size(); ++i) {
        if (method == "GET" && target.substr(0, target.find('?')) == scenario.rolls[i].path) {
            PlayRoll(fd, scenario.rolls[i], rollRequests[i]);
            close(fd);
            return;
        }
    }
    FakeMediaServer::Answer answer = FakeMediaServer::AnswerRequest(
        scenario, method, target, port, HeaderValue(request, "X-Velmora-Password").value_or(""));
    if (answer.kind == FakeMediaServer::Answer::Kind::Stream) {
        PlayStream(fd, *answer.streamOf);
        close(fd);
        return;
    }
    if (answer.kind == FakeMediaServer::Answer::Kind::Notices) {
        answer.body = NoticesFrom(answer.noticesAfter);
    }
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
