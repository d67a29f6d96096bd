// RenderSoundSource: demuxing the sound stream only, trimming it to the clip and converting it.
#include "RenderSoundSource.h"

#include "RenderFileIo.h"
#include "RenderOutput.h"
#include "RenderSegments.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

RenderSource::~RenderSource() = default;

namespace {

std::string LayoutName(const AVChannelLayout& layout) {
    char name[128] = {};
    av_channel_layout_describe(&layout, name, sizeof name);
    return name;
}

// "pan=<layout>|c0=FL|c1=FR...": the taken channels by name, or in turn into every channel of the
// output's layout; one the source lacks is silent (a back channel is the side one where the source
// has that instead).
std::string PanFilter(const AVChannelLayout& source, const RenderChannelTake& take,
                      const RenderStreamFormat& format) {
    AVChannelLayout taken{};
    av_channel_layout_from_mask(&taken, RenderLayoutMask(take.mask));
    AVChannelLayout wanted{};
    if (take.toEveryOutput) {
        if (format.audioLayoutMask != 0) {
            av_channel_layout_from_mask(&wanted, format.audioLayoutMask);
        } else {
            av_channel_layout_default(&wanted, format.audioChannels > 0 ? format.audioChannels : 2);
        }
    } else {
        av_channel_layout_copy(&wanted, &taken);
    }
    if (wanted.nb_channels == 0 || taken.nb_channels == 0) {
        av_channel_layout_uninit(&taken);
        av_channel_layout_uninit(&wanted);
        return "";
    }
    std::string pan = "pan=" + LayoutName(wanted);
    for (int i = 0; i < wanted.nb_channels; ++i) {
        AVChannel channel = av_channel_layout_channel_from_index(
            &taken, static_cast<unsigned>(take.toEveryOutput ? i % taken.nb_channels : i));
        if (av_channel_layout_index_from_channel(&source, channel) < 0) {
            if (channel == AV_CHAN_BACK_LEFT) {
                channel = AV_CHAN_SIDE_LEFT;
            } else if (channel == AV_CHAN_BACK_RIGHT) {
                channel = AV_CHAN_SIDE_RIGHT;
            }
        }
        char name[32] = {};
        av_channel_name(name, sizeof name, channel);
        const bool present = av_channel_layout_index_from_channel(&source, channel) >= 0;
        pan += "|c" + std::to_string(i) + (present ? "=" + std::string(name) : "=0*c0");
    }
    av_channel_layout_uninit(&wanted);
    av_channel_layout_uninit(&taken);
    return pan + ",";
}

constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

std::atomic<bool> g_soundGraphForTesting{false};

} // namespace

void SetSoundFilterGraphForTesting(bool always) {
    g_soundGraphForTesting.store(always);
}

RenderSoundFilter::~RenderSoundFilter() {
    avfilter_graph_free(&m_graph);
    av_frame_free(&m_held);
}

void RenderSoundFilter::Build(const AVFrame& frame, const RenderChannelTake& take, int64_t trimStart,
                              int64_t trimEnd, const RenderStreamFormat& format, const std::string& path) {
    m_path = path;
    const bool taking = take.count > 0 && take.mask != 0;
    if (!g_soundGraphForTesting.load() && !taking && frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE && frame.sample_rate > 0 &&
        frame.sample_rate == format.audioSamplingRate && frame.format == format.audioSampleFormat &&
        trimStart >= 0) {
        AVChannelLayout wanted{};
        if (format.audioLayoutMask != 0) {
            av_channel_layout_from_mask(&wanted, format.audioLayoutMask);
        } else {
            av_channel_layout_default(&wanted, format.audioChannels > 0 ? format.audioChannels : 2);
        }
        const bool same = av_channel_layout_compare(&wanted, &frame.ch_layout) == 0;
        av_channel_layout_uninit(&wanted);
        if (same) {
            m_held = av_frame_alloc();
            if (!m_held) {
                ThrowEncoderOutOfMemory(path);
            }
            m_passing = true;
            m_passFormat = frame.format;
            m_passRate = frame.sample_rate;
            m_passMask = frame.ch_layout.u.mask;
            m_passChannels = frame.ch_layout.nb_channels;
            m_trimStart = trimStart;
            m_trimEnd = trimEnd;
            return;
        }
    }
    m_graph = avfilter_graph_alloc();
    if (!m_graph) {
        ThrowEncoderOutOfMemory(path);
    }
    m_graph->nb_threads = 1;
    AVChannelLayout input{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input, frame.ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&input, &frame.ch_layout);
    }
    const std::string layout = LayoutName(input);
    const std::string pan = take.count > 0 && take.mask != 0 ? PanFilter(input, take, format) : "";
    av_channel_layout_uninit(&input);
    const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame.format));
    const std::string args = "time_base=1/" + std::to_string(frame.sample_rate) +
                             ":sample_rate=" + std::to_string(frame.sample_rate) +
                             ":sample_fmt=" + std::string(sampleFormat ? sampleFormat : "s16") +
                             ":channel_layout=" + layout;
    m_in = CreateFilter(m_graph, "abuffer", "in", args, path);
    m_out = CreateFilter(m_graph, "abuffersink", "out", "", path);
    const std::string trim = trimEnd >= 0 ? "atrim=start_sample=" + std::to_string(trimStart) +
                                                ":end_sample=" + std::to_string(trimEnd) + ","
                                          : "";
    const char* outFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(format.audioSampleFormat));
    const std::string chain = pan + trim + "aresample=" + std::to_string(format.audioSamplingRate) +
                              ",aformat=sample_fmts=" + std::string(outFormat ? outFormat : "s16") +
                              ":channel_layouts=" + RenderLayoutName(format);
    ConfigureGraph(m_graph, m_in, m_out, chain, path);
}

