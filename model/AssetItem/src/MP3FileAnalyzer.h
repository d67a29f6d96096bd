// MP3FileAnalyzer: reads the format of an MP3 file from its first frame header and Xing header.
#pragma once

#include "AudioFileAnalyzer.h"

namespace Velmora {

class ByteSource;

// Takes files whose extension is "mp3" (any case). The audio data is found behind an ID3v2 tag,
// inside a RIFF "data" chunk, or before an ID3v1 tag; its first frame gives the sampling rate, and
// either a Xing header (frame count) or the frame's bit rate gives the duration. The result always
// says two channels, audio mode 0 and 16 bits. A Xing frame count of 0 and free-format frames
// without a Xing header fail.
class MP3FileAnalyzer final : public AudioFileAnalyzer {
public:
    bool Analyze(const LFile& file, LAudioFormat& format) override;
    // The analysis after the extension check, over bytes already at hand.
    static bool AnalyzeBytes(const ByteSource& source, LAudioFormat& format);
};

} // namespace Velmora
