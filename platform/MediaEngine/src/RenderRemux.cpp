// RenderRemux: demuxed packets of each clip, cut at key pictures, re-stamped and muxed as they are.
#include "RenderRemux.h"

#include "RenderFileIo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace Velmora {

namespace {

// Time stamps are worked out on the MPEG system clock.
constexpr AVRational kTicks{1, 90000};
// A step forward larger than this between two pictures is a discontinuity of the source.
constexpr int64_t kLargestGapTicks = 90000;

bool IsCopiedAudio(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_DTS:
    case AV_CODEC_ID_PCM_DVD:
        return true;
    default:
        return false;
    }
}

int64_t Ticks(int64_t stamp, AVRational timeBase) {
    return stamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(stamp, timeBase, kTicks);
}

} // namespace

struct RenderRemux::Clip {
    RenderClipSpec spec;
    std::unique_ptr<RenderFileIo> io;
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    int videoIndex = -1;
    std::vector<int> outputOf; // output stream of each input stream, -1 for none
    RenderVideoClock clock;
    bool started = false;
    int64_t startTicks = 0;         // display time of the first copied picture
    int64_t shiftTicks = 0;         // added to the source's time stamps
    int64_t lastPicture = -1;       // the latest picture read
    std::vector<AVPacket*> pending; // read before the copy's start was known, in file order

    void ClearPending() {
        for (AVPacket*& kept : pending) {
            av_packet_free(&kept);
        }
        pending.clear();
    }

    ~Clip() {
        ClearPending();
        av_packet_free(&packet);
        if (format) {
            avformat_close_input(&format);
        }
    }
};

struct RenderRemux::Output {
    std::string path;
    std::unique_ptr<RenderFileIo> io;
    AVFormatContext* format = nullptr;
    std::vector<int64_t> lastDts;      // per output stream, in ticks
    int64_t endTicks = AV_NOPTS_VALUE; // where the copied pictures end, in ticks
    int64_t pictureTicks = 3003;
    bool finished = false;

    ~Output() {
        if (format) {
            format->pb = nullptr; // owned by io
            avformat_free_context(format);
        }
    }
};

RenderRemux::RenderRemux() = default;

RenderRemux::~RenderRemux() {
    if (m_output && m_output->io && !m_output->finished) {
        Discard();
    }
}

namespace {

void ThrowMismatch(const std::string& path) {
    throw RenderError(QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, AVERROR(EINVAL), path);
}

// The input streams a copy takes, in output order: the video, then its sound streams.
std::vector<int> CopiedStreams(const AVFormatContext& format, int videoIndex, bool sound) {
    std::vector<int> copied{videoIndex};
    for (unsigned i = 0; sound && i < format.nb_streams; ++i) {
        const AVCodecParameters* in = format.streams[i]->codecpar;
        if (in->codec_type == AVMEDIA_TYPE_AUDIO && IsCopiedAudio(in->codec_id)) {
            copied.push_back(static_cast<int>(i));
        }
    }
    return copied;
}

} // namespace

void RenderRemux::AddCopyStream(Output& output, const AVStream& in, const RenderVideoClock& clock,
                                int bufferSizeBits) {
    AVStream* stream = avformat_new_stream(output.format, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, in.codecpar) < 0) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_OUTPUT, AVERROR(ENOMEM), output.path);
    }
    stream->codecpar->codec_tag = 0;
    stream->time_base = kTicks;
    if (in.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = AVRational{clock.rateNumerator, clock.rateDenominator};
        stream->sample_aspect_ratio = in.sample_aspect_ratio;
        // The video buffer the program-stream muxer sizes its packs by, which the demuxer does not
        // report: the one the pictures were made for on a disc.
        auto* buffer = reinterpret_cast<AVCPBProperties*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES, sizeof(AVCPBProperties)));
        if (!buffer) {
            throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_OUTPUT, AVERROR(ENOMEM),
                              output.path);
        }
        *buffer = AVCPBProperties{};
        buffer->buffer_size = bufferSizeBits;
    }
}

std::unique_ptr<RenderRemux::Clip> RenderRemux::OpenClip(const RenderClipSpec& spec, const RenderPlan& plan) {
    auto clip = std::make_unique<Clip>();
    clip->spec = spec;
    clip->packet = av_packet_alloc();
    if (!clip->packet) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), spec.path);
    }
    clip->format = OpenRenderInput(spec.path, clip->io);
    // MPEG video alone stamps only the pictures shown as they are decoded: the demuxer works out the
    // others' display times from the pictures after them, as a program stream's packs carry them.
    clip->format->flags |= AVFMT_FLAG_GENPTS;
    clip->videoIndex = av_find_best_stream(clip->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (clip->videoIndex < 0) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, clip->videoIndex, spec.path);
    }
    const AVStream* video = clip->format->streams[clip->videoIndex];
    // Only MPEG video goes into a program stream unchanged.
    if (video->codecpar->codec_id != AV_CODEC_ID_MPEG2VIDEO &&
        video->codecpar->codec_id != AV_CODEC_ID_MPEG1VIDEO) {
        ThrowMismatch(spec.path);
    }
    clip->clock = MakeVideoClock(video, plan.rateNumerator, plan.rateDenominator);
    SeekToPicture(clip->format, clip->videoIndex, clip->clock, spec.mediaIn);
    return clip;
}

