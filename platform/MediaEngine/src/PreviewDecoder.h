// PreviewDecoder: the frames of one movie file by frame number, for a preview: in order while
// playing forward, from a cache of the decoded group of pictures while playing backward; and the
// sound of a file as 48 kHz 16-bit stereo.
#pragma once

#include "RenderClipSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace Velmora {

class FormatInput;
class PreviewIntraDecode;

// An AVFrame reference that frees itself.
struct PreviewFrameDeleter {
    void operator()(AVFrame* frame) const;
};
using PreviewFrame = std::unique_ptr<AVFrame, PreviewFrameDeleter>;
PreviewFrame ClonePreviewFrame(const AVFrame* frame);

class PreviewVideoDecoder {
public:
    // Opens the file's first video stream and its decoder; null when there is none.
    static std::unique_ptr<PreviewVideoDecoder> Open(const std::string& path);
    ~PreviewVideoDecoder();
    PreviewVideoDecoder(const PreviewVideoDecoder&) = delete;
    PreviewVideoDecoder& operator=(const PreviewVideoDecoder&) = delete;

    // Frame `picture` of the file (the last one when it lies beyond the end); null when nothing
    // decodes. `backward` asks for the frames before it to be kept as they are decoded, so the next
    // backward steps come from the cache.
    PreviewFrame Frame(int64_t picture, bool backward);
    int RateNumerator() const { return m_clock.rateNumerator; }
    int RateDenominator() const { return m_clock.rateDenominator; }

private:
    PreviewVideoDecoder() = default;
    // The next decoded frame and its picture number; null at the end or on a decoding failure.
    PreviewFrame DecodeNext(int64_t& picture);
    void SeekBefore(int64_t picture);
    void SeekToStart();

    // Around a seek: the decoding stops reading and drops what it held, then starts again from where
    // the seek left the demuxer.
    void HaltDecoding();
    void ResumeDecoding();

    std::unique_ptr<FormatInput> m_input;
    AVCodecContext* m_decoder = nullptr;             // pictures that depend on others: FFmpeg's threads
    std::unique_ptr<PreviewIntraDecode> m_intra;     // pictures that decode on their own: own threads
    AVPacket* m_packet = nullptr;
    int m_videoIndex = -1;
    RenderVideoClock m_clock;
    int64_t m_next = -1;     // the picture the decoder gives next when read on; -1 unknown
    int64_t m_lastIndex = -1; // the picture number given last (for frames without a time stamp)
    bool m_draining = false;
    std::map<int64_t, PreviewFrame> m_cache; // the group of pictures decoded last while going backward
};

// The sound of a file from a sample position on, as interleaved 16-bit stereo at 48 kHz.
class PreviewSoundDecoder {
public:
    static std::unique_ptr<PreviewSoundDecoder> Open(const std::string& path);
    ~PreviewSoundDecoder();
    PreviewSoundDecoder(const PreviewSoundDecoder&) = delete;
    PreviewSoundDecoder& operator=(const PreviewSoundDecoder&) = delete;

    int SampleRate() const;
    // Goes to `sample` (at the file's own rate).
    void Seek(int64_t sample);
    // Appends up to `frames` output sample frames (4 bytes each) to `out`; fewer at the end.
    void Read(int frames, std::vector<uint8_t>& out);
    // The file's sample the next Read starts from.
    int64_t Position() const { return m_position; }

private:
    PreviewSoundDecoder() = default;
    bool DecodeMore();

    std::unique_ptr<FormatInput> m_input;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwrContext* m_resampler = nullptr;
    int m_audioIndex = -1;
    int64_t m_position = 0;   // in the file's samples
    int64_t m_skip = 0;       // file samples to drop after a seek
    std::vector<uint8_t> m_pending; // converted bytes not yet read
    bool m_ended = false;
};

} // namespace Velmora
