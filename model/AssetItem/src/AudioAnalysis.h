// AudioAnalysis: the format of an audio item's file, from our own readers or the media engine.
#pragma once

#include <memory>

namespace Velmora {

class LFile;
class LVideoTimeSpan;
struct LAudioFormat;

// The WAV reader, then the MP3 reader, then the media engine's media object. Null when none knows
// the file, when the file fails the known-data gate, or when its audio exceeds what a disc takes
// (more than 16 bits, more than 48000 Hz, or no whole frame of duration). Sets `span` to the file's
// duration when it is still 0/0 and an analyser succeeded. Needs a chosen process video system.
std::unique_ptr<LAudioFormat> AnalyzeAudioFile(const LFile& file, LVideoTimeSpan& span);

} // namespace Velmora