void RenderRemux::MapStreams(int bufferSizeBits) {
    Output& output = *m_output;
    // The first clip's streams make the output's, its video first; the others must bring the same
    // codecs in the same order (sound streams past the output's are left out).
    for (const std::unique_ptr<Clip>& clip : m_clips) {
        const bool first = clip.get() == m_clips.front().get();
        clip->outputOf.assign(clip->format->nb_streams, -1);
        const std::vector<int> copied = CopiedStreams(*clip->format, clip->videoIndex, clip->spec.sound);
        for (size_t index = 0; index < copied.size(); ++index) {
            const AVStream* in = clip->format->streams[copied[index]];
            if (first) {
                AddCopyStream(output, *in, clip->clock, bufferSizeBits);
            } else if (index >= output.format->nb_streams) {
                break;
            } else if (output.format->streams[index]->codecpar->codec_id != in->codecpar->codec_id) {
                ThrowMismatch(clip->spec.path);
            }
            clip->outputOf[static_cast<size_t>(copied[index])] = static_cast<int>(index);
        }
    }
    output.lastDts.assign(output.format->nb_streams, AV_NOPTS_VALUE);
    const RenderVideoClock& clock = m_clips.front()->clock;
    output.pictureTicks = av_rescale(90000, clock.rateDenominator, clock.rateNumerator);
}

std::unique_ptr<RenderRemux> RenderRemux::Open(const RenderPlan& plan,
                                               const std::vector<RenderClipSpec>& clips) {
    std::unique_ptr<RenderRemux> remux(new RenderRemux());
    for (const RenderClipSpec& spec : clips) {
        remux->m_clips.push_back(OpenClip(spec, plan));
        remux->m_frameTotal += spec.mediaOut >= spec.mediaIn ? spec.mediaOut - spec.mediaIn + 1 : 0;
    }
    remux->m_output = std::make_unique<Output>();
    Output& output = *remux->m_output;
    output.path = plan.outputPath;
    CheckRender(avformat_alloc_output_context2(&output.format, nullptr, plan.muxer.c_str(), nullptr),
                QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, plan.outputPath);
    remux->MapStreams(plan.bufferSizeBits);
    // A header that cannot be written leaves the file to the destructor to remove.
    WriteRenderHeader(output.format, plan, output.io);
    return remux;
}

const std::string& RenderRemux::CurrentPath() const {
    return m_clips[std::min(m_current, m_clips.size() - 1)]->spec.path;
}

void RenderRemux::NextClip() {
    ++m_current;
}

bool RenderRemux::CopyPacket(int& damaged) {
    if (m_current >= m_clips.size()) {
        return false;
    }
    Clip& clip = *m_clips[m_current];
    AVPacket* packet = clip.packet;
    const int read = av_read_frame(clip.format, packet);
    if (read < 0) {
        if (read != AVERROR_EOF && !avio_feof(clip.format->pb)) {
            throw RenderError(RenderErrorCode(read, QIV_RENDER_ERROR_SOURCE), QIV_ERROR_IN_SOURCE, read,
                              clip.spec.path);
        }
        // Nothing of the clip's span is in the file: a copy of what comes before would pass for it.
        if (!clip.started && (clip.pending.empty() || clip.lastPicture < clip.spec.mediaIn)) {
            throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_INVALIDDATA,
                              clip.spec.path);
        }
        // A clip too short to tell where its copy starts starts at its last key picture.
        StartClip(clip);
        NextClip();
        return m_current < m_clips.size();
    }
    const int index = packet->stream_index < static_cast<int>(clip.outputOf.size())
                          ? clip.outputOf[static_cast<size_t>(packet->stream_index)]
                          : -1;
    if (index < 0 || (packet->pts == AV_NOPTS_VALUE && packet->dts == AV_NOPTS_VALUE)) {
        av_packet_unref(packet);
        return true;
    }
    if (packet->flags & AV_PKT_FLAG_CORRUPT) {
        damaged = AVERROR_INVALIDDATA;
    }
    const AVStream* in = clip.format->streams[packet->stream_index];
    const bool video = packet->stream_index == clip.videoIndex;
    const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    const int64_t picture =
        video ? PictureIndex(clip.clock, in, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts) : 0;
    clip.lastPicture = video ? std::max(clip.lastPicture, picture) : clip.lastPicture;
    if (clip.started) {
        if (video && key && picture > clip.spec.mediaOut) {
            // The group of pictures after the out point: the clip is done.
            av_packet_unref(packet);
            NextClip();
            return m_current < m_clips.size();
        }
        Write(clip, packet);
        return true;
    }
    // Until the copy starts, the packets from the last key picture at or before the in point wait:
    // only a later picture tells that no later key picture comes before the in point.
    const bool candidate = video && key && (picture <= clip.spec.mediaIn || clip.pending.empty());
    if (candidate) {
        clip.ClearPending();
    }
    if (!clip.pending.empty() || candidate) {
        AVPacket* kept = av_packet_clone(packet);
        if (!kept) {
            throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM),
                              clip.spec.path);
        }
        clip.pending.push_back(kept);
    }
    av_packet_unref(packet);
    const bool decided = video && (key ? picture > clip.spec.mediaIn : picture >= clip.spec.mediaIn);
    if (decided) {
        StartClip(clip);
    }
    return true;
}

