/*
 * Turns workflow events into step messages for the camcorder and holds back those that would
 * change little. Send lets BuildMessage look up the event and work out its percent, compares the
 * result with the last accepted message, and stores the new one only after the communicator
 * returned 0. That last message is shared by all senders in the process and guarded by a mutex.
 */
#include "ProgressEventSender.h"

#include "Events.h"

#include "CamLink/ILCamLink.h"

#include <algorithm>
#include <mutex>

namespace Velmora {
namespace {

constexpr int32_t kSendTimeout = 500;

std::mutex g_lastMutex;
CamcorderProgressMessage g_last;

} // namespace

ProgressEventSender::ProgressEventSender() {
    // Each entry reads kind, step, range start, range end, flag. The entry with the highest key
    // must carry its table's last step, because BuildMessage takes the step count from it: 423
    // gives 4 here.
    m_maps[0] = {{400, {4, 1, 0, 0, 1}},       {418, {4, 2, 0, 0, 1}},       {419, {4, 2, 255, 255, 1}},
                 {401, {4, 3, 0, 0, 1}},       {409, {4, 3, 0, 0, 1}},       {410, {4, 3, 255, 255, 1}},
                 {413, {4, 4, 100, 100, 1}},   {415, {4, 4, 100, 100, 1}},   {423, {4, 4, 255, 255, 1}}};
    m_maps[1] = {{5, {5, 1, 0, 0, 1}},  {7, {5, 2, 0, 0, 1}},  {10, {5, 3, 0, 0, 1}},
                 {11, {5, 4, 0, 0, 1}}, {12, {5, 5, 0, 0, 1}}, {15, {5, 6, 0, 0, 1}}};
    m_maps[2] = {{16, {6, 1, 0, 0, 1}}, {17, {6, 2, 0, 0, 1}}, {18, {6, 3, 0, 0, 1}}, {19, {6, 4, 0, 0, 1}},
                 {20, {6, 5, 0, 0, 0}}, {21, {6, 6, 0, 0, 1}}, {203, {6, 7, 0, 0, 1}}};
    m_maps[3] = {{22, {7, 1, 0, 100, 0}}, {1206, {8, 1, 255, 255, 0}}};
}

bool ProgressEventSender::BuildMessage(const EventCorvanne& event, CamcorderProgressMessage& message) const {
    const StepEntry* entry = nullptr;
    int32_t stepCount = 0;
    // The first table that knows the event id or, failing that, the event's step wins, so a step
    // match in an earlier table beats an id match in a later one.
    for (const auto& map : m_maps) {
        auto hit = map.find(event.GetEventId());
        if (hit == map.end()) {
            hit = map.find(event.GetStep());
        }
        if (hit != map.end()) {
            entry = &hit->second;
            stepCount = map.rbegin()->second.step;
            break;
        }
    }
    if (entry == nullptr) {
        return false;
    }
    const int32_t current = event.GetTasks().GetCurrent();
    const int32_t total = event.GetTasks().GetTotal();
    const int32_t b = total >= current ? total : current;
    const int32_t p = std::min(event.GetProgress(), 100);
    int32_t percent;
    if (current == b && (entry->rangeStart == kStepEnd || (entry->rangeEnd == kStepEnd && p == 100))) {
        percent = kStepEnd;
    } else {
        // No task count is known when both are 0: the divisor is then 1.
        const int32_t x = (current * 100 + p - 100) / std::max(b, 1);
        // The overall percent is mapped into the entry's range. Task 2 of 4 at 50 gives x = (200 +
        // 50 - 100) / 4 = 37, which a range of 0 to 100 keeps and a range of 0 to 0 turns into 0.
        const int32_t start = entry->rangeStart;
        const int32_t end = std::min<int32_t>(entry->rangeEnd, 100);
        percent = std::min(start + x * (end - start) / 100, 100);
    }
    message.kind = entry->kind;
    message.flag = entry->flag;
    message.stepCount = stepCount;
    message.step = entry->step;
    message.percent = percent;
    return true;
}

void ProgressEventSender::Send(const EventCorvanne& event, ILCamLink& camLink) {
    CamcorderProgressMessage message;
    if (!BuildMessage(event, message)) {
        return;
    }
    const CamcorderProgressMessage last = LastSent();
    // Within one step a message passes only if it is the step end, reaches a higher 100, or gained
    // at least 10: after 40, 45 is dropped and 50 is sent.
    if (message.step == last.step && message.percent != kStepEnd &&
        (message.percent <= last.percent || (message.percent < 100 && message.percent - last.percent < 10))) {
        return;
    }
    if (camLink.SendProgress(message.kind, message.stepCount, message.step, message.percent, message.flag != 0,
                             kSendTimeout) == 0) {
        // A refused message is not remembered, so the next event is still measured against the
        // last accepted one. The lock is taken after the call, not held during it.
        std::lock_guard<std::mutex> lock(g_lastMutex);
        g_last = message;
    }
}

CamcorderProgressMessage ProgressEventSender::LastSent() {
    std::lock_guard<std::mutex> lock(g_lastMutex);
    return g_last;
}

void ProgressEventSender::ResetLastSent() {
    std::lock_guard<std::mutex> lock(g_lastMutex);
    // The default step is 0, which no table uses, so the next message passes the filter.
    g_last = CamcorderProgressMessage{};
}

} // namespace Velmora
