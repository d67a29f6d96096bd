/*
 * Converts a DV, MPEG or sound file into an elementary video file, a sound file or both, using
 * FFmpeg. Build opens the input and makes the branches, and Run starts a streaming thread. That
 * thread reads packets and feeds the video branch and the sound decoder, whose frames a second
 * thread resamples, encodes and writes; MP3 input for PCM or WAVE may be converted in pieces
 * instead. Its position and its complete, failed and ended flags are what WaitForState and
 * GetProgress look at. Settings must be in place before Build, and the streaming thread must be
 * joined before the pipeline is destroyed.
 */
#include "DvConvertFilterGraph.h"
#include "SoundPieces.h"

#include "MediaEngine/ProcessorSlots.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {

// The audio code decides unless it is 0: audio 4 with video 1 gives kind 7, audio 0 with video 5
// gives kind 4. An unlisted audio code such as 2 gives 0 whatever the video code is, and Build
// refuses kind 0.
int32_t ChooseGraphKind(int32_t inputVideoCode, int32_t inputAudioCode) {
    switch (inputAudioCode) {
    case 1: return 6;
    case 3: return 5;
    case 4: return 7;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 4;
    case 0: break;
    default: return 0;
    }
    switch (inputVideoCode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    default: return 0;
    }
}

namespace {

// The A/52 rates from code 5 on, bits per second.
constexpr uint32_t kAc3Rates[] = {80000,  96000,  112000, 128000, 160000, 192000,
                                  224000, 256000, 320000, 384000, 448000};

// Gives FFmpeg's short demuxer names, so the input is opened as the chosen kind rather than
// probed. Null for an unknown kind makes Build fail.
const char* DemuxerOfKind(int32_t kind) {
    switch (kind) {
    case 1: return "dv";
    case 2: return "avi";
    case 3:
    case 4: return "mpeg";
    case 5: return "wav";
    case 6: return "s16le";
    case 7: return "mp3";
    default: return nullptr;
    }
}

// The sampling rate of PCM and AC-3 outputs, in Hz; WAVE takes its rate from SetWaveFormat.
constexpr int kOutputRate = 48000;
constexpr int64_t kVbvBufferBits = 1835008; // the DVD video buffer
constexpr int64_t kPeakVideoRate = 9800000; // the DVD video peak

// Writes what `encoder` has ready into stream 0 of `output`.
bool WriteEncoded(AVCodecContext* encoder, AVFormatContext* output) {
    // Called after each send to the encoder, which may hold back several packets or have none
    // ready yet.
    AVPacket* packet = av_packet_alloc();
    if (!packet) return false;
    bool ok = true;
    for (;;) {
        const int err = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder wants more input, EOF that its flush is done. Both end the loop
        // as a success.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;
        if (err < 0) {
            ok = false;
            break;
        }
        packet->stream_index = 0;
        // The muxer may have changed the stream's time base while writing the header, so the
        // stamps are converted to the one it settled on.
        av_packet_rescale_ts(packet, encoder->time_base, output->streams[0]->time_base);
        // The call takes over the packet's data and leaves it blank, so the same packet can be
        // filled again in the next round.
        if (av_interleaved_write_frame(output, packet) < 0) {
            ok = false;
            break;
        }
    }
    av_packet_free(&packet);
    return ok;
}

// An output file of `muxer` at `path` with one stream of `parameters`, its header written.
AVFormatContext* OpenOutput(const char* muxer, const std::string& path, const AVCodecParameters* parameters,
                            AVRational timeBase) {
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, muxer, path.c_str()) < 0) return nullptr;
    AVStream* stream = avformat_new_stream(output, nullptr);
    bool ok = stream && avcodec_parameters_copy(stream->codecpar, parameters) >= 0;
    if (ok) {
        // A tag copied from the input's container may not suit this muxer; 0 lets it choose its
        // own.
        stream->codecpar->codec_tag = 0;
        stream->time_base = timeBase;
        ok = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
    }
    if (!ok) {
        // The file handle is closed first, because freeing the context does not close it.
        if (output->pb) avio_closep(&output->pb);
        avformat_free_context(output);
        return nullptr;
    }
    return output;
}

// Sends `packet` (null flushes) to `decoder` and hands every frame it gives to `take`; a damaged
// packet is skipped. False when `take` fails or memory runs out.
template <class Take>
bool DecodeInto(AVCodecContext* decoder, const AVPacket* packet, Take&& take) {
    // A failed flush, unlike a failed packet, goes on to the loop below. Since that loop empties
    // the decoder each time, the next packet is not refused for want of room.
    if (avcodec_send_packet(decoder, packet) < 0 && packet) return true;
    AVFrame* frame = av_frame_alloc();
    if (!frame) return false;
    bool ok = true;
    // A negative result ends the loop without counting as a failure, be it "needs more input",
    // "end of stream" or a decoding error.
    while (ok && avcodec_receive_frame(decoder, frame) >= 0) {
        ok = take(frame);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return ok;
}

// Releases an output without writing a trailer, which is the job of the Finish methods. Those have
// already closed and nulled pb, hence the test; the context pointer is nulled too, so a second
// call does nothing.
void CloseOutput(AVFormatContext*& output) {
    if (!output) return;
    if (output->pb) avio_closep(&output->pb);
    avformat_free_context(output);
    output = nullptr;
}

} // namespace