void RenderSoundFilter::Push(AVFrame* frame) {
    if (m_closed) {
        return;
    }
    m_closed = frame == nullptr;
    if (m_passing) {
        PushPassing(frame);
        return;
    }
    CheckRender(av_buffersrc_add_frame(m_in, frame), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, m_path);
}

void RenderSoundFilter::PushPassing(AVFrame* frame) {
    av_frame_unref(m_held); // drained already
    m_heldCount = 0;
    if (frame == nullptr) {
        return;
    }
    // The graph's source refuses frames whose properties change, and so does this.
    if (frame->format != m_passFormat || frame->sample_rate != m_passRate ||
        frame->ch_layout.order != AV_CHANNEL_ORDER_NATIVE || frame->ch_layout.u.mask != m_passMask ||
        frame->ch_layout.nb_channels != m_passChannels) {
        CheckRender(AVERROR(EINVAL), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, m_path);
    }
    const int64_t samples = frame->nb_samples;
    int64_t first = 0;
    int64_t end = samples;
    if (m_trimEnd >= 0) {
        // As atrim: a frame wholly before the start, or any frame once the end was reached, is dropped.
        const int64_t seen = m_seen;
        m_seen += samples;
        if (m_trimEnded || seen + samples <= m_trimStart) {
            av_frame_unref(frame);
            return;
        }
        if (seen >= m_trimEnd) {
            m_trimEnded = true;
            av_frame_unref(frame);
            return;
        }
        first = std::max<int64_t>(0, m_trimStart - seen);
        end = std::min<int64_t>(samples, m_trimEnd - seen);
    }
    if (first >= end) {
        av_frame_unref(frame);
        return;
    }
    av_frame_move_ref(m_held, frame);
    m_heldFirst = static_cast<int>(first);
    m_heldCount = static_cast<int>(end - first);
}

void RenderSoundFilter::Drain(RenderOutput& output, AVFrame* scratch, int64_t total, int64_t& written) {
    if (m_passing) {
        if (m_heldCount > 0) {
            const int64_t room = std::max<int64_t>(total - written, 0);
            const int count = static_cast<int>(std::min<int64_t>(m_heldCount, room));
            output.WriteSound(m_held, count, m_heldFirst);
            written += count;
        }
        av_frame_unref(m_held);
        m_heldCount = 0;
        return;
    }
    while (m_graph && av_buffersink_get_frame(m_out, scratch) >= 0) {
        const int64_t room = std::max<int64_t>(total - written, 0);
        const int count = static_cast<int>(std::min<int64_t>(scratch->nb_samples, room));
        output.WriteSound(scratch, count);
        written += count;
        av_frame_unref(scratch);
    }
}

// What reading one packet gave: its decoded frames and the decoder's error, or the end of the input,
// or a read error.
struct DecodedPacket {
    std::vector<AVFrame*> frames;
    int damaged = 0;    // the decoder's error (< 0), for the render's warning
    bool atEnd = false; // the input ended: the decoder was drained
    int readError = 0;  // the read failed (< 0)

