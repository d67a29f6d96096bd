// The link between the user's processes: a lock file per slot, a listening socket per slot, frames of
// a 4-byte little-endian length and the bytes.
#include "os/UserLink.h"

#include "FileLock.h"
#include "NamedObjectSpace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace Velmora::Os {

namespace {

constexpr size_t kMaxFrameBytes = 1u << 20;
constexpr int kSliceMs = 2;

bool SlotBase(int slot, std::string& base) {
    return slot >= kFirstLinkSlot && slot <= kLastLinkSlot &&
           NamedObjectBase(u"slot" + std::u16string(1, static_cast<char16_t>(u'0' + slot / 10)) +
                               std::u16string(1, static_cast<char16_t>(u'0' + slot % 10)),
                           "link", base);
}

bool SocketAddress(int slot, sockaddr_un& address) {
    std::string base;
    if (!SlotBase(slot, base)) {
        return false;
    }
    std::string path = base + ".sock";
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when the peer of a connected socket runs as this user.
bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteFrame(int fd, const std::string& bytes) {
    if (bytes.size() > kMaxFrameBytes) {
        return false;
    }
    uint32_t size = static_cast<uint32_t>(bytes.size());
    char header[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                      static_cast<char>((size >> 16) & 0xFF), static_cast<char>(size >> 24)};
    return WriteAll(fd, header, 4) && WriteAll(fd, bytes.data(), bytes.size());
}

// A frame taken from the front of `buffer` when it is whole; `bad` for an oversized one.
bool TakeFrame(std::string& buffer, std::string& frame, bool& bad) {
    if (buffer.size() < 4) {
        return false;
    }
    uint32_t size = static_cast<uint8_t>(buffer[0]) |
                    (static_cast<uint32_t>(static_cast<uint8_t>(buffer[1])) << 8) |
                    (static_cast<uint32_t>(static_cast<uint8_t>(buffer[2])) << 16) |
                    (static_cast<uint32_t>(static_cast<uint8_t>(buffer[3])) << 24);
    if (size > kMaxFrameBytes) {
        bad = true;
        return false;
    }
    if (buffer.size() < 4 + size) {
        return false;
    }
    frame = buffer.substr(4, size);
    buffer.erase(0, 4 + size);
    return true;
}

// Reads what is there into `buffer`: false at the end of the stream or on an error.
bool ReadSome(int fd, std::string& buffer) {
    char chunk[4096];
    for (;;) {
        ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }
}

} // namespace

// ---- Slots ----

struct LinkSlot::State {
    FileLock lock;
    int number = 0;
};

LinkSlot::LinkSlot() : m_state(std::make_unique<State>()) {}

LinkSlot::~LinkSlot() = default;

bool LinkSlot::Claim() {
    Release();
    for (int slot = kFirstLinkSlot; slot <= kLastLinkSlot; ++slot) {
        std::string base;
        if (!SlotBase(slot, base)) {
            return false;
        }
        if (m_state->lock.Open(base + ".lock") && m_state->lock.TryLockExclusive()) {
            m_state->number = slot;
            return true;
        }
        m_state->lock.Close();
    }
    return false;
}

void LinkSlot::Release() {
    m_state->lock.Close();
    m_state->number = 0;
}

int LinkSlot::Number() const {
    return m_state->number;
}

std::vector<int> HeldLinkSlots() {
    std::vector<int> held;
    for (int slot = kFirstLinkSlot; slot <= kLastLinkSlot; ++slot) {
        std::string base;
        if (!SlotBase(slot, base)) {
            break;
        }
        std::string path = base + ".lock";
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            continue; // never held
        }
        FileLock probe;
        if (probe.Open(path) && !probe.TryLockExclusive()) {
            held.push_back(slot);
        }
    }
    return held;
}

// ---- Serving ----

struct LinkServer::State {
    std::mutex lock;
    int listener = -1;
    int stopRead = -1;
    int stopWrite = -1;
    std::string path;
    Handler handler;
    std::thread acceptor;
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::list<Connection> connections; // the acceptor's; joined when done
    std::list<int> sockets;            // open connections, shut down on Stop
    std::atomic<int> running{0};       // connection threads still running
    std::atomic<bool> stopping{false};
};