// Picks the highest code whose rate does not exceed `bitRate`, which relies on the table rising:
// 200000 passes 192000 but not 224000 and gives code 10. Anything below 96000 gives 5, anything
// from 448000 up gives 15.
int32_t Ac3BitRateCode(uint32_t bitRate) {
    int32_t code = 5;
    for (int32_t i = 1; i < static_cast<int32_t>(std::size(kAc3Rates)); ++i) {
        if (bitRate >= kAc3Rates[i]) code = 5 + i;
    }
    return code;
}

// The reverse lookup, with codes outside 5 to 15 pulled to the nearest end: 10 gives 192000, 3
// gives 80000 and 20 gives 448000.
uint32_t Ac3BitRateOfCode(int32_t code) {
    if (code < 5) code = 5;
    if (code > 15) code = 15;
    return kAc3Rates[code - 5];
}

// FFmpeg counts the duration in microseconds, so 2500000 becomes 2500. An unknown duration is a
// negative value there and yields 0, the same as a file that cannot be opened.
int64_t MediaDurationMs(const std::string& path) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return 0;
    int64_t duration = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0 && input->duration > 0) duration = input->duration / 1000;
    avformat_close_input(&input);
    return duration;
}

// The video branch: the DV-to-MPEG writer (decoder, scaler, mpeg2video encoder) or the video dump
// (packets copied), and its elementary stream output.
struct DvConvertFilterGraph::VideoBranch {
    int stream = -1;
    // Set for kinds 3 and 4; the decoder, encoder, scaler and picture then stay null.
    bool copy = false;
    AVCodecContext* decoder = nullptr;
    AVCodecContext* encoder = nullptr;
    // Null when the decoder already gives YUV 4:2:0; its frames then go to the encoder as they
    // are.
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr; // the scaled picture handed to the encoder
    AVFormatContext* output = nullptr;
    // Counted in pictures, matching the encoder's time base of one picture: at 25 pictures a
    // second, number 50 lies at 2 s.
    int64_t nextPts = 0;

    // Also cleans up a branch that OpenVideo gave up halfway, as these calls accept null pointers.
    ~VideoBranch() {
        CloseOutput(output);
        av_frame_free(&picture);
        sws_freeContext(scaler);
        avcodec_free_context(&encoder);
        avcodec_free_context(&decoder);
    }

    bool Encode(AVFrame* decoded) {
        AVFrame* frame = decoded;
        if (scaler) {
            // The encoder may still hold the previous picture for reordering B-frames. This gives
            // `picture` a new buffer in that case, where scaling into the old one would alter a
            // picture not yet encoded.
            if (av_frame_make_writable(picture) < 0) return false;
            sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, picture->data,
                      picture->linesize);
            frame = picture;
        }
        // DV pictures are interlaced, bottom field first; the encoder keeps that order.
        frame->interlaced_frame = 1;
        frame->top_field_first = 0;
        frame->pts = nextPts++;
        // The decoder's picture type would be taken as a demand for that type, and DV pictures are
        // all intra. Clearing it leaves the choice to the encoder.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        return avcodec_send_frame(encoder, frame) >= 0 && WriteEncoded(encoder, output);
    }

    bool Take(const AVPacket* packet) {
        if (copy) {
            if (!packet) return true;
            // The clone shares the data but has its own fields, so the caller's packet keeps its
            // stream index and stamps.
            AVPacket* out = av_packet_clone(packet);
            if (!out) return false;
            out->stream_index = 0;
            out->pts = out->dts = AV_NOPTS_VALUE; // an elementary stream has no time stamps
            const bool ok = av_write_frame(output, out) >= 0;
            av_packet_free(&out);
            return ok;
        }
        return DecodeInto(decoder, packet, [this](AVFrame* frame) { return Encode(frame); });
    }

    // The order matters: the decoder's last frames go into the encoder, then the encoder is
    // flushed, then the trailer is written. Closing counts as well, because buffered bytes may
    // fail to reach the disk only then.
    bool Finish() {
        bool ok = Take(nullptr);
        if (ok && !copy) ok = avcodec_send_frame(encoder, nullptr) >= 0 && WriteEncoded(encoder, output);
        ok = ok && av_write_trailer(output) >= 0;
        if (output->pb && avio_closep(&output->pb) < 0) ok = false;
        return ok;
    }
};

