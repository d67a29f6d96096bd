// The link between the user's processes: numbered slots (1..63) that processes hold while they run,
// and a Unix-domain socket for each slot on which its holder answers requests. Both live in the
// per-user object folder ($XDG_RUNTIME_DIR/velmora/); a peer of another user is turned away on either
// side. A request and its answer are byte strings; what they mean is the caller's.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::Os {

constexpr int kFirstLinkSlot = 1;
constexpr int kLastLinkSlot = 63;

// A slot held by this process while the object holds it (the kernel lets it go when the process
// ends). One thread at a time.
class OS_API LinkSlot {
public:
    LinkSlot();
    ~LinkSlot();
    LinkSlot(const LinkSlot&) = delete;
    LinkSlot& operator=(const LinkSlot&) = delete;

    // Takes the lowest free slot; false when all are held or the folder cannot be had.
    bool Claim();
    void Release();
    // 0 while none is held.
    int Number() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The slots that processes of the user hold now (this process's too), ascending. Thread-safe.
OS_API std::vector<int> HeldLinkSlots();

// Answers requests on the socket of a slot: each connection on a thread of its own, one request
// after another. The handler runs on those threads.
class OS_API LinkServer {
public:
    using Handler = std::function<std::string(const std::string& request)>;

    LinkServer();
    ~LinkServer();
    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    // False when the socket cannot be made (its path too long, the folder not had) or it runs.
    bool Start(int slot, Handler handler);
    // Stops taking connections, ends those open and waits for their threads, calling `whileWaiting`
    // every few milliseconds meanwhile (a handler may wait for the caller's thread).
    void Stop(const std::function<void()>& whileWaiting = {});
    bool IsRunning() const;

    struct State; // what the server's threads share (opaque)

private:
    std::shared_ptr<State> m_state;
};

constexpr uint32_t kLinkWaitForever = 0xFFFFFFFFu;

// Sends one request to the holder of `slot` and waits for its answer, calling `whileWaiting` every
// few milliseconds (a caller serving work of its own meanwhile). False when nobody answers on the
// slot, the holder is another user's, the answer is not complete within `timeoutMs`, or the
// connection broke.
OS_API bool CallLinkSlot(int slot, const std::string& request, std::string& answer, uint32_t timeoutMs,
                         const std::function<void()>& whileWaiting = {});

} // namespace Velmora::Os