    DecodedPacket() = default;
    DecodedPacket(const DecodedPacket&) = delete;
    DecodedPacket& operator=(const DecodedPacket&) = delete;
    DecodedPacket(DecodedPacket&& other) noexcept
        : frames(std::move(other.frames)), damaged(other.damaged), atEnd(other.atEnd),
          readError(other.readError) {}
    ~DecodedPacket() {
        for (AVFrame*& frame : frames) {
            av_frame_free(&frame);
        }
    }
};

namespace {

std::atomic<int> g_piecePacketsForTesting{0};

// MPEG audio of Layers I and II, decoded by FFmpeg's floating-point decoders: their only state from
// frame to frame is the synthesis filter's history, which one frame renews whole, so a piece of the
// stream decoded after the frame before it gives the samples the decode of the whole stream gives.
// (The fixed-point decoders carry each sample's rounding into the next, so their pieces never meet.)
const AVCodec* PieceDecoder(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MP1:
        return avcodec_find_decoder_by_name("mp1float");
    case AV_CODEC_ID_MP2:
        return avcodec_find_decoder_by_name("mp2float");
    default:
        return nullptr;
    }
}

} // namespace

void SetSoundPiecePacketsForTesting(int packets) {
    g_piecePacketsForTesting.store(std::max(packets, 0));
}

struct RenderSoundSource::Streams {
    std::unique_ptr<RenderFileIo> io;
    AVFormatContext* format = nullptr;
    int audioIndex = -1;
    AVCodecContext* decoder = nullptr;
    AVRational rate{0, 1};          // what the clip's frames count
    AVRational soundTimeBase{0, 1}; // the sound stream's
    int64_t origin = 0;             // the file's time 0 of the clip frames, in AV_TIME_BASE units
    int64_t soundTotal = 0;         // the sample frames the clip gives the output
    int64_t soundWritten = 0;
    RenderSoundFilter filter;
    AVFrame* filtered = nullptr;
    bool pastEnd = false; // a frame after the span was decoded
    bool ended = false;

    // The reader: a thread of its own reads and decodes the packets ahead of the render, which
    // converts and encodes what it decoded in the same order (the decode is the render's longest
    // serial part). MPEG audio (`pieceDecoder`) is decoded in pieces side by side instead: the reader
    // reads them, decoder threads decode them, each after the packet before it, and the render takes
    // their results in stream order.
    const AVStream* audio = nullptr;
    const AVCodec* pieceDecoder = nullptr;
    std::thread reader;
    std::vector<std::thread> decoders;
    std::mutex mutex;
    std::condition_variable changed;
    // The pieces' threads each wait on their own: the render for the front piece, the reader for
    // room, the decoders for a piece to take (one shared variable woke all six at every change).
    std::condition_variable pieceDone;
    std::condition_variable pieceRoom;
    std::condition_variable pieceRead;
    std::deque<DecodedPacket> decoded; // read and decoded, not yet taken
    bool readerDone = false;           // the reader reached the end or a read error
    bool stopping = false;

    // Packets of a piece after the one it is decoded after, and a piece's results (one per packet,
    // then the end or the read error that followed them).
    struct Piece {
        std::vector<AVPacket*> packets; // the lead-in first when `leadIn`
        bool leadIn = false;
        bool atEnd = false;
        int readError = 0;
        std::vector<DecodedPacket> results;
        bool taken = false; // by a decoder thread
        bool done = false;
        Piece() = default;
        Piece(const Piece&) = delete;
        Piece& operator=(const Piece&) = delete;
        ~Piece() {
            for (AVPacket*& packet : packets) {
                av_packet_free(&packet);
            }
        }
    };
    std::deque<std::unique_ptr<Piece>> pieces; // read, in stream order, until the render took them
    size_t handedOut = 0;                      // results of the front piece taken
    size_t piecesAhead = 2;                    // pieces read ahead at most

    ~Streams() {
        StopReader();
        avcodec_free_context(&decoder);
        av_frame_free(&filtered);
        if (format) {
            avformat_close_input(&format);
        }
    }

