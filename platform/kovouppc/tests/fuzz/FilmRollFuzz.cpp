// The film roll over a roll made of the fuzz input, served on loopback as a server would: the first
// byte chooses the size of the pieces the body goes out in (a line split across them), the rest is
// the body. Every entry handed over has a time text of one line and comes before the one end.
#include "kovouppc/VwcFilmRoll.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

int gListener = -1;
std::u16string gUrl;

struct Seen {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    int entries = 0;
};

void OnRoll(void* context, const vwcFilmRollInfo* info, int32_t status) {
    auto* seen = static_cast<Seen*>(context);
    std::lock_guard guard(seen->lock);
    if (seen->ended || info == nullptr) {
        std::abort(); // nothing follows the end
    }
    if (status == VWC_FILMROLL_ENTRY) {
        if (std::strchr(info->time.c_str(), '\n') != nullptr) {
            std::abort();
        }
        ++seen->entries;
        return;
    }
    seen->ended = true;
    seen->changed.notify_all();
}

// Answers one request with the body, in pieces of `piece` bytes.
void Serve(const uint8_t* body, size_t size, size_t piece) {
    const int peer = ::accept4(gListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
        return;
    }
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ::close(peer);
            return;
        }
        request.append(buffer, static_cast<size_t>(got));
    }
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
    bool sent = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (size_t at = 0; sent && at < size; at += piece) {
        const size_t count = std::min(piece, size - at);
        sent = ::send(peer, body + at, count, MSG_NOSIGNAL) == static_cast<ssize_t>(count);
    }
    ::close(peer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (gListener < 0 || ::bind(gListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(gListener, 4) != 0 ||
        ::getsockname(gListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/roll.txt";
    gUrl.assign(url.begin(), url.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = size_t{data[0]} + 1;
    std::thread server([&] { Serve(data + 1, size - 1, piece); });
    Seen seen;
    {
        VwcFilmRoll roll;
        roll.SetIndexFileURL(gUrl.c_str());
        if (roll.Subscribe(&OnRoll, &seen) == VWC_OK) {
            std::unique_lock guard(seen.lock);
            if (!seen.changed.wait_for(guard, std::chrono::seconds(20), [&] { return seen.ended; })) {
                std::abort(); // the roll never ended
            }
        }
    }
    server.join();
    return 0;
}
