// The music player: FFmpeg decodes, libswresample makes 48 kHz 16-bit stereo, a sink plays it.
#include "TBaseU/TClipPreviewerAX.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/BuiltPath.h"
#include "os/Clock.h"
#include "os/SoundOutput.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {
// Plays one music file at a time on a worker thread that decodes, resamples and queues sound
// slightly ahead of what is heard. Opening prepares the demuxer, decoder and resampler; playing
// seeks, starts the sink and then the worker, which pulls packets until the file ends and the
// queue drains. The worker reports a natural end by posting a message to the owner window, which
// has to be passed back to the player to be consumed. Decoder and sink state carries no lock: the
// controlling calls join the worker before touching it, so that order must be kept.
constexpr int kOutputRate = 48000;
constexpr int kBytesPerFrame = 4; // 16-bit stereo
// How much sound is decoded ahead of what is heard.
constexpr uint64_t kAheadMs = 300;
// The demuxers of the kinds the player plays, and files only.
constexpr const char* kFormats = "mp3,wav,ac3,mpeg";

// Whole frames are counted first and the result rounds down: 57600 bytes are 14400 frames, or 300
// ms, while 100 bytes give 0 ms.
uint64_t BytesToMs(uint64_t bytes) {
    return bytes / kBytesPerFrame * 1000 / kOutputRate;
}

std::atomic<uintptr_t> g_nextToken{1};

// Where the converted sound goes.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Called before the worker exists, and Halt after it is joined, so implementations can keep
    // their byte counts in plain integers.
    virtual void Start() = 0;
    virtual void Write(const std::vector<uint8_t>& bytes) = 0;
    // Milliseconds written and not yet heard.
    virtual uint64_t AheadMs() = 0;
    // Milliseconds heard since Start.
    virtual uint64_t PlayedMs() = 0;
    virtual void Halt() = 0;
};

// Plays nothing: the sound is "heard" as the process clock moves.
class ClockSink final : public SoundSink {
public:
    void Start() override {
        m_start = Os::MonotonicMilliseconds();
        m_writtenBytes = 0;
    }
    void Write(const std::vector<uint8_t>& bytes) override { m_writtenBytes += bytes.size(); }
    // Cannot wrap below zero, because PlayedMs is capped at the length written.
    uint64_t AheadMs() override { return BytesToMs(m_writtenBytes) - PlayedMs(); }
    uint64_t PlayedMs() override {
        // The cap stops the heard time from running past the sound supplied: with 300 ms written
        // and 450 ms elapsed, it reports 300.
        return std::min<uint64_t>(Os::MonotonicMilliseconds() - m_start, BytesToMs(m_writtenBytes));
    }
    void Halt() override {}

private:
    uint64_t m_start = 0;
    uint64_t m_writtenBytes = 0;
};