    void StartReader() {
        if (!pieceDecoder) {
            reader = std::thread([this] { Read(); });
            return;
        }
        const int threads = std::clamp(RenderProcessorCount(), 1, kPieceDecoders);
        piecesAhead = 2 * static_cast<size_t>(threads);
        reader = std::thread([this] { ReadPieces(); });
        for (int i = 0; i < threads; ++i) {
            decoders.emplace_back([this] { DecodePieces(); });
        }
    }
    void StopReader() {
        if (reader.joinable()) {
            {
                const std::lock_guard<std::mutex> hold(mutex);
                stopping = true;
            }
            changed.notify_all();
            pieceDone.notify_all();
            pieceRoom.notify_all();
            pieceRead.notify_all();
            reader.join();
        }
        for (std::thread& thread : decoders) {
            thread.join();
        }
        decoders.clear();
    }
    // The next packet's result, once read; the end once the reader has stopped at the end or at an
    // error given before.
    DecodedPacket Next() {
        if (pieceDecoder) {
            return NextOfPieces();
        }
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !decoded.empty() || readerDone; });
        if (decoded.empty()) {
            DecodedPacket end;
            end.atEnd = true;
            return end;
        }
        DecodedPacket next = std::move(decoded.front());
        decoded.pop_front();
        if (decoded.size() + 1 == kAhead) {
            changed.notify_all(); // the reader may wait for room
        }
        return next;
    }

private:
    static constexpr size_t kAhead = 64; // packets decoded ahead at most (about 1.5 s of MPEG audio)
    static constexpr size_t kBatch = 8;  // packets handed over at once
    static constexpr size_t kPiece = 32; // packets of a piece (about 0.8 s of MPEG audio)
    static constexpr int kPieceDecoders = 4;

    DecodedPacket NextOfPieces() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            pieceDone.wait(lock, [&] {
                return (!pieces.empty() && pieces.front()->done) || (pieces.empty() && readerDone);
            });
            if (pieces.empty()) {
                DecodedPacket end;
                end.atEnd = true;
                return end;
            }
            Piece& front = *pieces.front();
            if (handedOut < front.results.size()) {
                return std::move(front.results[handedOut++]);
            }
            pieces.pop_front();
            handedOut = 0;
            pieceRoom.notify_one(); // the reader may wait for room
        }
    }
    // Reads the next sound packet into `packet`: 1, or 0 at the end, or the read error.
    int ReadSoundPacket(AVPacket& packet) {
        for (;;) {
            const int read = av_read_frame(format, &packet);
            if (read < 0) {
                return read != AVERROR_EOF && !avio_feof(format->pb) ? read : 0;
            }
            if (packet.stream_index == audioIndex) {
                return 1;
            }
            av_packet_unref(&packet);
        }
    }
    void ReadPieces() {
        AVPacket* last = nullptr; // the last packet read, the lead-in of the next piece
        const int testing = g_piecePacketsForTesting.load();
        const size_t size = testing > 0 ? static_cast<size_t>(testing) : kPiece;
        bool done = false;
        while (!done) {
            auto piece = std::make_unique<Piece>();
            if (last) {
                piece->packets.push_back(av_packet_clone(last));
                piece->leadIn = true;
                if (!piece->packets.back()) {
                    piece->readError = AVERROR(ENOMEM);
                    done = true;
                }
            }
            for (size_t fresh = 0; !done && fresh < size; ++fresh) {
                AVPacket* packet = av_packet_alloc();
                const int read = packet ? ReadSoundPacket(*packet) : AVERROR(ENOMEM);
                if (read <= 0) {
                    av_packet_free(&packet);
                    piece->atEnd = read == 0;
                    piece->readError = read;
                    done = true;
                    break;
                }
                piece->packets.push_back(packet);
            }
            if (!piece->packets.empty()) {
                av_packet_free(&last);
                last = av_packet_clone(piece->packets.back());
                if (!last && !done) {
                    // Without its lead-in the next piece would not decode to the stream's samples.
                    piece->readError = AVERROR(ENOMEM);
                    done = true;
                }
            }
            std::unique_lock<std::mutex> lock(mutex);
            pieceRoom.wait(lock, [&] { return stopping || pieces.size() < piecesAhead; });
            if (stopping) {
                break;
            }
            pieces.push_back(std::move(piece));
            readerDone = done;
            if (done) {
                pieceRead.notify_all(); // the decoders end once everything read is taken
                pieceDone.notify_all(); // the render may wait for the end
            } else {
                pieceRead.notify_one();
            }
        }
        av_packet_free(&last);
    }
    void DecodePieces() {
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                const auto untaken = [&]() -> Piece* {
                    for (const auto& p : pieces) {
                        if (!p->taken) {
                            return p.get();
                        }
                    }
                    return nullptr;
                };
                pieceRead.wait(lock, [&] { return stopping || untaken() || readerDone; });
                piece = stopping ? nullptr : untaken();
                if (!piece) {
                    return; // stopped, or everything read is being decoded
                }
                piece->taken = true;
            }
            DecodePiece(*piece);
            bool front = false;
            {
                const std::lock_guard<std::mutex> hold(mutex);
                piece->done = true;
                front = !pieces.empty() && pieces.front().get() == piece;
            }
            if (front) {
                pieceDone.notify_one(); // the render waits for the front piece only
            }
        }
    }
    void DecodePiece(Piece& piece) {
        // The first piece (the only one without a lead-in) takes the decoder the source opened; every
        // other piece a new one.
        AVCodecContext* context = piece.leadIn ? nullptr : decoder;
        try {
            if (!context) {
                context = OpenDecoder(audio, 1, std::string(), pieceDecoder);
            }
        } catch (const RenderError&) {
            piece.results.emplace_back();
            piece.results.back().readError = AVERROR(ENOMEM);
            return;
        }
        for (size_t i = 0; i < piece.packets.size(); ++i) {
            DecodedPacket result;
            const int sent = avcodec_send_packet(context, piece.packets[i]);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) {
                result.damaged = sent;
            }
            Receive(context, result);
            if (i > 0 || !piece.leadIn) {
                piece.results.push_back(std::move(result));
            }
        }
        if (piece.atEnd) {
            DecodedPacket end;
            end.atEnd = true;
            avcodec_send_packet(context, nullptr);
            Receive(context, end);
            piece.results.push_back(std::move(end));
        } else if (piece.readError < 0) {
            piece.results.emplace_back();
            piece.results.back().readError = piece.readError;
        }
        if (context != decoder) {
            avcodec_free_context(&context);
        }
    }
    // Every frame `context` has ready, into `result`.
    static void Receive(AVCodecContext* context, DecodedPacket& result) {
        for (;;) {
            AVFrame* frame = av_frame_alloc();
            if (!frame) {
                result.readError = AVERROR(ENOMEM);
                return;
            }
            const int received = avcodec_receive_frame(context, frame);
            if (received < 0) {
                av_frame_free(&frame);
                if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
                    result.damaged = received;
                }
                return;
            }
            result.frames.push_back(frame);
        }
    }

    void Read() {
        AVPacket* packet = av_packet_alloc();
        bool done = false;
        while (!done) {
            // Handed over a few at a time: a hand-over per packet costs the two threads a wake-up each.
            std::vector<DecodedPacket> batch;
            while (!done && batch.size() < kBatch) {
                DecodedPacket result;
                if (!packet) {
                    result.readError = AVERROR(ENOMEM);
                } else {
                    ReadOne(*packet, result);
                }
                done = result.atEnd || result.readError < 0;
                batch.push_back(std::move(result));
            }
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stopping || decoded.size() < kAhead; });
            if (stopping) {
                break;
            }
            const bool wasEmpty = decoded.empty();
            for (DecodedPacket& result : batch) {
                decoded.push_back(std::move(result));
            }
            readerDone = done;
            if (wasEmpty) {
                changed.notify_all(); // the render may wait for them
            }
        }
        av_packet_free(&packet);
    }
    // Reads the next sound packet and decodes it (the other streams are discarded).
    void ReadOne(AVPacket& packet, DecodedPacket& result) {
        const int read = ReadSoundPacket(packet);
        if (read < 0) {
            result.readError = read;
            return;
        }
        result.atEnd = read == 0;
        const int sent = avcodec_send_packet(decoder, result.atEnd ? nullptr : &packet);
        av_packet_unref(&packet);
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) {
            result.damaged = sent;
        }
        Receive(decoder, result);
    }
};

