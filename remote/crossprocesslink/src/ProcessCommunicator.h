// One direction of the channel: its two events, its guard section, the info block and the data block.
#pragma once

#include "os/MeteredSection.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"

#include <cstdint>
#include <string>

namespace Velmora {

// The info block of a direction, in shared memory: four little-endian 32-bit integers.
struct ChannelInfo {
    uint32_t capacity; // 0 until the first opener writes its capacity
    uint32_t state;    // kEmpty, kPending or kTaken
    uint32_t length;   // bytes of the pending message
    uint32_t reserved;
};
static_assert(sizeof(ChannelInfo) == 16);

enum ChannelState : uint32_t { kEmpty = 0, kPending = 1, kTaken = 2 };

// One named page-file mapping of a fixed size. Reads and writes copy at most its size.
class SharedMemoryBlock {
public:
    // Creates or opens `name`; a new one is zero. False when the mapping cannot be had or is smaller
    // than `size` (a peer that made it smaller is not trusted with our size).
    bool Open(const std::u16string& name, uint32_t size);
    void Close();
    bool IsOpen() const { return m_mapping.IsOpen(); }
    uint8_t* Data() const { return static_cast<uint8_t*>(m_mapping.Data()); }
    uint32_t Size() const { return m_size; }
    // Copies min(length, size) bytes; answers the count.
    uint32_t Read(uint8_t* out, uint32_t length) const;
    uint32_t Write(const uint8_t* in, uint32_t length);
    void Zero();

private:
    Os::NamedMapping m_mapping;
    std::u16string m_name;
    uint32_t m_size = 0;
};

// What a reader and a writer of one direction share. Opening a direction that is open fails.
class ProcessCommunicatorBase {
public:
    ProcessCommunicatorBase() = default;
    ProcessCommunicatorBase(const ProcessCommunicatorBase&) = delete;
    ProcessCommunicatorBase& operator=(const ProcessCommunicatorBase&) = delete;
    virtual ~ProcessCommunicatorBase();

    // Opens the direction `direction` with `capacity` bytes; false (nothing left open) when any of
    // its objects cannot be had or the info block holds another capacity.
    virtual bool Open(const std::u16string& direction, uint32_t capacity);
    virtual void Close();
    bool IsOpen() const { return m_info != nullptr; }

protected:
    // 0, or 258 when the guard was not had within `timeOutMs`.
    int EnterGuard(uint32_t timeOutMs);
    void LeaveGuard();

    Os::NamedEvent m_receivedEvent;
    Os::NamedEvent m_sendEvent;
    Os::MeteredSection m_guard;
    SharedMemoryBlock m_data;
    SharedMemoryBlock m_infoBlock;
    ChannelInfo* m_info = nullptr;
    uint32_t m_capacity = 0;
};

// The receiving side of a direction.
class ProcessCommunicateReader : public ProcessCommunicatorBase {
public:
    ~ProcessCommunicateReader() override;
    // Waits at most `waitMs` for a message and copies it into `buffer` (of the capacity): 0 with
    // `count` its length; 258 when none came in time; 128 on a wake-up without a message or a
    // message longer than the capacity (the peer's length is never trusted), which is dropped.
    int Receive(uint8_t* buffer, uint32_t waitMs, uint32_t& count);
};

// The sending side of a direction.
class ProcessCommunicateWriter : public ProcessCommunicatorBase {
public:
    ~ProcessCommunicateWriter() override;
    // Hands over one message and waits for the peer to take it (ILCrossProcessLink::Write's results).
    int Send(const uint8_t* data, uint32_t length, uint32_t timeOutMs);
};

} // namespace Velmora