void RenderRemux::StartClip(Clip& clip) {
    if (clip.started || clip.pending.empty()) {
        return;
    }
    clip.started = true;
    const AVPacket* first = clip.pending.front();
    const AVStream* in = clip.format->streams[first->stream_index];
    clip.startTicks = Ticks(first->pts != AV_NOPTS_VALUE ? first->pts : first->dts, in->time_base);
    const int64_t firstDts = Ticks(first->dts != AV_NOPTS_VALUE ? first->dts : first->pts, in->time_base);
    // The first clip's first packet is decoded at 0; a later clip's first picture shows where the
    // copy so far ends.
    clip.shiftTicks = m_output->endTicks == AV_NOPTS_VALUE ? -firstDts : m_output->endTicks - clip.startTicks;
    for (AVPacket* packet : clip.pending) {
        Write(clip, packet);
    }
    clip.ClearPending();
}

void RenderRemux::Write(Clip& clip, AVPacket* packet) {
    Output& out = *m_output;
    const int index = clip.outputOf[static_cast<size_t>(packet->stream_index)];
    const AVStream* in = clip.format->streams[packet->stream_index];
    const bool video = packet->stream_index == clip.videoIndex;
    const int64_t ptsTicks = Ticks(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, in->time_base);
    int64_t dtsTicks = packet->dts != AV_NOPTS_VALUE ? Ticks(packet->dts, in->time_base) : ptsTicks;
    // Neither the sound from before the first picture nor the pictures of an open group that lean on
    // the picture before the cut.
    if (ptsTicks < clip.startTicks) {
        av_packet_unref(packet);
        return;
    }
    int64_t& last = out.lastDts[static_cast<size_t>(index)];
    if (video && last != AV_NOPTS_VALUE) {
        const int64_t at = dtsTicks + clip.shiftTicks;
        if (ptsTicks + clip.shiftTicks <= last || at > last + kLargestGapTicks) {
            // The source's clock jumped: carry on one picture after the last.
            clip.shiftTicks += last + out.pictureTicks - at;
        }
    }
    dtsTicks += clip.shiftTicks;
    const int64_t shownTicks = ptsTicks + clip.shiftTicks;
    if (video && last != AV_NOPTS_VALUE && dtsTicks <= last) {
        // A clip's first key picture may have been due for decoding before the pictures of the
        // previous clip were all decoded (its own leading pictures are left out): decode it after
        // them, still in time to show it.
        dtsTicks = std::min(last + out.pictureTicks, shownTicks);
    }
    if (last != AV_NOPTS_VALUE && dtsTicks <= last) {
        // Sound from before a jump of the source's clock has no place in the copy.
        av_packet_unref(packet);
        return;
    }
    last = dtsTicks;
    const int64_t lengthTicks =
        packet->duration > 0 ? Ticks(packet->duration, in->time_base) : (video ? out.pictureTicks : 0);
    if (video && (out.endTicks == AV_NOPTS_VALUE || shownTicks + lengthTicks > out.endTicks)) {
        out.endTicks = shownTicks + lengthTicks;
    }
    AVStream* stream = out.format->streams[index];
    packet->stream_index = index;
    packet->pts = av_rescale_q(shownTicks, kTicks, stream->time_base);
    packet->dts = av_rescale_q(dtsTicks, kTicks, stream->time_base);
    packet->duration = av_rescale_q(lengthTicks, kTicks, stream->time_base);
    packet->pos = -1;
    if (video) {
        ++m_pictures;
    }
    // Takes the packet's data, leaving it blank.
    CheckRender(av_interleaved_write_frame(out.format, packet), QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT,
                out.path);
}

void RenderRemux::Finish() {
    Output& out = *m_output;
    CheckRender(av_write_trailer(out.format), QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, out.path);
    out.io->Close();
    out.finished = true;
}

void RenderRemux::Discard() {
    Output& out = *m_output;
    RemoveRenderOutput(out.format, out.io, out.path);
    out.finished = true;
}

} // namespace Velmora
