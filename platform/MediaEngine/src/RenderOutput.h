// RenderOutput: the encoders and the muxer of one render, writing the output file.
#pragma once

#include "RenderPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace Velmora {

class RenderFileIo;

// Opens the plan's output file as `io` for `format`, sets the plan's packet size and multiplex rate
// and writes the header. Throws RenderError; `io` is set as soon as the file exists.
void WriteRenderHeader(AVFormatContext* format, const RenderPlan& plan, std::unique_ptr<RenderFileIo>& io);
// Closes `io` (when set) whatever its writes did, detaches it from `format` and removes `path`.
void RemoveRenderOutput(AVFormatContext* format, std::unique_ptr<RenderFileIo>& io, const std::string& path);

// FFmpeg's channel bits for the engine's channel mask (QivAudioInfo::channelMask).
uint64_t RenderLayoutMask(uint32_t channelMask);

// What the clips must deliver: pictures of exactly this size, pixel format and aspect, sound of this
// rate, layout and sample format (any number of samples per frame).
struct RenderStreamFormat {
    int width = 0;
    int height = 0;
    int pixelFormat = 0;
    int aspectNumerator = 1;
    int aspectDenominator = 1;
    int rateNumerator = 0;
    int rateDenominator = 1;
    RenderFieldOrder fieldOrder = RenderFieldOrder::Progressive;
    bool fieldOrderFixed = false; // pictures are converted to `fieldOrder`; else they keep their own
    bool hasAudio = false;
    int audioSamplingRate = 0;
    int audioChannels = 0;
    int audioSampleFormat = 0; // AVSampleFormat (interleaved, or planar for AC-3)
    // FFmpeg's channel bits of the encoder's layout.
    uint64_t audioLayoutMask = 0;
    bool hasVideo = true;
};

// The layout of the output's sound as FFmpeg's filters name it ("stereo", "5.1", ...).
std::string RenderLayoutName(const RenderStreamFormat& format);

// How a segment of a movie encoded on its own joins the others: its first picture's number in the
// whole stream, and the video buffer's level (bits) its rate control starts from.
struct RenderSegmentStart {
    int64_t firstPicture = 0;
    int64_t bufferLevelBits = 0;
};

// Takes an encoded video packet of a segment (its time stamps in pictures); owns it from then on.
using RenderPacketSink = std::function<void(AVPacket* packet)>;

class RenderOutput {
public:
    // Opens the encoders and the output file and writes its header. Throws RenderError.
    static std::unique_ptr<RenderOutput> Open(const RenderPlan& plan);
    // Opens the plan's video encoder alone, one thread, closed groups of pictures, its pictures
    // numbered from `start.firstPicture`: its packets go to `sink`, not to a file. Throws RenderError.
    static std::unique_ptr<RenderOutput> OpenSegment(const RenderPlan& plan, const RenderSegmentStart& start,
                                                     RenderPacketSink sink);
    ~RenderOutput();
    RenderOutput(const RenderOutput&) = delete;
    RenderOutput& operator=(const RenderOutput&) = delete;

    const RenderStreamFormat& Format() const { return m_format; }
    // Encodes the next picture (its time stamp is set here). An interlaced output flags it
    // interlaced; its field order is the frame's own unless the format fixes one. Throws RenderError.
    void WritePicture(AVFrame* frame);
    // Writes a segment's encoded picture (time stamps in pictures) into the file and counts it.
    // Throws RenderError.
    void WriteVideoPacket(AVPacket* packet);
    // Queues `sampleCount` sound samples of `frame` from its sample `firstSample` on; they are
    // encoded in the encoder's frame size. Throws RenderError.
    void WriteSound(const AVFrame* frame, int sampleCount, int firstSample = 0);
    // Queues `sampleCount` samples of silence.
    void WriteSilence(int64_t sampleCount);
    int64_t PicturesWritten() const { return m_pictures; }
    // Sample frames queued so far.
    int64_t SoundWritten() const { return m_soundQueued; }
    // Flushes the encoders, writes the trailer and closes the file. Throws RenderError.
    void Finish();
    // Closes and removes the file (after a failure or a stop).
    void Discard();

private:
    RenderOutput() = default;
    void OpenVideo(const RenderPlan& plan, const RenderSegmentStart* segment);
    void OpenAudio(const RenderPlan& plan);
    void OpenFile(const RenderPlan& plan);
    void EncodeSound(bool flush);
    // EncodeSound for a stream encoded in chunks: whole chunks, or with `flush` the rest and the end.
    void QueueSoundChunks(bool flush);

    struct Codecs;
    std::unique_ptr<Codecs> m_codecs;
    RenderStreamFormat m_format;
    std::string m_path;
    int64_t m_pictures = 0;
    int64_t m_samples = 0;
    int64_t m_soundQueued = 0;
    bool m_finished = false;
};

} // namespace Velmora