namespace {

void Serve(const std::shared_ptr<LinkServer::State>& state, int fd) {
    std::string buffer;
    pollfd watch{fd, POLLIN, 0};
    while (!state->stopping) {
        std::string request;
        bool bad = false;
        if (TakeFrame(buffer, request, bad)) {
            std::string answer = state->handler(request);
            if (!WriteFrame(fd, answer)) {
                break;
            }
            continue;
        }
        if (bad) {
            break;
        }
        int ready = poll(&watch, 1, 50);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0 && !ReadSome(fd, buffer)) {
            break;
        }
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->sockets.remove(fd);
    close(fd);
}

void Accept(const std::shared_ptr<LinkServer::State>& state) {
    pollfd watch[2] = {{state->listener, POLLIN, 0}, {state->stopRead, POLLIN, 0}};
    while (!state->stopping) {
        int ready = poll(watch, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watch[1].revents) {
            return;
        }
        int fd = accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        state->connections.remove_if([](LinkServer::State::Connection& connection) {
            if (!connection.done->load()) {
                return false;
            }
            connection.thread.join();
            return true;
        });
        std::lock_guard<std::mutex> guard(state->lock);
        state->sockets.push_back(fd);
        ++state->running;
        auto done = std::make_shared<std::atomic<bool>>(false);
        state->connections.push_back({std::thread([state, fd, done] {
                                          Serve(state, fd);
                                          --state->running;
                                          *done = true;
                                      }),
                                      done});
    }
}

} // namespace

LinkServer::LinkServer() = default;

LinkServer::~LinkServer() {
    Stop();
}

bool LinkServer::Start(int slot, Handler handler) {
    if (m_state) {
        return false;
    }
    sockaddr_un address{};
    if (!SocketAddress(slot, address)) {
        return false;
    }
    auto state = std::make_shared<State>();
    state->handler = std::move(handler);
    state->path = address.sun_path;
    state->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listener < 0) {
        return false;
    }
    unlink(state->path.c_str()); // a socket left by an earlier holder of the slot, which we hold now
    // The socket is made in the user's 0700 object folder, so no one else reaches it between bind and
    // the chmod that narrows it to the user before it listens. The umask is left alone: it is the
    // process's, and files that other threads make meanwhile would go with ours.
    bool bound = bind(state->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 chmod(state->path.c_str(), 0600) == 0;
    int pipeFds[2] = {-1, -1};
    if (!bound || listen(state->listener, 16) != 0 || pipe2(pipeFds, O_CLOEXEC) != 0) {
        close(state->listener);
        unlink(state->path.c_str());
        return false;
    }
    state->stopRead = pipeFds[0];
    state->stopWrite = pipeFds[1];
    state->acceptor = std::thread([state] { Accept(state); });
    m_state = std::move(state);
    return true;
}

void LinkServer::Stop(const std::function<void()>& whileWaiting) {
    if (!m_state) {
        return;
    }
    std::shared_ptr<State> state = std::move(m_state);
    state->stopping = true;
    char byte = 1;
    (void)!write(state->stopWrite, &byte, 1);
    state->acceptor.join();
    {
        std::lock_guard<std::mutex> guard(state->lock);
        for (int fd : state->sockets) {
            shutdown(fd, SHUT_RDWR);
        }
    }
    while (state->running > 0) {
        if (whileWaiting) {
            whileWaiting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    for (State::Connection& connection : state->connections) {
        connection.thread.join();
    }
    unlink(state->path.c_str());
    close(state->listener);
    close(state->stopRead);
    close(state->stopWrite);
}

bool LinkServer::IsRunning() const {
    return m_state != nullptr;
}

// ---- Calling ----

bool CallLinkSlot(int slot, const std::string& request, std::string& answer, uint32_t timeoutMs,
                  const std::function<void()>& whileWaiting) {
    sockaddr_un address{};
    if (!SocketAddress(slot, address)) {
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsThisUser(fd) || !WriteFrame(fd, request)) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string buffer;
    pollfd watch{fd, POLLIN, 0};
    for (;;) {
        bool bad = false;
        if (TakeFrame(buffer, answer, bad)) {
            return true;
        }
        if (bad) {
            return false;
        }
        if (timeoutMs != kLinkWaitForever && Clock::now() >= deadline) {
            return false;
        }
        if (whileWaiting) {
            whileWaiting();
        }
        int ready = poll(&watch, 1, kSliceMs);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        if (ready > 0 && !ReadSome(fd, buffer)) {
            return false;
        }
    }
}

} // namespace Velmora::Os
