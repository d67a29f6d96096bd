// LReceivedData: one message as the channel's receive thread hands it to its observers.
#pragma once

#include "CrossProcessLink/CrossProcessLinkExport.h"

#include <cstdint>
#include <vector>

namespace Velmora {

// The bytes of a message and a result: 0 for a message, 128 for a failed receive (no bytes).
// A value class; one thread at a time.
class CROSSPROCESSLINK_API LReceivedData {
public:
    LReceivedData();
    // Throws OutOfMemoryException ("LReceivedData::LReceivedData") when the bytes cannot be held.
    LReceivedData(const uint8_t* data, uint32_t length);
    explicit LReceivedData(uint32_t result);
    LReceivedData(const LReceivedData& other);
    LReceivedData& operator=(const LReceivedData& other);
    virtual ~LReceivedData();

    const std::vector<uint8_t>& GetData() const { return m_data; }
    // The first byte; test GetData() for being non-empty first.
    const uint8_t* GetPtr() const { return m_data.data(); }
    void SetData(const uint8_t* data, uint32_t length);
    // No bytes, result 0.
    void Clear();
    uint32_t GetResult() const { return m_result; }
    void SetResult(uint32_t result) { m_result = result; }

private:
    std::vector<uint8_t> m_data;
    uint32_t m_result = 0;
};

} // namespace Velmora
