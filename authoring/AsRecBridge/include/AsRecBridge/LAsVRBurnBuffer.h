// LAsVRBurnBuffer: a byte block that is filled from a file and written to a DVD-VR recording.
#pragma once

#include "AsRecBridge/AsRecBridgeExport.h"

#include <cstdint>

namespace Velmora {
class LFileReader;
}

enum eBurnBufferReadState {
    BurnBufferRead_Full = 0, // the block was filled
    BurnBufferRead_End = 2,  // fewer bytes came: the end of the data
};

class ASRECBRIDGE_API LAsVRBurnBuffer {
public:
    explicit LAsVRBurnBuffer(uint32_t capacity);
    ~LAsVRBurnBuffer();
    LAsVRBurnBuffer(const LAsVRBurnBuffer&) = delete;
    LAsVRBurnBuffer& operator=(const LAsVRBurnBuffer&) = delete;

    uint8_t* GetBuffer();
    uint32_t GetBufferSize() const;
    // The bytes of the last read; the capacity before any read.
    uint32_t GetLastReadSize() const;
    // Reads up to the capacity; a null reader reads nothing.
    eBurnBufferReadState ReadFromFile(Velmora::LFileReader* reader);

private:
    uint32_t m_capacity;
    uint32_t m_lastReadSize;
    uint8_t* m_buffer;
};
