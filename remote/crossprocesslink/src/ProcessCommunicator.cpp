// The directions of the channel: open and close, the reader's receive and the writer's hand-over.
#include "ProcessCommunicator.h"

#include "CrossProcessLink/ILCrossProcessLink.h"

#include "os/Event.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace Velmora {
namespace {

// Carries one message at a time in one direction through shared memory. Send stores the bytes and
// marks them pending under the guard, signals the send event and waits; Receive copies them out,
// marks them taken and signals back. Send then enters the guard again, reads the outcome from the
// state and leaves the direction empty. Both processes build the object names from these suffixes,
// so a change on one side separates them.
constexpr const char16_t* kReceivedEventSuffix = u"_VELMORA_COMMUNICATION_RECEIVED_EVENT_";
constexpr const char16_t* kSendEventSuffix = u"_VELMORA_COMMUNICATION_SEND_EVENT_";
constexpr const char16_t* kGuardSectionSuffix = u"_VELMORA_COMMUNICATION_GUARD_SECTION_";
constexpr const char16_t* kInfoBlockSuffix = u"_VELMORA_COMMUNICATION_DATA_INFO_";
constexpr const char16_t* kDataBlockSuffix = u"_VELMORA_COMMUNICATION_DATA_MAP_FILE_";
constexpr std::u16string_view kGuardEventPrefix = u"MTSEC_CLASS_EVT_";

} // namespace

bool SharedMemoryBlock::Open(const std::u16string& name, uint32_t size) {
    Close();
    bool existed = false;
    // An existing mapping keeps its own size: one of 16 bytes is refused when 2048 are asked for,
    // and a larger one is used only up to size.
    if (size == 0 || !m_mapping.Create(name, size, existed) || m_mapping.Size() < size) {
        m_mapping.Close();
        return false;
    }
    m_name = name;
    m_size = size;
    return true;
}

void SharedMemoryBlock::Close() {
    m_mapping.Close();
    m_name.clear();
    // With size 0, Read, Write and Zero do nothing and do not touch the mapping's address.
    m_size = 0;
}

uint32_t SharedMemoryBlock::Read(uint8_t* out, uint32_t length) const {
    uint32_t count = std::min(length, m_size);
    if (count > 0) {
        std::memcpy(out, Data(), count);
    }
    return count;
}

uint32_t SharedMemoryBlock::Write(const uint8_t* in, uint32_t length) {
    uint32_t count = std::min(length, m_size);
    if (count > 0) {
        std::memcpy(Data(), in, count);
    }
    return count;
}

void SharedMemoryBlock::Zero() {
    if (m_size > 0) {
        std::memset(Data(), 0, m_size);
    }
}

ProcessCommunicatorBase::~ProcessCommunicatorBase() {
    ProcessCommunicatorBase::Close();
}

bool ProcessCommunicatorBase::Open(const std::u16string& direction, uint32_t capacity) {
    if (m_receivedEvent.IsOpen()) {
        return false;
    }
    bool existed = false;
    bool opened = capacity > 0 &&
                  m_receivedEvent.Create(direction + kReceivedEventSuffix, Os::EventReset::Automatic, false, existed) &&
                  m_sendEvent.Create(direction + kSendEventSuffix, Os::EventReset::Automatic, false, existed) &&
                  m_guard.Create(1, 1, direction + kGuardSectionSuffix, kGuardEventPrefix) &&
                  m_infoBlock.Open(direction + kInfoBlockSuffix, sizeof(ChannelInfo));
    if (opened) {
        auto* info = reinterpret_cast<ChannelInfo*>(m_infoBlock.Data());
        // The first opener fixes the capacity; the guard keeps two first openers from both writing it.
        opened = EnterGuard(Os::kWaitForever) == ILCrossProcessLink::kSuccess;
        if (opened) {
            if (info->capacity == 0) {
                info->capacity = capacity;
            }
            opened = info->capacity == capacity;
            LeaveGuard();
        }
        opened = opened && m_data.Open(direction + kDataBlockSuffix, capacity);
        if (opened) {
            // Set only once all the objects are held, because IsOpen tests this pointer.
            m_info = info;
            m_capacity = capacity;
        }
    }
    if (!opened) {
        Close();
    }
    return opened;
}

void ProcessCommunicatorBase::Close() {
    m_data.Close();
    // m_info points into the info block, so it is dropped before that mapping is closed.
    m_info = nullptr;
    m_capacity = 0;
    m_infoBlock.Close();
    m_receivedEvent.Close();
    m_sendEvent.Close();
    m_guard.Close();
}