// The demuxer, the sound's decoder, the resampler, the sink's encoder and muxer, and the video branch.
struct DvConvertFilterGraph::Pipeline {
    AVFormatContext* input = nullptr;
    // Stays or returns to -1 when there is no sound branch.
    int audioStream = -1;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFormatContext* output = nullptr;
    // Evens out sizes: the resampler gives varying counts, while an encoder such as AC-3 wants
    // exactly 1536 samples a frame.
    AVAudioFifo* fifo = nullptr;
    // Counted in samples, as the sound encoder's time base is 1/rate.
    int64_t nextPts = 0;
    std::unique_ptr<VideoBranch> video;
    // The resampler's settings, for the resampler and for the sound's pieces' own.
    AVChannelLayout resamplerIn{};
    AVSampleFormat resamplerInFormat = AV_SAMPLE_FMT_NONE;
    int resamplerInRate = 0;

    // The sound's second stage: the streaming thread reads and decodes, this thread resamples,
    // encodes and writes what was decoded, in the same order (one decoder and one resampler, so the
    // output is the same as one thread's; the two halves take about as long as each other).
    std::thread soundStage;
    // Guards decodedSound, soundEnding and soundFailed while the stage runs.
    std::mutex soundLock;
    // Serves both directions, the stage waiting for frames and the reader waiting for room, which
    // is why the code wakes all waiters.
    std::condition_variable soundChanged;
    std::deque<AVFrame*> decodedSound; // decoded, not yet resampled
    bool soundEnding = false;          // no more frames will come
    bool soundFailed = false;          // the stage's resampling or writing failed
    // The most frames that may wait in the queue; it bounds memory when decoding outruns encoding.
    static constexpr size_t kSoundAhead = 32;

    // The stage's thread uses the resampler, FIFO, encoder and output, so it is joined before any
    // of them is freed.
    ~Pipeline() {
        EndSoundStage();
        av_channel_layout_uninit(&resamplerIn);
        video.reset();
        av_audio_fifo_free(fifo);
        CloseOutput(output);
        avcodec_free_context(&encoder);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    // OpenAudio sets the output as its last step, so this holds for a fully made branch alone.
    bool HasAudio() const { return audioStream >= 0 && output; }

    // A resampler from the decoder's sound to the encoder's; null when it cannot be made.
    SwrContext* MakeResampler() const {
        SwrContext* made = nullptr;
        AVChannelLayout in{};
        const bool copied = av_channel_layout_copy(&in, &resamplerIn) >= 0;
        if (!copied ||
            swr_alloc_set_opts2(&made, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate, &in,
                                resamplerInFormat, resamplerInRate, 0, nullptr) < 0 ||
            swr_init(made) < 0) {
            // Also resets `made`, so a half-made resampler comes back as null.
            swr_free(&made);
        }
        av_channel_layout_uninit(&in);
        return made;
    }
    // A fresh opened decoder of the sound's stream described by `parameters`.
    AVCodecContext* MakeDecoder(const AVCodecParameters* parameters) const {
        // The new context shares nothing but the codec description with `decoder`, so a piece can
        // be decoded without disturbing the main decoder's state.
        AVCodecContext* made = avcodec_alloc_context3(decoder->codec);
        if (made && (avcodec_parameters_to_context(made, parameters) < 0 ||
                     avcodec_open2(made, decoder->codec, nullptr) < 0)) {
            avcodec_free_context(&made);
        }
        return made;
    }
    // Resampled samples into the FIFO and out through the encoder.
    bool Write(const uint8_t* samples, int count) {
        // One plane is enough for interleaved samples, which the PCM and WAVE encoders take;
        // planar AC-3 samples would not fit here. `count` is samples per channel. The FIFO just
        // reads the buffer, despite the cast.
        void* planes[] = {const_cast<uint8_t*>(samples)};
        return av_audio_fifo_write(fifo, planes, count) == count && Drain(false);
    }

    // Encodes whole encoder frames from the FIFO; with `flush` also the last partial one, padded
    // with silence where the encoder needs fixed frames.
    bool Drain(bool flush) {
        // PCM encoders report frame size 0 and get chunks of up to 4096, the last one shorter. For
        // AC-3, 2000 waiting samples give one frame of 1536 and leave 464; a flush then sends
        // those with 1072 samples of silence behind them.
        const bool fixed = encoder->frame_size > 0 &&
                           !(encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        const int chunk = encoder->frame_size > 0 ? encoder->frame_size : 4096;
        while (av_audio_fifo_size(fifo) >= chunk || (flush && av_audio_fifo_size(fifo) > 0)) {
            const int available = std::min(av_audio_fifo_size(fifo), chunk);
            AVFrame* frame = av_frame_alloc();
            if (!frame) return false;
            frame->nb_samples = fixed ? chunk : available;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
            bool ok = av_frame_get_buffer(frame, 0) >= 0;
            if (ok && available < frame->nb_samples) {
                // Padding of a fixed-size last frame; anything else is read over.
                av_samples_set_silence(frame->extended_data, available, frame->nb_samples - available,
                                       encoder->ch_layout.nb_channels, encoder->sample_fmt);
            }
            if (ok) {
                ok = av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), available) ==
                     available;
            }
            if (ok) {
                frame->pts = nextPts;
                nextPts += frame->nb_samples;
                ok = avcodec_send_frame(encoder, frame) >= 0 && WriteEncoded(encoder, output);
            }
            av_frame_free(&frame);
            if (!ok) return false;
        }
        return true;
    }

