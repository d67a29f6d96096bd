// LAsVRBurnBuffer: the owned byte block of the recording writes.
#include "AsRecBridge/LAsVRBurnBuffer.h"

#include "CoreKit/LFileReader.h"

LAsVRBurnBuffer::LAsVRBurnBuffer(uint32_t capacity)
    : m_capacity(capacity), m_lastReadSize(capacity), m_buffer(new uint8_t[capacity > 0 ? capacity : 1]()) {}

LAsVRBurnBuffer::~LAsVRBurnBuffer() { delete[] m_buffer; }

uint8_t* LAsVRBurnBuffer::GetBuffer() { return m_buffer; }
uint32_t LAsVRBurnBuffer::GetBufferSize() const { return m_capacity; }
uint32_t LAsVRBurnBuffer::GetLastReadSize() const { return m_lastReadSize; }

eBurnBufferReadState LAsVRBurnBuffer::ReadFromFile(Velmora::LFileReader* reader) {
    // A read error gives fewer bytes than asked, which ends the data as the end of the file does.
    const unsigned long count = reader != nullptr ? reader->Read(m_buffer, m_capacity) : 0;
    m_lastReadSize = static_cast<uint32_t>(count > m_capacity ? m_capacity : count);
    return m_capacity > 0 && m_lastReadSize == m_capacity ? BurnBufferRead_Full : BurnBufferRead_End;
}
