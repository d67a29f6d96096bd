// The transport-stream writer's thumbnails: the first picture PES of the two newest GOPs held while
// not writing, and the picture of the newest stored AUX-V record decoded, scaled and converted.
#include "TsWriter.h"

#include <cstring>

namespace Velmora {

namespace {

// A GOP's first picture rarely needs more; a stream without PES lengths is not held beyond it.
constexpr size_t kMaxHeldPicture = 4 * 1024 * 1024;

// A piece that would pass the limit is left out whole and the stream stays as it was.
void AppendHeld(std::vector<uint8_t>& stream, const uint8_t* bytes, size_t count) {
    if (bytes == nullptr || count == 0 || stream.size() + count > kMaxHeldPicture) {
        return;
    }
    const size_t at = stream.size();
    stream.resize(at + count);
    std::memcpy(stream.data() + at, bytes, count);
}

} // namespace

// The two pictures are filled in turn, so the previous one stays available while the new one
// grows. Any unit start without a sequence header and both time stamps ends the capture, which
// keeps the GOP's later pictures out.
void CM2TSFileWriter::CapturePicture(const TsPacket& packet, const TsPes& pes) {
    std::lock_guard<std::mutex> lock(m_pictureLock);
    if (packet.unitStart) {
        if (pes.valid && pes.sequenceHeader && pes.hasPts && pes.hasDts) {
            // Only the first DTS is kept; InspectAuxVideo counts frames from it.
            if (m_boundaryOrigin == kUnset64) {
                m_boundaryOrigin = pes.dts;
            }
            m_currentPicture = 1 - m_currentPicture;
            m_pictures[m_currentPicture].Clear(pes.dts, pes.pts);
            m_capturing = true;
            AppendHeld(m_pictures[m_currentPicture].stream, pes.payload, pes.payloadLength);
        } else {
            m_capturing = false;
        }
    } else if (m_capturing) {
        AppendHeld(m_pictures[m_currentPicture].stream, packet.payload, packet.payloadLength);
    }
}

// With a null `picture` only the time code and the needed size are returned. The time code is
// written before the dimensions are checked, so it is set even when those are refused.
HRESULT CM2TSFileWriter::GetThumbnail(DWORD* timeCode, BYTE* picture, DWORD* size, int width, int height) {
    if (timeCode == nullptr) {
        return E_POINTER;
    }
    uint8_t record[kTsAuxVideoRecordSize];
    {
        // The record is copied so that the streaming thread is not held up during decoding.
        std::lock_guard<std::mutex> lock(m_pictureLock);
        if (!m_auxStored) {
            return E_FAIL;
        }
        std::memcpy(record, m_auxRecord, sizeof record);
    }
    *timeCode = AuxVideoTimeCode(record);
    // YUY2 shares chroma between two pixels, hence the even width. At the largest size, 16384 by
    // 16384, three bytes a pixel make 805306368, which still fits a DWORD.
    if (width <= 0 || height <= 0 || width % 2 != 0 || width > 0x4000 || height > 0x4000) {
        return E_INVALIDARG;
    }
    const size_t need = Bgr24Pitch(width) * static_cast<size_t>(height);
    if (picture == nullptr) {
        if (size != nullptr) {
            *size = static_cast<DWORD>(need);
        }
        return S_OK;
    }
    if (size == nullptr || *size < need) {
        if (size != nullptr) {
            *size = static_cast<DWORD>(need);
        }
        return E_INVALIDARG;
    }
    // Guards the decoded frame and its key. It is taken before m_pictureLock, and that order must
    // be kept wherever both are held.
    std::lock_guard<std::mutex> thumbnailLock(m_thumbnailLock);
    const uint64_t key = AuxVideoStamp(record);
    // The same picture asked for in another size is only scaled again, not decoded.
    if (key != m_lastDecodedKey) {
        std::vector<uint8_t> stream;
        {
            std::lock_guard<std::mutex> lock(m_pictureLock);
            for (const TsGopPicture& held : m_pictures) {
                // The record's stamp must equal a held picture's key. If newer GOPs have replaced
                // that picture, the stream stays empty and the call fails.
                if (held.key == key) {
                    stream = held.stream;
                }
            }
        }
        if (stream.empty()) {
            return E_FAIL;
        }
        static const uint8_t kSequenceEnd[] = {0x00, 0x00, 0x01, 0xB7};
        stream.insert(stream.end(), kSequenceEnd, kSequenceEnd + sizeof kSequenceEnd);
        ++m_decodes;
        if (!DecodeFirstPicture(stream, m_frame)) {
            return E_FAIL;
        }
        // Set only after success. A failed decode leaves m_frame untouched, so the old key still
        // describes it and the new one is tried again next time.
        m_lastDecodedKey = key;
    }
    std::vector<uint8_t> scaled;
    try {
        scaled.resize(static_cast<size_t>(width) * height * 2);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    ResizeYuy2(m_frame.data(), kTsFrameWidth, kTsFrameHeight, kTsFramePitch, scaled.data(), width, height,
               width * 2);
    Yuy2ToBgr24(scaled.data(), picture, width, height);
    *size = static_cast<DWORD>(need);
    return S_OK;
}

} // namespace Velmora
