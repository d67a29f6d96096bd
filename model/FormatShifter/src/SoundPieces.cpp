// SoundPieces: the pieces' decode and resampling on worker threads, the seams' checks and the
// writing in order.
//
// Where the samples of a piece go: packet k (k > 0) starts at decoded sample k * frameSize - skip,
// skip being what the first packet drops. The resampler turns `r` input samples into `q` output
// samples exactly (the rates' ratio in lowest terms), so a resampler started on an input sample that
// is a multiple of `r` gives the output samples from that multiple of `q` on: piece j cuts at C(j),
// the multiple of `r` at or before its first own sample, and starts its resampler two periods
// earlier. The decoder's memory (its bit reservoir, the overlap of its transforms and its synthesis
// filter) reaches back less than two packets, so a decoder started a few packets early decodes the
// piece as the one decoder would; each seam compares what both sides made of it.
#include "SoundPieces.h"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Velmora {

namespace {

constexpr int kVerifyPackets = 2;  // packets past a piece's end that it decodes as well
constexpr int kSeamOutputs = 256;  // resampled samples compared past each seam
constexpr int kFrameOverhead = 38; // an MPEG audio frame's header, check word and most side information
constexpr int kShortestRest = kVerifyPackets + 4; // the fewest packets of a last piece of its own

struct DecoderDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Decoder = std::unique_ptr<AVCodecContext, DecoderDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

int SkipOfFirst(const AVPacket* packet) {
    size_t size = 0;
    const uint8_t* data = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    return data && size >= 4 ? static_cast<int>(AV_RL32(data)) : 0;
}

// The decoded samples of a run of packets, plane by plane, and each packet's sample count.
struct Decoded {
    std::vector<std::vector<uint8_t>> planes;
    std::vector<int> counts;
    int unit = 0; // bytes of one sample in one plane
    int64_t samples = 0;

    // Emptied, keeping the planes' room.
    void Clear() {
        for (std::vector<uint8_t>& plane : planes) plane.clear();
        counts.clear();
        samples = 0;
    }

    bool Append(const AVFrame* frame) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const int channels = frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int planeCount = planar ? channels : 1;
        const int unitBytes = av_get_bytes_per_sample(format) * (planar ? 1 : channels);
        if (samples == 0) {
            planes.resize(static_cast<size_t>(planeCount));
            unit = unitBytes;
        }
        if (static_cast<int>(planes.size()) != planeCount || unit != unitBytes) return false;
        const size_t bytes = static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(unit);
        for (int i = 0; i < planeCount; ++i) {
            planes[static_cast<size_t>(i)].insert(planes[static_cast<size_t>(i)].end(), frame->extended_data[i],
                                                  frame->extended_data[i] + bytes);
        }
        samples += frame->nb_samples;
        counts.back() += frame->nb_samples;
        return true;
    }
    // Samples [from, to) of every plane, one after the other.
    std::vector<uint8_t> Span(int64_t from, int64_t to) const {
        std::vector<uint8_t> out;
        for (const std::vector<uint8_t>& plane : planes) {
            out.insert(out.end(), plane.begin() + from * unit, plane.begin() + to * unit);
        }
        return out;
    }
};

// Output samples: a buffer that grows keeping its bytes, never cleared (the resampler writes it).
struct Samples {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;

    void Fit(size_t bytes) {
        if (size >= bytes) return;
        auto grown = std::make_unique_for_overwrite<uint8_t[]>(bytes);
        if (size > 0) std::memcpy(grown.get(), data.get(), size);
        data = std::move(grown);
        size = bytes;
    }
};

// Sends `packet` (null drains) and appends what comes out; a damaged packet gives nothing.
bool DecodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, Decoded& decoded) {
    decoded.counts.push_back(0);
    if (avcodec_send_packet(decoder, packet) < 0 && packet) return true;
    bool ok = true;
    while (ok && avcodec_receive_frame(decoder, frame) >= 0) {
        ok = decoded.Append(frame);
        av_frame_unref(frame);
    }
    return ok;
}