    // Resamples a decoded frame (null flushes the resampler) into the FIFO.
    bool Take(const AVFrame* decoded) {
        const int inSamples = decoded ? decoded->nb_samples : 0;
        // An upper bound that includes what the resampler still holds from earlier frames;
        // swr_convert may return fewer, so `made` is what counts below.
        const int room = swr_get_out_samples(resampler, inSamples);
        if (room < 0) return false;
        if (room == 0) return true;
        uint8_t** buffer = nullptr;
        if (av_samples_alloc_array_and_samples(&buffer, nullptr, encoder->ch_layout.nb_channels, room,
                                               encoder->sample_fmt, 0) < 0) {
            return false;
        }
        const int made = swr_convert(resampler, buffer, room,
                                     decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr,
                                     inSamples);
        const bool ok = made >= 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer), made) == made;
        // buffer[0] is the one block that holds the samples of every channel, and `buffer` is the
        // array of pointers into it; both need freeing.
        av_freep(&buffer[0]);
        av_freep(&buffer);
        return ok && Drain(false);
    }

    // From here until EndSoundStage, the resampler, FIFO, encoder and output belong to the stage's
    // thread, and the streaming thread must leave them alone.
    void StartSoundStage() {
        soundStage = std::thread([this] { RunSoundStage(); });
    }
    void RunSoundStage() {
        for (;;) {
            AVFrame* frame = nullptr;
            {
                std::unique_lock lock(soundLock);
                soundChanged.wait(lock, [this] { return !decodedSound.empty() || soundEnding; });
                // The wait ends with an empty queue only once soundEnding is set, so frames queued
                // before the end are still converted.
                if (decodedSound.empty()) return;
                frame = decodedSound.front();
                decodedSound.pop_front();
            }
            // Tells a waiting Hand that there is room again. Resampling and encoding run outside
            // the lock, so decoding goes on meanwhile.
            soundChanged.notify_all();
            const bool ok = Take(frame);
            av_frame_free(&frame);
            if (!ok) {
                const std::lock_guard hold(soundLock);
                soundFailed = true;
                for (AVFrame*& left : decodedSound) av_frame_free(&left);
                decodedSound.clear();
                return;
            }
        }
    }
    // Hands a decoded frame (its data moved out of `frame`) to the stage; false once it failed.
    bool Hand(AVFrame* frame) {
        AVFrame* moved = av_frame_alloc();
        if (!moved) return false;
        // Moves the references instead of copying samples and leaves `frame` blank, so DecodeInto
        // can go on using it.
        av_frame_move_ref(moved, frame);
        {
            std::unique_lock lock(soundLock);
            // Holds up the reading while kSoundAhead frames are waiting.
            soundChanged.wait(lock, [this] { return decodedSound.size() < kSoundAhead || soundFailed; });
            if (soundFailed) {
                av_frame_free(&moved);
                return false;
            }
            decodedSound.push_back(moved);
        }
        soundChanged.notify_all();
        return true;
    }
    // Waits for the stage to take every frame handed to it; false when it failed.
    bool EndSoundStage() {
        // True at once when the stage was never started or has already been joined, so the
        // destructor can call this after FinishAudio.
        if (!soundStage.joinable()) return true;
        {
            const std::lock_guard hold(soundLock);
            soundEnding = true;
        }
        soundChanged.notify_all();
        soundStage.join();
        for (AVFrame*& left : decodedSound) av_frame_free(&left);
        decodedSound.clear();
        // Needs no lock, as the thread has been joined.
        return !soundFailed;
    }

    bool Decode(const AVPacket* packet) {
        if (soundStage.joinable()) {
            return DecodeInto(decoder, packet, [this](AVFrame* frame) { return Hand(frame); });
        }
        return DecodeInto(decoder, packet, [this](AVFrame* frame) { return Take(frame); });
    }

    // The order is needed: the decoder's last frames pass through the stage, the stage is joined,
    // and only then may this thread flush the resampler and the sink. If the first step fails, the
    // destructor joins the stage.
    bool FinishAudio() { return Decode(nullptr) && EndSoundStage() && Take(nullptr) && FinishSink(); }

    // The FIFO's rest encoded, the encoder flushed and the output closed.
    bool FinishSink() {
        // Shared by the packet loop's path and the conversion in pieces, both of which end with
        // samples still in the FIFO.
        bool ok = Drain(true) && avcodec_send_frame(encoder, nullptr) >= 0 && WriteEncoded(encoder, output) &&
                  av_write_trailer(output) >= 0;
        if (output->pb && avio_closep(&output->pb) < 0) ok = false;
        return ok;
    }

    bool Finish() {
        bool ok = true;
        if (video) ok = video->Finish();
        // FinishAudio stands first so that the sound file is completed even when the video branch
        // failed.
        if (HasAudio()) ok = FinishAudio() && ok;
        return ok;
    }
};

