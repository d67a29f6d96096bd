// The recorder's change broadcasts over any input: 12-byte event records (sequence, type, item)
// merged into the change queue, then drained. Each item yields at most one request, tapes before
// tape libraries, each kind's numbers rising, and every request is an add, a removal or a change.
#include "recorder/HBIFThread.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

using namespace Velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HBIFChangeQueue queue;
    std::set<std::pair<int32_t, uint32_t>> items;
    for (size_t at = 0; at + sizeof(RKDBBroadcastEvent) <= size; at += sizeof(RKDBBroadcastEvent)) {
        RKDBBroadcastEvent event{};
        std::memcpy(&event, data + at, sizeof event);
        int32_t kind = 0, action = 0;
        if (HBIFChangeQueue::Classify(event.type, kind, action)) {
            queue.Push(event.item, action, kind);
            items.emplace(kind, event.item);
        }
    }
    size_t popped = 0;
    int32_t lastKind = 4;
    int64_t lastNumber = -1;
    while (std::unique_ptr<HBIFChangeRequest> request{queue.Pop()}) {
        ++popped;
        uint32_t number = static_cast<uint32_t>(
            std::strtoul(std::string(request->item.begin(), request->item.end()).c_str(), nullptr, 10));
        if (request->code < 11 || request->code > 13 || (request->kind != 3 && request->kind != 4) ||
            items.count({request->kind, number}) == 0 || (request->kind == 4 && lastKind == 3)) {
            std::abort();
        }
        if (request->kind != lastKind) {
            lastNumber = -1;
        }
        if (static_cast<int64_t>(number) <= lastNumber) {
            std::abort();
        }
        lastKind = request->kind;
        lastNumber = number;
    }
    if (popped != items.size() || !queue.IsEmpty()) {
        std::abort();
    }
    return 0;
}
