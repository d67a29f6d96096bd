// LReceivedData: the bytes and result of one received message.
#include "CrossProcessLink/LReceivedData.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

// Keeps a message's bytes and result as plain values, so a copy is independent of its source.
// SetData leaves the result alone while Clear resets it, so a reused object needs its result set
// again.
LReceivedData::LReceivedData() = default;

LReceivedData::LReceivedData(const uint8_t* data, uint32_t length) {
    try {
        m_data.assign(data, data + length);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LReceivedData::LReceivedData");
    }
}

LReceivedData::LReceivedData(uint32_t result) : m_result(result) {}

LReceivedData::LReceivedData(const LReceivedData& other) = default;

LReceivedData& LReceivedData::operator=(const LReceivedData& other) = default;

LReceivedData::~LReceivedData() = default;

// The source must not lie inside m_data, whose contents are replaced.
void LReceivedData::SetData(const uint8_t* data, uint32_t length) {
    m_data.assign(data, data + length);
}

void LReceivedData::Clear() {
    m_data.clear();
    m_result = 0;
}

} // namespace Velmora