DvConvertFilterGraph::DvConvertFilterGraph(std::string inputPath, int32_t kind, std::string videoPath,
                                           int32_t videoCode, std::string audioPath, int32_t audioCode)
    : m_inputPath(std::move(inputPath)), m_kind(kind), m_videoPath(std::move(videoPath)),
      // The sound-file kinds have no video branch.
      m_videoCode(kind >= 5 ? 0 : videoCode), m_audioPath(std::move(audioPath)), m_audioCode(audioCode) {}

// The streaming thread uses this object and its pipeline, so it is joined before the members go.
DvConvertFilterGraph::~DvConvertFilterGraph() { Stop(); }

// Used for audio code 3 alone and checked in OpenAudio, so it must be called before Build.
void DvConvertFilterGraph::SetWaveFormat(int32_t samplingRate, int32_t channels, int32_t bitsPerSample) {
    m_waveRate = samplingRate;
    m_waveChannels = channels;
    m_waveBits = bitsPerSample;
}

// Mode 2 makes OpenVideo hold the bit rate constant; mode 4 lets it vary up to a peak. 0 stands
// for a code the writer does not know.
int32_t DvConvertFilterGraph::WriterMode(int32_t videoCode) {
    switch (videoCode) {
    case 5: return 2;
    case 7: return 4;
    default: return 0;
    }
}

