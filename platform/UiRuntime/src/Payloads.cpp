// The owned payloads of posted messages.
#include "Payloads.h"

#include <mutex>
#include <unordered_map>

namespace Velmora {

UiPayload::~UiPayload() = default;

namespace Ui {

namespace {

struct Held {
    std::unique_ptr<UiPayload> payload;
    DWORD thread = 0;
};

struct PayloadTable {
    std::mutex lock;
    std::unordered_map<uint64_t, Held> held;
    // Tokens start far from the small numbers plain lParams carry and are never reused.
    uint64_t next = 0x5EC0000000000001ull;
};

PayloadTable& Table() {
    static PayloadTable* table = new PayloadTable;
    return *table;
}

} // namespace

uint64_t AddPayload(std::unique_ptr<UiPayload> payload, DWORD thread) {
    PayloadTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    uint64_t token = table.next++;
    table.held.emplace(token, Held{std::move(payload), thread});
    return token;
}

void DropPayloads(const std::vector<uint64_t>& tokens) {
    std::vector<std::unique_ptr<UiPayload>> dropped;
    {
        PayloadTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        for (uint64_t token : tokens) {
            auto found = table.held.find(token);
            if (found != table.held.end()) {
                dropped.push_back(std::move(found->second.payload));
                table.held.erase(found);
            }
        }
    }
    // Freed here, outside the lock.
}

} // namespace Ui

std::unique_ptr<UiPayload> TakeMessagePayload(LPARAM lParam, bool (*isWanted)(const UiPayload&)) {
    Ui::PayloadTable& table = Ui::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.held.find(static_cast<uint64_t>(lParam));
    if (found == table.held.end() || found->second.thread != GetCurrentThreadId() || !isWanted ||
        !isWanted(*found->second.payload)) {
        return nullptr;
    }
    std::unique_ptr<UiPayload> taken = std::move(found->second.payload);
    table.held.erase(found);
    return taken;
}

} // namespace Velmora
