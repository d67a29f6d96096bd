// The WAV side file.
#include "WavFileWriter.h"

#include "AviSinkCore.h"

#include <cstring>

namespace Velmora {

namespace {

// Stores the low byte first, as RIFF requires, whatever the byte order of the host: 0x1234 goes
// out as 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

} // namespace

bool WavFileWriter::Open(const std::u16string& name) {
    // Refusing a second open keeps the byte count and header flag of the running file intact. The
    // format fields are not reset here, so a format set before Open still counts.
    if (m_file.IsOpen()) {
        return false;
    }
    m_dataBytes = 0;
    m_headerWritten = false;
    return m_file.Create(name, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
}

std::vector<uint8_t> WavFileWriter::Header(uint64_t dataBytes) const {
    const auto data = static_cast<uint32_t>(dataBytes);
    const auto channels = static_cast<uint32_t>(m_channels);
    const auto rate = static_cast<uint32_t>(m_rate);
    const bool extensible = m_channels > 2;
    std::vector<uint8_t> out;
    out.reserve(68);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the eight bytes of the tag and the size field itself: 44 - 8 = 36,
    // or 68 - 8 = 60. With 1000 data bytes in stereo it is 1036.
    Put32(out, data + (extensible ? 60 : 36));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, extensible ? 40 : 16);
    Put16(out, extensible ? kWaveFormatExtensible : kWaveFormatPcm);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    if (extensible) {
        // The extension is 22 bytes: valid bits (2), channel mask (4) and subtype GUID (16). With
        // the 16 basic bytes and this 2-byte count the chunk comes to the 40 announced above.
        Put16(out, 22);
        Put16(out, 16);
        Put32(out, m_mask);
        uint8_t guid[16];
        std::memcpy(guid, &kSubtypePcm, sizeof guid);
        out.insert(out.end(), guid, guid + sizeof guid);
    }
    PutTag(out, "data");
    Put32(out, data);
    return out;
}

bool WavFileWriter::Append(const void* data, uint32_t bytes) {
    if (!m_file.IsOpen()) {
        return false;
    }
    if (!m_headerWritten) {
        if (m_channels <= 0 || m_rate <= 0) {
            return false;
        }
        // The final size is unknown yet, so a header for zero bytes holds the place until Close.
        const std::vector<uint8_t> header = Header(0);
        DWORD written = 0;
        if (!m_file.Write(header.data(), static_cast<DWORD>(header.size()), &written) ||
            written != header.size()) {
            return false;
        }
        m_headerWritten = true;
    }
    DWORD written = 0;
    if (bytes > 0 && (!m_file.Write(data, bytes, &written) || written != bytes)) {
        return false;
    }
    m_dataBytes += bytes;
    return true;
}

void WavFileWriter::Close() {
    if (!m_file.IsOpen()) {
        return;
    }
    // The new header overwrites the old one in place, so the channel count must not cross from two
    // to three after the first Append: 68 bytes over 44 would run into the samples.
    if (m_headerWritten && m_file.Seek(0, nullptr, FILE_BEGIN)) {
        const std::vector<uint8_t> header = Header(m_dataBytes);
        m_file.Write(header.data(), static_cast<DWORD>(header.size()), nullptr);
    }
    m_file.Close();
    m_dataBytes = 0;
    m_headerWritten = false;
}

} // namespace Velmora
