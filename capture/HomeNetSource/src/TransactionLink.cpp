// The table of transaction links.
#include "TransactionLink.h"

#include <mutex>
#include <unordered_map>

namespace Velmora {
namespace {

// Maps tokens to links so that a late callback can be recognised. The table holds weak pointers
// and keeps no link alive. Open adds an entry under a fresh token, Find looks it up, and Cut
// removes it.
std::mutex g_linksMutex;
std::unordered_map<uintptr_t, std::weak_ptr<TransactionLink>> g_links;
uintptr_t g_lastToken = 0;

} // namespace

TransactionLink::TransactionLink(OrbelTransactionBase* target, std::shared_ptr<QelSyncObject> connectionLock)
    : target_(target), lock_(std::move(connectionLock)) {}

TransactionLink::~TransactionLink() = default;

std::shared_ptr<TransactionLink> TransactionLink::Open(OrbelTransactionBase* target,
                                                       std::shared_ptr<QelSyncObject> connectionLock) {
    auto link = std::make_shared<TransactionLink>(target, std::move(connectionLock));
    std::lock_guard lock(g_linksMutex);
    link->token_ = ++g_lastToken;
    g_links.emplace(link->token_, link);
    return link;
}

std::shared_ptr<TransactionLink> TransactionLink::Find(void* token) {
    std::lock_guard lock(g_linksMutex);
    const auto found = g_links.find(reinterpret_cast<uintptr_t>(token));
    return found != g_links.end() ? found->second.lock() : nullptr;
}

void TransactionLink::Cut() {
    // Set before waiting for the connection's lock: a thread looping in Report sees it and gives
    // up, even while the cutting thread already holds that lock.
    cut_.store(true);
    {
        QelMonitor monitor(lock_.get());
        target_ = nullptr;
    }
    std::lock_guard lock(g_linksMutex);
    g_links.erase(token_);
}

} // namespace Velmora