// SDL's audio device.
class SdlSink final : public SoundSink {
public:
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        SDL_AudioSpec obtained{};
        // No callback is given, which is what lets Write use SDL's queue. Allowing no changes (the
        // last 0) makes SDL convert for the device, so the byte-to-time sums at 48 kHz stereo stay
        // valid.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0) {
            // Balances the successful SDL_InitSubSystem here, since the destructor does so only
            // when a device was opened.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }
    ~SdlSink() override {
        if (m_device != 0) {
            SDL_CloseAudioDevice(m_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    void Start() override {
        SDL_ClearQueuedAudio(m_device);
        m_writtenBytes = 0;
        // SDL opens devices paused, and Halt pauses again, so each start has to unpause.
        SDL_PauseAudioDevice(m_device, 0);
    }
    void Write(const std::vector<uint8_t>& bytes) override {
        SDL_QueueAudio(m_device, bytes.data(), static_cast<uint32_t>(bytes.size()));
        m_writtenBytes += bytes.size();
    }
    uint64_t AheadMs() override { return BytesToMs(SDL_GetQueuedAudioSize(m_device)); }
    // What has left the queue counts as heard: 960000 bytes written with 57600 still queued gives
    // 5000 - 300 = 4700 ms.
    uint64_t PlayedMs() override { return BytesToMs(m_writtenBytes) - AheadMs(); }
    void Halt() override {
        SDL_PauseAudioDevice(m_device, 1);
        SDL_ClearQueuedAudio(m_device);
    }

private:
    SDL_AudioDeviceID m_device = 0;
    uint64_t m_writtenBytes = 0;
};

std::unique_ptr<SoundSink> MakeSink() {
    if (UiRuntimeOptionsFromEnvironment().backend == UiBackend::Sdl && Os::SoundOutputExists()) {
        auto sdl = std::make_unique<SdlSink>();
        if (sdl->Open()) {
            return sdl;
        }
    }
    // Without a display, or without a sound device, the music keeps its time silently.
    return std::make_unique<ClockSink>();
}
} // namespace

struct TClipPreviewerAX::State {
    HWND owner;
    // Sent as the WPARAM of the end message, so that a window owning several players can offer it
    // to each and only the right one reacts.
    uintptr_t token = g_nextToken.fetch_add(1);
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool decoderFlushed = false;
    std::unique_ptr<SoundSink> sink;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> ended{false};
    double startSeconds = 0;
    double placeSeconds = 0;

    // Also serves a half-opened file or a second call, as the FFmpeg free functions accept null
    // pointers and reset them. The stream index of -1 is what makes Play refuse.
    void Close() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        stream = -1;
    }

    // On failure whatever was already allocated stays in the fields; Open then calls Close to free
    // it.
    bool OpenFile(const std::string& path) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", kFormats, 0);
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avformat_open_input(&format, path.c_str(), nullptr, &options);
        // avformat_open_input leaves the options it did not consume in the dictionary, so it is
        // freed on success and failure alike.
        av_dict_free(&options);
        if (opened < 0) {
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) {
            return false;
        }
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || codec == nullptr) {
            return false;
        }
        decoder = avcodec_alloc_context3(codec);
        if (decoder == nullptr ||
            avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0) {
            return false;
        }
        decoder->thread_count = 1;
        if (avcodec_open2(decoder, codec, nullptr) < 0) {
            return false;
        }
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout input{};
        if (decoder->ch_layout.nb_channels > 0) {
            av_channel_layout_copy(&input, &decoder->ch_layout);
        } else {
            // A decoder that reports no channels yet is taken as stereo, since the resampler needs
            // an input layout.
            av_channel_layout_default(&input, 2);
        }
        const int made = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &input,
                                             decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&input);
        if (made < 0 || swr_init(resampler) < 0) {
            return false;
        }
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet != nullptr && frame != nullptr;
    }

    // Appends to `out`; a null source drains the samples the resampler still holds.
    void Convert(const AVFrame* source, std::vector<uint8_t>& out) {
        // This is an upper bound, so the buffer is grown to it and trimmed afterwards. A
        // 1152-sample frame at 44100 Hz becomes about 1254 frames, roughly 5016 bytes; a failed
        // conversion trims back to nothing.
        const int capacity = swr_get_out_samples(resampler, source ? source->nb_samples : 0);
        if (capacity <= 0) {
            return;
        }
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(capacity) * kBytesPerFrame);
        uint8_t* target = out.data() + at;
        const int converted =
            swr_convert(resampler, &target, capacity,
                        source ? const_cast<const uint8_t**>(source->extended_data) : nullptr,
                        source ? source->nb_samples : 0);
        out.resize(at + static_cast<size_t>(std::max(converted, 0)) * kBytesPerFrame);
    }

    // Appends the next piece of converted sound; false at the end of the file.
    bool Decode(std::vector<uint8_t>& out) {
        for (;;) {
            const int received = avcodec_receive_frame(decoder, frame);
            if (received == 0) {
                Convert(frame, out);
                av_frame_unref(frame);
                return true;
            }
            if (received == AVERROR_EOF) {
                // The resampler's tail is appended along with the false result, so the caller must
                // still write `out` after the last call.
                Convert(nullptr, out);
                return false;
            }
            // With the drain already requested there is no more input to feed, so any other result
            // ends the loop instead of repeating it forever.
            if (decoderFlushed) {
                return false;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // A null packet puts the decoder into draining: the following receives hand out
                // its delayed frames, then AVERROR_EOF. A read error is handled like the end of
                // the file.
                avcodec_send_packet(decoder, nullptr);
                decoderFlushed = true;
                continue;
            }
            if (packet->stream_index == stream) {
                // A damaged packet is skipped; the rest of the music plays.
                avcodec_send_packet(decoder, packet);
            }
            av_packet_unref(packet);
        }
    }

    void Seek(double seconds) {
        // With stream -1 the position is in AV_TIME_BASE units, so 2.5 seconds becomes 2500000.
        av_seek_frame(format, -1, static_cast<int64_t>(seconds * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
        // Discards frames from the old position and also ends draining, without which a file
        // played to its end could not be played again.
        avcodec_flush_buffers(decoder);
        // Reinitialising drops the samples buffered from before the seek.
        swr_init(resampler);
        decoderFlushed = false;
    }

    // Waits a little on the process clock; false once stopping.
    bool Nap(uint32_t milliseconds) {
        std::unique_lock lock(mutex);
        wake.wait_for(lock,
                      std::chrono::milliseconds(
                          Os::IsClockSourceInstalled() ? std::min<uint32_t>(milliseconds, 2) : milliseconds),
                      [this] { return stop.load(); });
        return !stop.load();
    }

    // The worker's body. It keeps the sink just over kAheadMs ahead, then waits for the queued
    // remainder to be heard before reporting the end. A requested stop returns early with no
    // message.
    void Run() {
        std::vector<uint8_t> bytes;
        bool more = true;
        while (more && !stop.load()) {
            if (sink->AheadMs() > kAheadMs) {
                Nap(10);
                continue;
            }
            bytes.clear();
            more = Decode(bytes);
            if (!bytes.empty()) {
                sink->Write(bytes);
            }
        }
        while (!stop.load() && sink->AheadMs() > 0) {
            Nap(static_cast<uint32_t>(std::min<uint64_t>(sink->AheadMs(), 20)));
        }
        if (stop.load()) {
            return;
        }
        // Both flags are set before the message is posted, because HandleNotify ignores a message
        // that finds `ended` false.
        playing.store(false);
        ended.store(true);
        if (owner) {
            PostMessageW(owner, kNotifyMessage, static_cast<WPARAM>(token), 0);
        }
    }

    // Stops and joins the worker and records the place reached. A worker that ended by itself is
    // still joinable and takes the same path.
    void Halt() {
        if (!thread.joinable()) {
            return;
        }
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so the change cannot fall between Nap's check of `stop` and its
            // wait, which would lose the wake-up.
            stop.store(true);
        }
        wake.notify_all();
        thread.join();
        // Cleared only after the join, ready for the next worker.
        stop.store(false);
        if (sink) {
            // Must be read before the sink is halted, since SdlSink's emptied queue would make
            // everything written count as heard. Started at 10 s with 2500 ms played, the place is
            // 12.5 s.
            placeSeconds = startSeconds + static_cast<double>(sink->PlayedMs()) / 1000.0;
            sink->Halt();
        }
        playing.store(false);
    }
};