struct PieceResult {
    bool failed = false;
    bool matches = true;           // every packet gave the samples the layout counts on
    Samples out;                   // the piece's resampled samples, interleaved
    size_t keptFrom = 0;           // the bytes of `out` that are the piece's output
    size_t keptTo = 0;
    std::vector<uint8_t> seamOut;  // the output samples just past its end
    std::vector<uint8_t> head;     // its decode of the packets around its start
    std::vector<uint8_t> tail;     // its decode of the packets around its end
};

class PieceRun {
public:
    PieceRun(int frameSize, const SoundPieceSource& source, const SoundPieceLayout& layout)
        : m_frameSize(frameSize), m_source(source), m_layout(layout) {
        const int64_t common = av_gcd(source.inRate, source.outRate);
        m_r = source.inRate / common;
        m_q = source.outRate / common;
        m_outUnit = av_get_bytes_per_sample(source.outFormat) * source.outChannels;
    }

    ~PieceRun() {
        for (AVPacket*& packet : m_packets) av_packet_free(&packet);
    }

    PieceOutcome Run(const std::function<AVPacket*()>& read, const std::function<bool(const uint8_t*, int)>& write) {
        // The workers start on their pieces while the rest is read.
        std::vector<std::thread> threads;
        for (int i = 0; i < std::max(1, m_layout.workers); ++i) threads.emplace_back([this] { Work(); });
        bool pieces = true;
        for (;;) {
            AVPacket* packet = read();
            const std::lock_guard hold(m_lock);
            if (!packet) break;
            if (m_packets.empty()) {
                m_skip = SkipOfFirst(packet);
                pieces = m_skip < m_frameSize;
            }
            m_packets.push_back(packet);
            if (!pieces) break;
            if (static_cast<int>(m_packets.size()) % m_layout.packetsPerPiece == 0) m_changed.notify_all();
        }
        {
            const std::lock_guard hold(m_lock);
            // A short rest of the packets is a last piece of its own (the workers finish together);
            // a very short one goes with the piece before it.
            const int n = static_cast<int>(m_packets.size());
            m_count = n / m_layout.packetsPerPiece + (n % m_layout.packetsPerPiece >= kShortestRest ? 1 : 0);
            if (m_count < 2 || !pieces) m_count = 0;
            m_readDone = true;
        }
        m_changed.notify_all();
        if (!pieces) {
            // Read on for the one decoder.
            while (AVPacket* packet = read()) {
                const std::lock_guard hold(m_lock);
                m_packets.push_back(packet);
            }
        }
        PieceOutcome outcome = m_count > 0 ? PieceOutcome::Pieces : PieceOutcome::OneDecoder;
        int64_t written = 0;
        PieceResult previous;
        for (int j = 0; j < m_count && outcome == PieceOutcome::Pieces; ++j) {
            PieceResult result = Take(j);
            if (result.failed) {
                outcome = PieceOutcome::Failed;
                break;
            }
            const bool seamMatches =
                result.matches &&
                (j == 0 || (previous.matches && previous.tail == result.head &&
                            result.keptTo - result.keptFrom >= previous.seamOut.size() &&
                            std::equal(previous.seamOut.begin(), previous.seamOut.end(),
                                       result.out.data.get() + result.keptFrom)));
            if (!seamMatches) {
                outcome = PieceOutcome::OneDecoder;
                break;
            }
            const int samples = static_cast<int>((result.keptTo - result.keptFrom) / static_cast<size_t>(m_outUnit));
            if (samples > 0 && !write(result.out.data.get() + result.keptFrom, samples)) {
                outcome = PieceOutcome::Failed;
                break;
            }
            written += samples;
            Spare(std::move(result.out));
            previous = std::move(result);
        }
        Stop();
        for (std::thread& thread : threads) thread.join();
        if (outcome == PieceOutcome::OneDecoder && !OneDecoder(written, write)) return PieceOutcome::Failed;
        return outcome;
    }

private:
    // The output buffers go round: a written piece's to a worker's next piece.
    void Spare(Samples buffer) {
        const std::lock_guard hold(m_lock);
        m_spares.push_back(std::move(buffer));
    }
    Samples TakeSpare() {
        const std::lock_guard hold(m_lock);
        if (m_spares.empty()) return {};
        Samples buffer = std::move(m_spares.back());
        m_spares.pop_back();
        return buffer;
    }