RenderSoundSource::RenderSoundSource(const RenderClipSpec& spec, const RenderChannelTake& take,
                                     const RenderStreamFormat& format)
    : m_spec(spec), m_take(take), m_format(format), m_streams(std::make_unique<Streams>()) {
    Streams& s = *m_streams;
    s.filtered = av_frame_alloc();
    if (!s.filtered) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), spec.path);
    }
    s.format = OpenRenderInput(spec.path, s.io);
    s.audioIndex = FindSoundStream(s.format, spec.soundStream, -1);
    if (s.audioIndex < 0) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, s.audioIndex, spec.path);
    }
    const AVStream* audio = s.format->streams[s.audioIndex];
    s.soundTimeBase = audio->time_base;
    const int videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex >= 0) {
        const AVStream* video = s.format->streams[videoIndex];
        const RenderVideoClock clock = MakeVideoClock(video, format.rateNumerator, format.rateDenominator);
        s.rate = AVRational{clock.rateNumerator, clock.rateDenominator};
        s.origin = av_rescale_q(clock.start, video->time_base, kMicroseconds);
    } else {
        s.rate = AVRational{format.rateNumerator, format.rateDenominator};
        s.origin = audio->start_time == AV_NOPTS_VALUE
                       ? 0
                       : av_rescale_q(audio->start_time, audio->time_base, kMicroseconds);
    }
    // Only the sound is read: the demuxer skips every other stream's packets.
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        s.format->streams[i]->discard =
            static_cast<int>(i) == s.audioIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    s.audio = audio;
    s.pieceDecoder = PieceDecoder(audio->codecpar->codec_id);
    // MPEG audio's first piece is decoded by this decoder, the others by decoders of their own.
    s.decoder = OpenDecoder(audio, spec.threadCount, spec.path, s.pieceDecoder);
    const int64_t frames = spec.mediaOut >= spec.mediaIn ? spec.mediaOut - spec.mediaIn + 1 : 0;
    s.soundTotal = av_rescale(frames, int64_t{format.audioSamplingRate} * s.rate.den, s.rate.num);
    if (spec.mediaIn > 0) {
        // A second early, so that the packet holding the first sample is certainly read.
        const int64_t at = s.origin +
                           av_rescale(spec.mediaIn, int64_t{AV_TIME_BASE} * s.rate.den, s.rate.num) -
                           AV_TIME_BASE;
        if (at > 0) {
            av_seek_frame(s.format, s.audioIndex, av_rescale_q(at, kMicroseconds, audio->time_base),
                          AVSEEK_FLAG_BACKWARD);
        }
    }
}

