// Turns a raw file of big-endian PCM samples into a RIFF/WAVE file: the 44-byte header, then the
// samples in little-endian order. The pages convert in place (source and target the same path).
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/Afx.h"

#include <cstdint>

namespace Velmora {

class RLQSHELL_API CWavSetHeader {
public:
    // Takes the source's length; a source that cannot be opened throws std::system_error (its errno).
    CWavSetHeader(const CString& sourcePath, const CString& targetPath, uint16_t bitsPerSample,
                  uint32_t sampleRate, uint16_t channels);

    // Writes target + ".tmp", then puts it in the target's place with one rename and removes the
    // source (when it is another file). True when the target holds the whole WAV file and the source
    // is gone. Refused (false, nothing touched): sample sizes other than 8, 16, 24 and 32 bits, and
    // sources too long for the header's 32-bit sizes. Any failed step removes the temporary file and
    // leaves the source and the target as they were.
    bool WriteWaveFile();

    // The largest source the header can describe (its RIFF size is the length + 36).
    static constexpr uint64_t kMaxSourceLength = 0xFFFFFFFFull - 36;
    static constexpr int kHeaderSize = 44;

private:
    uint16_t m_bitsPerSample;
    uint32_t m_sampleRate;
    uint16_t m_channels;
    uint64_t m_sourceLength = 0;
    CString m_sourcePath;
    CString m_targetPath;
};

} // namespace Velmora