TClipPreviewerAX::TClipPreviewerAX() : m_state(std::make_unique<State>()) {}

TClipPreviewerAX::~TClipPreviewerAX() {
    // Joins the worker, which holds a raw pointer to the state, before that state is freed.
    m_state->Halt();
    m_state->Close();
}

TClipPreviewerAX* TClipPreviewerAX::CreateInstance() {
    return new TClipPreviewerAX();
}

void TClipPreviewerAX::Release() {
    // Requires an object made with new, as CreateInstance does; the pointer is dead afterwards.
    delete this;
}

// Stops and closes the previous music even when the new path is null or empty. Returns 0 on
// success and -1 otherwise.
int TClipPreviewerAX::Open(const char16_t* path, HWND owner, const RECT&, int) {
    m_state->Halt();
    m_state->Close();
    m_state->ended.store(false);
    m_state->placeSeconds = 0;
    if (path == nullptr || *path == 0) {
        return -1;
    }
    if (!m_state->OpenFile(Os::Utf16ToUtf8(Os::ResolveBuiltPath(path)))) {
        m_state->Close();
        return -1;
    }
    m_state->owner = owner;
    return 0;
}

bool TClipPreviewerAX::Play(double seconds) {
    if (m_state->stream < 0) {
        return false;
    }
    m_state->Halt();
    // A negative value resumes from the remembered place, which the Halt above has just brought up
    // to date.
    const double start = seconds < 0 ? m_state->placeSeconds : seconds;
    m_state->Seek(start);
    m_state->startSeconds = start;
    m_state->ended.store(false);
    if (!m_state->sink) {
        m_state->sink = MakeSink();
    }
    m_state->sink->Start();
    // Set before the thread starts, otherwise a very short piece could finish first and have its
    // false overwritten.
    m_state->playing.store(true);
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
    return true;
}

void TClipPreviewerAX::Stop() {
    m_state->Halt();
}

bool TClipPreviewerAX::IsPlaying() const {
    return m_state->playing.load();
}

int TClipPreviewerAX::HandleNotify(WPARAM wParam, LPARAM) {
    // The exchange lets one end be reported once; Open and Play clear the flag too, so a late
    // message for earlier music returns 0.
    if (wParam != static_cast<WPARAM>(m_state->token) || !m_state->ended.exchange(false)) {
        return 0;
    }
    // The end was reached: the thread has finished its work.
    if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
    // Resuming after a natural end therefore starts from the beginning.
    m_state->placeSeconds = 0;
    return 1;
}