// The branch is moved into the pipeline only when complete; each early return destroys what was
// made so far.
bool DvConvertFilterGraph::OpenVideo(Pipeline& pipeline) {
    const int stream = av_find_best_stream(pipeline.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    const AVStream* in = pipeline.input->streams[stream];
    auto branch = std::make_unique<VideoBranch>();
    branch->stream = stream;
    if (m_kind == 3 || m_kind == 4) {
        // The video dump: the MPEG video stream copied into an elementary stream.
        const AVCodecID codec = in->codecpar->codec_id;
        const char* muxer = codec == AV_CODEC_ID_MPEG1VIDEO ? "mpeg1video"
                            : codec == AV_CODEC_ID_MPEG2VIDEO ? "mpeg2video"
                                                              : nullptr;
        if (!muxer) return false;
        branch->copy = true;
        branch->output = OpenOutput(muxer, m_videoPath, in->codecpar, in->time_base);
        if (!branch->output) return false;
        pipeline.video = std::move(branch);
        return true;
    }
    // The DV-to-MPEG writer.
    const AVCodec* decoderCodec = avcodec_find_decoder(in->codecpar->codec_id);
    const AVCodec* encoderCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!decoderCodec || !encoderCodec) return false;
    branch->decoder = avcodec_alloc_context3(decoderCodec);
    if (!branch->decoder || avcodec_parameters_to_context(branch->decoder, in->codecpar) < 0 ||
        avcodec_open2(branch->decoder, decoderCodec, nullptr) < 0 || branch->decoder->width <= 0 ||
        branch->decoder->height <= 0) {
        return false;
    }
    // Takes the average rate, then the stream's base rate, and at last goes by height: 576 lines
    // mean 25 pictures a second, anything else 30000/1001.
    AVRational rate = in->avg_frame_rate.num > 0 ? in->avg_frame_rate : in->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = branch->decoder->height == 576 ? AVRational{25, 1} : AVRational{30000, 1001};
    AVCodecContext* enc = avcodec_alloc_context3(encoderCodec);
    branch->encoder = enc;
    if (!enc) return false;
    enc->width = branch->decoder->width;
    enc->height = branch->decoder->height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = av_inv_q(rate);
    enc->framerate = rate;
    enc->sample_aspect_ratio = branch->decoder->sample_aspect_ratio.num > 0 ? branch->decoder->sample_aspect_ratio
                                                                             : in->sample_aspect_ratio;
    // About half a second either way: 12 pictures at 25 a second, 15 at 30000/1001. Multiplying by
    // the denominator also recognises an unreduced 50/2.
    enc->gop_size = rate.num == 25 * rate.den ? 12 : 15;
    enc->max_b_frames = 2;
    enc->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    enc->field_order = AV_FIELD_BB;
    enc->bit_rate = m_videoBitRate;
    enc->rc_buffer_size = static_cast<int>(kVbvBufferBits);
    // Equal lower and upper limits keep the rate constant.
    if (WriterMode(m_videoCode) == 2) {
        enc->rc_min_rate = m_videoBitRate;
        enc->rc_max_rate = m_videoBitRate;
    } else {
        // The peak must not lie below the average: a bit rate of 6000000 keeps the 9800000 peak,
        // one of 12000000 raises it to 12000000.
        enc->rc_max_rate = std::max<int64_t>(kPeakVideoRate, m_videoBitRate);
    }
    // The encoder starts with the buffer three quarters full, 1376256 bits.
    enc->rc_initial_buffer_occupancy = static_cast<int>(kVbvBufferBits * 3 / 4);
    if (avcodec_open2(enc, encoderCodec, nullptr) < 0) return false;
    // The size stays the same and just the pixel format changes, as for 525-line DV, which decodes
    // to 4:1:1.
    if (branch->decoder->pix_fmt != AV_PIX_FMT_YUV420P) {
        branch->scaler = sws_getContext(enc->width, enc->height, branch->decoder->pix_fmt, enc->width, enc->height,
                                        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        branch->picture = av_frame_alloc();
        if (!branch->scaler || !branch->picture) return false;
        branch->picture->format = AV_PIX_FMT_YUV420P;
        branch->picture->width = enc->width;
        branch->picture->height = enc->height;
        if (av_frame_get_buffer(branch->picture, 0) < 0) return false;
    }
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (!parameters) return false;
    // Read after avcodec_open2, since opening fills in fields that the muxer may need.
    const bool described = avcodec_parameters_from_context(parameters, enc) >= 0;
    if (described) branch->output = OpenOutput("mpeg2video", m_videoPath, parameters, enc->time_base);
    avcodec_parameters_free(&parameters);
    if (!branch->output) return false;
    pipeline.video = std::move(branch);
    return true;
}

// Fills the pipeline directly, so a failure can leave parts behind: Build closes the output and
// resets the stream index, and the pipeline's destructor frees the rest.
bool DvConvertFilterGraph::OpenAudio(Pipeline& pipeline) {
    if (m_audioCode < 1 || m_audioCode > 3 || m_audioPath.empty()) return false;
    const AVCodec* decoderCodec = nullptr;
    pipeline.audioStream = av_find_best_stream(pipeline.input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
    if (pipeline.audioStream < 0 || !decoderCodec) return false;
    const AVStream* stream = pipeline.input->streams[pipeline.audioStream];
    pipeline.decoder = avcodec_alloc_context3(decoderCodec);
    if (!pipeline.decoder || avcodec_parameters_to_context(pipeline.decoder, stream->codecpar) < 0 ||
        avcodec_open2(pipeline.decoder, decoderCodec, nullptr) < 0 || pipeline.decoder->ch_layout.nb_channels <= 0) {
        return false;
    }
    // PCM keeps the channel count at 48000 Hz, AC-3 too (up to 5.1); WAVE takes its own format.
    const int inChannels = pipeline.decoder->ch_layout.nb_channels;
    const bool wave = m_audioCode == 3;
    // Eight input channels stay eight for PCM and become six for AC-3.
    int channels = std::min(inChannels, m_audioCode == 2 ? 6 : inChannels);
    int rate = kOutputRate;
    AVCodecID encoderId = m_audioCode == 2 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_PCM_S16LE;
    AVSampleFormat sampleFormat = m_audioCode == 2 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    if (wave) {
        channels = m_waveChannels;
        rate = m_waveRate;
        // 16 bits keep the defaults set above. For 24 bits the encoder is fed 32-bit samples and
        // writes the upper three bytes of each.
        switch (m_waveBits) {
        case 8: encoderId = AV_CODEC_ID_PCM_U8; sampleFormat = AV_SAMPLE_FMT_U8; break;
        case 16: break;
        case 24: encoderId = AV_CODEC_ID_PCM_S24LE; sampleFormat = AV_SAMPLE_FMT_S32; break;
        case 32: encoderId = AV_CODEC_ID_PCM_S32LE; sampleFormat = AV_SAMPLE_FMT_S32; break;
        default: return false;
        }
        if (channels < 1 || channels > 8 || rate < 8000 || rate > 192000) return false;
    }
    const AVCodec* encoderCodec = avcodec_find_encoder(encoderId);
    const char* muxerName = m_audioCode == 1 ? "s16le" : m_audioCode == 2 ? "ac3" : "wav";
    pipeline.encoder = encoderCodec ? avcodec_alloc_context3(encoderCodec) : nullptr;
    if (!pipeline.encoder) return false;
    AVCodecContext* enc = pipeline.encoder;
    av_channel_layout_default(&enc->ch_layout, channels);
    enc->sample_rate = rate;
    enc->sample_fmt = sampleFormat;
    enc->time_base = AVRational{1, rate};
    // With a DV input's video branch the AC-3 encoder keeps its default rate.
    const bool dvWithVideo = (m_kind == 1 || m_kind == 2) && m_videoCode != 0;
    if (m_audioCode == 2 && m_audioBitRate != 0 && !dvWithVideo) {
        // The way through the code rounds the wish down to a rate in the table, so 200000 becomes
        // 192000.
        enc->bit_rate = Ac3BitRateOfCode(Ac3BitRateCode(m_audioBitRate));
    }
    if (avcodec_open2(enc, encoderCodec, nullptr) < 0) return false;
    // A decoder may know the channel count but not the speaker order. The resampler needs an
    // order, so the default for that count is used, such as stereo for two.
    if (pipeline.decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&pipeline.resamplerIn, inChannels);
    } else if (av_channel_layout_copy(&pipeline.resamplerIn, &pipeline.decoder->ch_layout) < 0) {
        return false;
    }
    pipeline.resamplerInFormat = pipeline.decoder->sample_fmt;
    pipeline.resamplerInRate = pipeline.decoder->sample_rate;
    pipeline.resampler = pipeline.MakeResampler();
    if (!pipeline.resampler) return false;
    // 4096 is just the starting size; the FIFO grows when more is written.
    pipeline.fifo = av_audio_fifo_alloc(enc->sample_fmt, channels, 4096);
    if (!pipeline.fifo) return false;
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (!parameters) return false;
    const bool described = avcodec_parameters_from_context(parameters, enc) >= 0;
    if (described) pipeline.output = OpenOutput(muxerName, m_audioPath, parameters, enc->time_base);
    avcodec_parameters_free(&parameters);
    return pipeline.output != nullptr;
}

// m_pipeline is set at the very end, so after a failed Build, Run refuses and WaitForState answers
// STATE_FAILED.
bool DvConvertFilterGraph::Build() {
    const char* demuxerName = DemuxerOfKind(m_kind);
    if (!demuxerName) return false;
    // The DV-to-MPEG writer knows modes 2 and 4 only: any other video code fails its configuration.
    if ((m_kind == 1 || m_kind == 2) && m_videoCode != 0 && WriterMode(m_videoCode) == 0) return false;
    auto pipeline = std::make_unique<Pipeline>();
    const AVInputFormat* demuxer = av_find_input_format(demuxerName);
    AVDictionary* options = nullptr;
    if (m_kind == 6) {
        // Raw PCM input is 48000 Hz 16-bit stereo.
        av_dict_set(&options, "sample_rate", "48000", 0);
        av_dict_set(&options, "ch_layout", "stereo", 0);
    }
    // On failure FFmpeg frees the context and nulls the pointer, so the pipeline can be destroyed
    // as usual.
    const int opened = avformat_open_input(&pipeline->input, m_inputPath.c_str(), demuxer, &options);
    // Frees the options the demuxer did not take; av_dict_free accepts a null dictionary.
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(pipeline->input, nullptr) < 0) return false;
    m_duration = pipeline->input->duration > 0 ? pipeline->input->duration : 0;

    // A branch that cannot be made is given up.
    if (m_videoCode != 0 && (m_videoPath.empty() || !OpenVideo(*pipeline))) {
        pipeline->video.reset();
        // Done before OpenAudio, which reads m_videoCode to decide whether the AC-3 bit rate
        // applies.
        m_videoCode = 0;
    }
    if (!OpenAudio(*pipeline)) {
        CloseOutput(pipeline->output);
        pipeline->audioStream = -1;
        m_audioCode = 0;
    }
    if (!pipeline->video && !pipeline->HasAudio()) return false;
    m_pipeline = std::move(pipeline);
    return true;
}