int ProcessCommunicatorBase::EnterGuard(uint32_t timeOutMs) {
    return m_guard.Enter(timeOutMs) == Os::WaitStatus::Signalled ? ILCrossProcessLink::kSuccess
                                                                  : ILCrossProcessLink::kTimedOut;
}

void ProcessCommunicatorBase::LeaveGuard() {
    m_guard.Leave(1);
}

ProcessCommunicateReader::~ProcessCommunicateReader() = default;

int ProcessCommunicateReader::Receive(uint8_t* buffer, uint32_t waitMs, uint32_t& count) {
    count = 0;
    if (!IsOpen()) {
        return ILCrossProcessLink::kFailed;
    }
    Os::WaitStatus woken = m_sendEvent.Wait(waitMs);
    if (woken != Os::WaitStatus::Signalled) {
        return woken == Os::WaitStatus::TimedOut ? ILCrossProcessLink::kTimedOut : ILCrossProcessLink::kFailed;
    }
    if (EnterGuard(waitMs) != ILCrossProcessLink::kSuccess) {
        return ILCrossProcessLink::kTimedOut;
    }
    int result = ILCrossProcessLink::kFailed;
    if (m_info->state == kPending) {
        // The length is the peer's word: at most our own capacity is ever copied.
        const uint32_t length = m_info->length;
        // With a capacity of 2048, a length of 2048 gives an equal count and is taken, and so is
        // 0; a length of 3000 gives 2048, which differs, so the message is dropped.
        count = m_data.Read(buffer, std::min(length, m_capacity));
        if (count == length) {
            m_data.Zero();
            m_info->length = 0;
            m_info->state = kTaken;
            result = ILCrossProcessLink::kSuccess;
        } else {
            m_info->length = count;
            m_info->state = kEmpty;
            count = 0;
        }
    }
    LeaveGuard();
    // Signalled for a dropped message too, so the writer need not sit out its time-out.
    m_receivedEvent.Set();
    return result;
}

ProcessCommunicateWriter::~ProcessCommunicateWriter() = default;

// The direction must be open, since m_info is used without a test; CrossProcessLinkManager::Write
// checks that under its lock. timeOutMs applies separately to each of the three waits, so a call
// can last about three times as long.
int ProcessCommunicateWriter::Send(const uint8_t* data, uint32_t length, uint32_t timeOutMs) {
    if (EnterGuard(timeOutMs) != ILCrossProcessLink::kSuccess) {
        return ILCrossProcessLink::kTimedOut;
    }
    if (m_info->state == kPending) {
        LeaveGuard();
        return ILCrossProcessLink::kFailed;
    }
    // A message of 2049 bytes for a capacity of 2048 copies nothing and is refused below, not cut
    // short; length 0 goes through, as 0 is not less than 0.
    uint32_t copied = length <= m_capacity ? m_data.Write(data, length) : 0;
    if (copied < length) {
        m_info->length = 0;
        m_info->state = kEmpty;
        LeaveGuard();
        return ILCrossProcessLink::kFailed;
    }
    m_info->length = copied;
    m_info->state = kPending;
    // The reader needs the guard to take the message, so it cannot be held during the wait.
    LeaveGuard();
    // A hand-over signal left from a message that was taken after its writer gave up must not end
    // this wait early.
    m_receivedEvent.Reset();
    m_sendEvent.Set();

    Os::WaitStatus taken = m_receivedEvent.Wait(timeOutMs);
    // A receiver that has not woken yet must not find the message any more.
    m_sendEvent.Reset();
    if (EnterGuard(timeOutMs) != ILCrossProcessLink::kSuccess) {
        return ILCrossProcessLink::kTimedOut;
    }
    int result = ILCrossProcessLink::kSuccess;
    // The state decides, not the event: if the reader takes the message just as the wait runs out,
    // taken is TimedOut but the state is kTaken, and the result is 0. A signal without kTaken
    // gives 128.
    if (m_info->state != kTaken) {
        m_info->state = kEmpty;
        m_info->length = 0;
        m_data.Zero();
        result = taken == Os::WaitStatus::TimedOut ? ILCrossProcessLink::kTimedOut : ILCrossProcessLink::kFailed;
    } else {
        m_info->state = kEmpty;
    }
    LeaveGuard();
    return result;
}

} // namespace Velmora