RenderSoundSource::~RenderSoundSource() = default;

int64_t RenderSoundSource::FrameCount() const {
    return m_streams->soundTotal;
}

bool RenderSoundSource::Step(RenderOutput& output, const std::function<bool(int)>& warn) {
    Streams& s = *m_streams;
    if (s.ended) {
        return false;
    }
    if (!s.reader.joinable()) {
        s.StartReader();
    }
    DecodedPacket packet = s.Next();
    if (packet.readError < 0) {
        throw RenderError(RenderErrorCode(packet.readError, QIV_RENDER_ERROR_SOURCE), QIV_ERROR_IN_SOURCE,
                          packet.readError, m_spec.path);
    }
    for (AVFrame* frame : packet.frames) {
        Take(output, frame);
        av_frame_unref(frame);
    }
    if (packet.damaged < 0 && !warn(packet.damaged)) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, packet.damaged, m_spec.path);
    }
    if (packet.atEnd || s.pastEnd || s.soundWritten >= s.soundTotal) {
        End(output);
        return false;
    }
    return true;
}

void RenderSoundSource::Take(RenderOutput& output, AVFrame* frame) {
    Streams& s = *m_streams;
    const AVRational samples{1, frame->sample_rate};
    const int64_t origin = av_rescale_q(s.origin, kMicroseconds, samples);
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        frame->pts = av_rescale_q(frame->best_effort_timestamp, s.soundTimeBase, samples) - origin;
    }
    const int64_t rate = frame->sample_rate;
    const int64_t start = av_rescale(m_spec.mediaIn, rate * s.rate.den, s.rate.num);
    const int64_t end = av_rescale(m_spec.mediaOut + 1, rate * s.rate.den, s.rate.num);
    if (frame->pts != AV_NOPTS_VALUE && frame->pts >= end) {
        s.pastEnd = true;
        return;
    }
    if (!s.filter.IsBuilt()) {
        s.filter.Build(*frame, m_take, start, end, m_format, m_spec.path);
    }
    s.filter.Push(frame);
    s.filter.Drain(output, s.filtered, s.soundTotal, s.soundWritten);
}

void RenderSoundSource::End(RenderOutput& output) {
    Streams& s = *m_streams;
    if (s.ended) {
        return;
    }
    s.ended = true;
    s.StopReader(); // what it read past the clip's end is not needed
    if (s.filter.IsBuilt()) {
        s.filter.Push(nullptr);
        s.filter.Drain(output, s.filtered, s.soundTotal, s.soundWritten);
    } else {
        // No sound within the span at all: the file is no source for it.
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_INVALIDDATA, m_spec.path);
    }
    // Sound that ends early still fills the clip, so later clips stay in step.
    if (s.soundTotal > s.soundWritten) {
        output.WriteSilence(s.soundTotal - s.soundWritten);
        s.soundWritten = s.soundTotal;
    }
}

} // namespace Velmora
