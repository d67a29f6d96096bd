// RenderClipSource: decodes one clip's frames between its in and out points and converts them to
// what the output encodes.
#pragma once

#include "MediaEngine/IQivRenderNotify.h"
#include "RenderError.h"
#include "RenderOutput.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace Velmora {

// A decoder opened for `stream` of the file `path`: `codec`, or the stream's codec's first. Throws
// RenderError (the source's codes).
AVCodecContext* OpenDecoder(const AVStream* stream, int threads, const std::string& path,
                            const AVCodec* codec = nullptr);
// Links `source` -> `chain` (filter text) -> `sink` in `graph` and configures it. Throws RenderError.
void ConfigureGraph(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink,
                    const std::string& chain, const std::string& path);
// The filter `filter` named `name` with `args` in `graph`. Throws RenderError.
AVFilterContext* CreateFilter(AVFilterGraph* graph, const char* filter, const char* name,
                              const std::string& args, const std::string& path);

// How a clip's pictures are counted: the video's frame rate (a fallback when the file names none)
// and its first time stamp, in the stream's time base. Picture 0 is the first of the file.
struct RenderVideoClock {
    int rateNumerator = 0;
    int rateDenominator = 1;
    int64_t start = 0;
};
RenderVideoClock MakeVideoClock(const AVStream* video, int fallbackNumerator, int fallbackDenominator);
// The picture a time stamp of the video stream (not AV_NOPTS_VALUE) shows, rounded to the nearest.
int64_t PictureIndex(const RenderVideoClock& clock, const AVStream* video, int64_t stamp);
// Seeks the input to a place before `picture` from which the key picture at or before it is read
// (nothing near the start). A failed seek only costs time: the input then reads from where it is.
void SeekToPicture(AVFormatContext* format, int videoIndex, const RenderVideoClock& clock, int64_t picture);

// How a clip's pictures reach the output's rate: unchanged; retimed (within 0.1 %, every picture
// kept, sound slowed or sped up to match); film pulled down to 29.97 by the 3:2 pattern; converted
// by dropping or repeating pictures.
enum class RenderRateChange { None, Retime, PullDown, Convert };
// The change from `source` to `output` (frame rates as numerator/denominator); `interlaced` says
// whether the output takes interlaced pictures (pull-down makes them).
RenderRateChange ChooseRenderRateChange(int sourceNumerator, int sourceDenominator, int outputNumerator,
                                        int outputDenominator, bool interlaced);

struct RenderClipSpec {
    std::string path; // UTF-8
    int64_t mediaIn = 0;
    int64_t mediaOut = -1; // inclusive
    bool sound = true;
    int threadCount = 0;
    int soundStream = -1; // QivClip::GetSoundStream
};

class RenderClipSource {
public:
    // Opens the file, its decoders and seeks to the in point. Throws RenderError.
    RenderClipSource(const RenderClipSpec& spec, const RenderStreamFormat& format);
    ~RenderClipSource();
    RenderClipSource(const RenderClipSource&) = delete;
    RenderClipSource& operator=(const RenderClipSource&) = delete;

    // The pictures the clip gives the output: its span at the output's frame rate.
    int64_t FrameCount() const;
    // The source pictures of the clip's span.
    int64_t SourceFrameCount() const;
    // How the clip's pictures reach the output's rate.
    RenderRateChange RateChange() const;
    // Whether the clip plays sound of its file (a sound stream, the clip's sound on, an output with sound).
    bool HasSound() const;
    // Reads one packet and passes what it gives to `output`: pictures, sound of at most the clip's
    // length. At the clip's end, pads its sound with silence to the clip's length and returns false.
    // `warn` is asked about a damaged packet and returns whether to go on. Throws RenderError.
    template <class Warn> bool Step(RenderOutput& output, Warn&& warn) {
        int damaged = 0;
        const bool more = ReadPacket(output, damaged);
        if (damaged < 0 && !warn(damaged)) {
            throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, damaged, m_spec.path);
        }
        return more;
    }

private:
    bool ReadPacket(RenderOutput& output, int& damaged);
    void OpenInput();
    void OpenDecoders();
    void SeekToIn();
    void DecodeVideo(RenderOutput& output, const AVPacket* packet, int& damaged);
    void DecodeAudio(RenderOutput& output, const AVPacket* packet, int& damaged);
    // Sends `packet` (null: the end) to `decoder` and hands every frame it gives to `take`.
    template <class Take>
    void Decode(AVCodecContext* decoder, const AVPacket* packet, int& damaged, Take&& take);
    void TakePicture(RenderOutput& output, AVFrame* frame);
    void TakeSound(RenderOutput& output, AVFrame* frame);
    void BuildVideoFilter(const AVFrame* frame);
    void BuildAudioFilter(const AVFrame* frame);
    void PullPictures(RenderOutput& output);
    void CloseVideo(RenderOutput& output);
    void ChooseRateChange();
    void PullSound(RenderOutput& output);
    void End(RenderOutput& output);

    struct Streams;
    RenderClipSpec m_spec;
    RenderStreamFormat m_format;
    std::unique_ptr<Streams> m_streams;
};

} // namespace Velmora