    // The first decoded sample of packet `k`.
    int64_t StartOf(int k) const { return k == 0 ? 0 : int64_t{k} * m_frameSize - m_skip; }
    // The cut of piece `j`: the first input sample its output stands for.
    int64_t CutOf(int j) const { return j == 0 ? 0 : StartOf(j * m_layout.packetsPerPiece) / m_r * m_r; }

    PieceResult Take(int j) {
        std::unique_lock lock(m_lock);
        const auto index = static_cast<size_t>(j);
        m_changed.wait(lock, [&] { return index < m_results.size() && m_results[index].has_value(); });
        PieceResult result = std::move(*m_results[index]);
        m_results[index].reset();
        m_taken = j + 1;
        lock.unlock();
        m_changed.notify_all();
        return result;
    }

    void Stop() {
        {
            const std::lock_guard hold(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
    }

    void Work() {
        const int window = 2 * std::max(1, m_layout.workers) + 2; // pieces made ahead of the writing
        // Kept from piece to piece: the decoded samples' room, and the decoder and the resampler,
        // flushed (a piece after the first starts cold in any case, and its seam is checked).
        Worker worker;
        std::vector<const AVPacket*> packets;
        for (;;) {
            int j = 0;
            int first = 0;
            bool last = false;
            {
                std::unique_lock lock(m_lock);
                // Piece j can start once it is known whether another follows it, and it is not
                // too far ahead of the writing.
                const auto ready = [&] {
                    const int known = static_cast<int>(m_packets.size());
                    return m_stop || (m_readDone && m_next >= m_count) ||
                           (m_next < m_taken + window &&
                            (m_readDone || known >= (m_next + 1) * m_layout.packetsPerPiece + kShortestRest));
                };
                m_changed.wait(lock, ready);
                if (m_stop || (m_readDone && m_next >= m_count)) return;
                j = m_next++;
                last = m_readDone && j == m_count - 1;
                first = FirstOf(j);
                const int stop = last ? static_cast<int>(m_packets.size())
                                      : std::min(static_cast<int>(m_packets.size()),
                                                 (j + 1) * m_layout.packetsPerPiece + kVerifyPackets);
                packets.assign(m_packets.begin() + first, m_packets.begin() + stop);
            }
            PieceResult result = MakePiece(j, first, last, packets, worker);
            {
                const std::lock_guard hold(m_lock);
                if (m_results.size() <= static_cast<size_t>(j)) m_results.resize(static_cast<size_t>(j) + 1);
                m_results[static_cast<size_t>(j)] = std::move(result);
            }
            m_changed.notify_all();
        }
    }

    // Piece `j` from `packets`, its own with those before and after it that it decodes.
    struct Worker {
        Decoded decoded;
        Decoder decoder;
        Resampler resampler;
        Frame frame{av_frame_alloc()};
    };

    // The first piece's decoder and resampler are new, as the one decoder's; the others' flushed.
    bool Ready(int j, Worker& worker) const {
        if (j == 0 || !worker.decoder) {
            worker.decoder.reset(m_source.makeDecoder());
        } else {
            avcodec_flush_buffers(worker.decoder.get());
        }
        if (j == 0 || !worker.resampler) {
            worker.resampler.reset(m_source.makeResampler());
        } else if (swr_init(worker.resampler.get()) < 0) {
            worker.resampler.reset();
        }
        return worker.decoder && worker.resampler && worker.frame;
    }

    // The first packet piece `j` decodes: the warm-up packets before its own, and before them enough
    // for the bit reservoir the first of them may reach back into (their bytes less header and side
    // information). Called with the lock held.
    int FirstOf(int j) const {
        int first = std::max(0, j * m_layout.packetsPerPiece - m_layout.prerollPackets);
        int reservoir = 0;
        while (first > 0 && reservoir < m_layout.reservoirBytes) {
            --first;
            reservoir += std::max(0, m_packets[static_cast<size_t>(first)]->size - kFrameOverhead);
        }
        return first;
    }

    PieceResult MakePiece(int j, int first, bool last, const std::vector<const AVPacket*>& packets, Worker& worker) {
        PieceResult result;
        Decoded& decoded = worker.decoded;
        const int per = m_layout.packetsPerPiece;
        const int begin = j * per;
        const int stop = first + static_cast<int>(packets.size());
        const int end = last ? stop : begin + per;
        if (!Ready(j, worker)) {
            result.failed = true;
            return result;
        }
        AVCodecContext* decoder = worker.decoder.get();
        AVFrame* frame = worker.frame.get();
        decoded.Clear();
        for (int k = first; k < stop; ++k) {
            if (!DecodePacket(decoder, packets[static_cast<size_t>(k - first)], frame, decoded)) {
                result.failed = true;
                return result;
            }
        }
        if (last && !DecodePacket(decoder, nullptr, frame, decoded)) {
            result.failed = true;
            return result;
        }
        // The packets the layout places (all but the last piece's trimmed end) give whole frames.
        const int counted = last ? std::min(stop, begin + kVerifyPackets) : stop;
        for (int k = first; k < counted; ++k) {
            const int expected = k == 0 ? m_frameSize - m_skip : m_frameSize;
            if (decoded.counts[static_cast<size_t>(k - first)] != expected) result.matches = false;
        }
        const int64_t base = StartOf(first); // the first decoded sample
        const int64_t cut = CutOf(j);
        const int64_t feed = j == 0 ? 0 : cut - 2 * m_r; // the resampler's first input sample
        if (!result.matches || feed < base) {
            result.matches = false;
            return result;
        }
        if (j > 0 && begin - 1 < first) {
            result.matches = false;
            return result;
        }
        if (j > 0) result.head = decoded.Span(StartOf(begin - 1) - base, StartOf(begin + kVerifyPackets) - base);
        if (!last) result.tail = decoded.Span(StartOf(end - 1) - base, StartOf(end + kVerifyPackets) - base);

        // Resampled from `feed` on: output sample i stands for output feed / r * q + i.
        SwrContext* resampler = worker.resampler.get();
        // Fed a frame's worth at a time, as the one decoder feeds it (its buffers stay small).
        Samples out = TakeSpare();
        int made = 0;
        const auto convert = [&](const uint8_t** in, int count) {
            const int room = swr_get_out_samples(resampler, count);
            if (room < 0) return false;
            out.Fit(static_cast<size_t>(made + room) * static_cast<size_t>(m_outUnit));
            uint8_t* outPlane = out.data.get() + static_cast<size_t>(made) * static_cast<size_t>(m_outUnit);
            const int converted = swr_convert(resampler, &outPlane, room, in, count);
            if (converted < 0) return false;
            made += converted;
            return true;
        };
        std::vector<const uint8_t*> in(decoded.planes.size());
        bool converted = true;
        for (int64_t at = feed - base; converted && at < decoded.samples; at += m_frameSize) {
            for (size_t i = 0; i < in.size(); ++i) in[i] = decoded.planes[i].data() + at * decoded.unit;
            converted = convert(in.data(), static_cast<int>(std::min<int64_t>(m_frameSize, decoded.samples - at)));
        }
        // The one decoder's last step: the resampler flushed once.
        if (converted && last) converted = convert(nullptr, 0);
        if (!converted) made = -1;
        if (made < 0) {
            result.failed = true;
            return result;
        }
        const int64_t from = cut / m_r * m_q - feed / m_r * m_q;
        const int64_t to = last ? made : CutOf(j + 1) / m_r * m_q - feed / m_r * m_q;
        if (from > made || to + (last ? 0 : kSeamOutputs) > made || to < from) {
            result.matches = false;
            return result;
        }
        const auto at = [&](int64_t sample) { return static_cast<size_t>(sample * m_outUnit); };
        if (!last) result.seamOut.assign(out.data.get() + at(to), out.data.get() + at(to + kSeamOutputs));
        result.keptFrom = at(from);
        result.keptTo = at(to);
        result.out = std::move(out);
        return result;
    }

    // The whole stream by one decoder and one resampler, fed packet by packet; the first `skip`
    // output samples (already written) left out.
    bool OneDecoder(int64_t skip, const std::function<bool(const uint8_t*, int)>& write) const {
        Decoder decoder(m_source.makeDecoder());
        Resampler resampler(m_source.makeResampler());
        Frame frame(av_frame_alloc());
        if (!decoder || !resampler || !frame) return false;
        std::vector<uint8_t> out;
        const auto resample = [&](const AVFrame* decoded) {
            const int inSamples = decoded ? decoded->nb_samples : 0;
            const int room = swr_get_out_samples(resampler.get(), inSamples);
            if (room <= 0) return room == 0;
            out.resize(static_cast<size_t>(room) * static_cast<size_t>(m_outUnit));
            uint8_t* plane = out.data();
            const int made = swr_convert(resampler.get(), &plane, room,
                                         decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr,
                                         inSamples);
            if (made < 0) return false;
            const int dropped = static_cast<int>(std::min<int64_t>(skip, made));
            skip -= dropped;
            return made == dropped || write(out.data() + static_cast<size_t>(dropped) * m_outUnit, made - dropped);
        };
        const auto decode = [&](const AVPacket* packet) {
            if (avcodec_send_packet(decoder.get(), packet) < 0 && packet) return true;
            bool ok = true;
            while (ok && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                ok = resample(frame.get());
                av_frame_unref(frame.get());
            }
            return ok;
        };
        for (const AVPacket* packet : m_packets) {  // the reading has ended
            if (!decode(packet)) return false;
        }
        return decode(nullptr) && resample(nullptr);
    }

    const int m_frameSize;
    const SoundPieceSource& m_source;
    const SoundPieceLayout m_layout;
    int64_t m_r = 1;
    int64_t m_q = 1;
    int m_outUnit = 1;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<AVPacket*> m_packets; // read so far
    bool m_readDone = false;
    int m_count = 0; // pieces, once the reading has ended
    int m_skip = 0;  // what the first packet drops
    std::vector<std::optional<PieceResult>> m_results;
    std::vector<Samples> m_spares;
    int m_next = 0;  // the next piece a worker takes
    int m_taken = 0; // pieces the writer has taken
    bool m_stop = false;
};

} // namespace

bool CanConvertInPieces(int frameSize, const SoundPieceSource& source, const SoundPieceLayout& layout) {
    return layout.workers > 1 && layout.packetsPerPiece > kVerifyPackets + 1 && layout.prerollPackets >= 0 && layout.reservoirBytes >= 0 &&
           frameSize > 0 && source.inRate > 0 && source.outRate > 0 && source.outChannels > 0 &&
           av_get_bytes_per_sample(source.outFormat) > 0 && av_sample_fmt_is_planar(source.outFormat) == 0;
}

PieceOutcome ConvertInPieces(const std::function<AVPacket*()>& read, int frameSize, const SoundPieceSource& source,
                             const SoundPieceLayout& layout, const std::function<bool(const uint8_t*, int)>& write) {
    if (!CanConvertInPieces(frameSize, source, layout)) return PieceOutcome::Failed;
    PieceRun run(frameSize, source, layout);
    return run.Run(read, write);
}

} // namespace Velmora