bool DvConvertFilterGraph::Run() {
    // Allows one run: it refuses without a pipeline, while a thread is still to be joined, and
    // after a run has ended.
    if (!m_pipeline || m_streamer.joinable() || m_ended) return false;
    m_streamer = std::thread([this] { Stream(); });
    return true;
}

void DvConvertFilterGraph::Stream() {
    Pipeline& p = *m_pipeline;
    bool ok = true;
    // An MP3's sound into PCM or WAVE goes in pieces on the processors (SoundPieces.h).
    const std::optional<bool> inPieces =
        m_kind == 7 && !p.video && p.HasAudio() && (m_audioCode == 1 || m_audioCode == 3) ? StreamSoundInPieces()
                                                                                           : std::nullopt;
    const bool finished = inPieces.has_value();
    if (finished) {
        ok = *inPieces;
    } else {
        AVPacket* packet = av_packet_alloc();
        ok = packet != nullptr;
        // The position follows the video branch when there is one, else the sound.
        const int timed = p.video ? p.video->stream : p.audioStream;
        const AVRational timeBase = p.input->streams[timed]->time_base;
        // Started before the first packet, so that Decode hands its frames over from the
        // beginning.
        if (p.HasAudio()) p.StartSoundStage();
        while (ok && !m_stop) {
            const int err = av_read_frame(p.input, packet);
            // A read error is treated like the end of the input, and what was read so far is
            // finished normally.
            if (err < 0) break;
            if (packet->stream_index == timed && packet->pts != AV_NOPTS_VALUE) {
                // Microseconds from the stream's start: with a 1/90000 time base, pts 180000 and
                // start 90000 give 1000000. An unset start time is negative and counts as 0.
                m_position = av_rescale_q(packet->pts - std::max<int64_t>(p.input->streams[timed]->start_time, 0),
                                          timeBase, AVRational{1, AV_TIME_BASE});
            }
            if (p.video && packet->stream_index == p.video->stream) {
                ok = p.video->Take(packet);
            } else if (p.HasAudio() && packet->stream_index == p.audioStream) {
                ok = p.Decode(packet);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    if (!finished) {
        if (ok && !m_stop) {
            // Just a fully read input is flushed and given its trailers; a stopped or failed run
            // only has its sound stage joined.
            ok = p.Finish();
        } else {
            p.EndSoundStage();
        }
    }
    // A stopped run sets neither m_complete nor m_failed.
    if (ok && !m_stop) {
        m_position = m_duration;
        m_complete = true;
    } else if (!m_stop) {
        m_failed = true;
    }
    // Set after the result flags, so whoever sees the end can also find the result.
    m_ended = true;
    // Runs on the streaming thread, so the handler must not call Stop, or WaitForState after a
    // completed run: the thread would join itself.
    if (m_endHandler) m_endHandler();
}

// An empty result means the sound cannot be split and the packet loop should do the work; false
// means a failure or a stop.
std::optional<bool> DvConvertFilterGraph::StreamSoundInPieces() {
    Pipeline& p = *m_pipeline;
    // The pieces' decoders are made while the streaming thread reads on: from a copy of the
    // stream's parameters, which the reading may update.
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters*)> parameters(
        avcodec_parameters_alloc(), [](AVCodecParameters* c) { avcodec_parameters_free(&c); });
    if (!parameters || avcodec_parameters_copy(parameters.get(), p.input->streams[p.audioStream]->codecpar) < 0) {
        return false;
    }
    SoundPieceSource source;
    source.makeDecoder = [&p, &parameters] { return p.MakeDecoder(parameters.get()); };
    source.makeResampler = [&p] { return p.MakeResampler(); };
    source.inRate = p.resamplerInRate;
    source.outRate = p.encoder->sample_rate;
    source.outChannels = p.encoder->ch_layout.nb_channels;
    source.outFormat = p.encoder->sample_fmt;
    SoundPieceLayout layout;
    // The processors the slot budget leaves free, and the one its caller (a conversion queue's
    // worker) holds.
    layout.workers = std::clamp(ProcessorSlotCount() - ProcessorSlotsInUse() + 1, 1, ProcessorSlotCount());
    const int frameSize = parameters->frame_size;
    // Checked before any packet is read, so the packet loop can still start from the beginning of
    // the input.
    if (!CanConvertInPieces(frameSize, source, layout)) return std::nullopt;
    // Passes on the sound's packets, which the receiver then owns, and drops those of other
    // streams. Null marks the end of the input, a stop or a lack of memory.
    const auto read = [&]() -> AVPacket* {
        AVPacket* packet = av_packet_alloc();
        while (packet && !m_stop && av_read_frame(p.input, packet) >= 0) {
            if (packet->stream_index == p.audioStream) return packet;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return nullptr;
    };
    int64_t written = 0;
    const auto write = [&](const uint8_t* samples, int count) {
        written += count;
        // Here the progress follows the samples written, not the packets read: 96000 samples at
        // 48000 Hz make 2000000 microseconds.
        m_position = av_rescale(written, AV_TIME_BASE, source.outRate);
        return !m_stop && p.Write(samples, count);
    };
    // A stop also returns false and leaves the file without its trailer; Stream looks at m_stop
    // before it calls that a failure.
    return ConvertInPieces(read, frameSize, source, layout, write) != PieceOutcome::Failed && !m_stop &&
           p.FinishSink();
}

int32_t DvConvertFilterGraph::WaitForState(int32_t count) {
    if (!m_pipeline) return STATE_FAILED;
    // The result may be set between the checks of one round, so a later round, a millisecond on,
    // looks again. When the rounds run out, as after a stopped run or with a count of 0, the
    // answer is STATE_FAILED.
    for (int32_t round = 0; round < count; ++round) {
        if (m_failed) return STATE_FAILED;
        if (m_complete) {
            // Joins the thread, so STATE_FINISHED is returned only after the end handler has run.
            Stop();
            return STATE_FINISHED;
        }
        if (m_streamer.joinable() && !m_ended) return STATE_RUNNING;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return STATE_FAILED;
}

bool DvConvertFilterGraph::IsComplete() const { return m_complete; }

// With scale 100, 30 s of 120 s give 25. An unknown duration gives 0 throughout, even after
// completion.
uint32_t DvConvertFilterGraph::GetProgress(uint32_t scale) const {
    if (m_duration <= 0) return 0;
    // Read once, so the check and the calculation use the same value while the streaming thread
    // moves on.
    const int64_t position = m_position;
    if (position < 0) return 0;
    return static_cast<uint32_t>(position * static_cast<int64_t>(scale) / m_duration);
}

// The streaming loops test m_stop between packets, so the join waits for the current step. Calling
// it again does no harm; nothing here clears the flag, so a stopped graph cannot be used for
// another run.
bool DvConvertFilterGraph::Stop() {
    m_stop = true;
    if (m_streamer.joinable()) m_streamer.join();
    return true;
}

} // namespace Velmora
