// The WAV file beside an MPEG-2 file: 16-bit PCM, the 44-byte header for up to two channels, the
// 68-byte WAVE_FORMAT_EXTENSIBLE header with a channel mask for more; the header's sizes are written
// with the first data and again at the close.
#pragma once

#include "FilterGraph/Win32File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

class WavFileWriter {
public:
    // Creates (or replaces) the file; false when it is open already or cannot be made.
    bool Open(const std::u16string& name);
    bool IsOpen() const { return m_file.IsOpen(); }
    void SetFormat(int channels, uint32_t mask, int rate) {
        m_channels = channels;
        m_mask = mask;
        m_rate = rate;
    }
    // Writes the header before the first data (false without channels or rate), then all `bytes`.
    bool Append(const void* data, uint32_t bytes);
    // Rewrites the header with the final size and closes the file.
    void Close();

    // The header of `dataBytes` (the low 32 bits of the count) for the format set.
    std::vector<uint8_t> Header(uint64_t dataBytes) const;

private:
    Win32File m_file;
    uint64_t m_dataBytes = 0;
    bool m_headerWritten = false;
    int m_channels = 0;
    uint32_t m_mask = 0;
    int m_rate = 0;
};

} // namespace Velmora
