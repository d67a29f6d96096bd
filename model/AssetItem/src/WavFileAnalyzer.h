// WavFileAnalyzer: reads the format of an uncompressed PCM WAV file from its RIFF chunks.
#pragma once

#include "AudioFileAnalyzer.h"

namespace Velmora {

class ByteSource;

// Takes only RIFF files of form "WAVE" whose "fmt " chunk (at least 16 bytes, wholly present)
// describes PCM (format tag 1) and that have a "data" chunk; any read that comes up short fails.
// The result: codec 12, the channels, rate and bits of the "fmt " chunk, the duration of the data
// chunk's declared size.
class WavFileAnalyzer final : public AudioFileAnalyzer {
public:
    bool Analyze(const LFile& file, LAudioFormat& format) override;
    // The same analysis over bytes already at hand.
    static bool AnalyzeBytes(const ByteSource& source, LAudioFormat& format);
};

} // namespace Velmora
