// AudioFileAnalyzer: the contract of the readers that tell an audio file's format.
#pragma once

namespace Velmora {

class LFile;
struct LAudioFormat;

// On success Analyze fills `format` and returns true; on any failure it returns false and leaves
// `format` as it was. Analysers hold no state, so one may serve several threads.
class AudioFileAnalyzer {
public:
    virtual ~AudioFileAnalyzer();
    virtual bool Analyze(const LFile& file, LAudioFormat& format) = 0;
};

} // namespace Velmora
