/*
 * Takes decoded preview pictures and either keeps them for reading or draws them into a window
 * along with their sound. The headless sink counts what it is shown, hashes it while recording and
 * holds on to the latest picture. The window sink splits the work between threads: Show queues the
 * sound and leaves the picture pending, and PresentPending later scales and draws it. The mutex of
 * the base class guards what both sides touch: the pending picture, its place and the list of
 * sound clips.
 */
#include "PreviewSinks.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/SoundOutput.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include <algorithm>

namespace Velmora {

namespace {

// PreviewSoundDecoder delivers this rate, so the device is opened with it too. At 4 bytes a sample
// frame, the half second allowed below is 96000 bytes.
constexpr int kSoundRate = 48000;
// Sound queued ahead of the pictures at most; more means the pictures fell behind.
constexpr uint32_t kMaxQueuedBytes = kSoundRate * 4 / 2;

// FNV-1a over the visible bytes of the first plane (the luma of the engine's decoded pictures).
uint64_t HashPicture(const AVFrame& frame) {
    uint64_t hash = 14695981039346656037ull;
    if (frame.data[0] == nullptr) {
        return hash;
    }
    // Rows can carry padding whose content is arbitrary, so hashing stops at the picture's width.
    const int bytes = std::min(frame.linesize[0], frame.width);
    for (int row = 0; row < frame.height; ++row) {
        const uint8_t* p = frame.data[0] + static_cast<ptrdiff_t>(row) * frame.linesize[0];
        for (int i = 0; i < bytes; ++i) {
            hash = (hash ^ p[i]) * 1099511628211ull;
        }
    }
    return hash;
}

} // namespace

PreviewPictureScaler::~PreviewPictureScaler() { sws_freeContext(m_context); }

bool PreviewPictureScaler::Scale(const AVFrame& frame, int width, int height, uint8_t* pixels, int stride) {
    // The context is reused while sizes and format stay the same and replaced when they change, so
    // one scaler can serve differing pictures.
    m_context = sws_getCachedContext(m_context, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                     width, height, AV_PIX_FMT_BGR24,
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (m_context == nullptr) {
        return false;
    }
    uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    return sws_scale(m_context, frame.data, frame.linesize, 0, frame.height, planes, strides) == height;
}

PreviewSink::~PreviewSink() = default;

void PreviewSink::SetPlace(int x, int y, int width, int height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void PreviewSink::SetSound(std::vector<PreviewSoundClip> clips) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sound = std::move(clips);
}

QivPreviewHeadlessSink::~QivPreviewHeadlessSink() = default;

bool PreviewHeadlessSink::Show(PreviewFrame frame, const PreviewShowInfo& info) {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    if (m_recording) {
        // A null frame is recorded with hash 0. The count below goes up even while recording is
        // off.
        m_shown.push_back(QivShownFrame{info.timelineFrame, info.clip, info.mediaFrame, frame ? HashPicture(*frame) : 0});
    }
    ++m_count;
    m_last = std::move(frame);
    return true;
}

bool PreviewHeadlessSink::IsUnthrottled() const {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    return m_unthrottled;
}

void PreviewHeadlessSink::SetUnthrottled(bool unthrottled) {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    m_unthrottled = unthrottled;
}

void PreviewHeadlessSink::SetRecording(bool recording) {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    m_recording = recording;
}

std::vector<QivShownFrame> PreviewHeadlessSink::GetShownFrames() const {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    return m_shown;
}

int64_t PreviewHeadlessSink::GetShownCount() const {
    std::lock_guard<std::mutex> lock(m_shownMutex);
    return m_count;
}

void PreviewHeadlessSink::ClearShownFrames() {
    // The last picture is kept, so ReadLastPicture still works after clearing.
    std::lock_guard<std::mutex> lock(m_shownMutex);
    m_shown.clear();
    m_count = 0;
}

bool PreviewHeadlessSink::ReadLastPicture(int width, int height, std::vector<uint8_t>& pixels) const {
    PreviewFrame frame;
    {
        std::lock_guard<std::mutex> lock(m_shownMutex);
        // Holding its own reference lets the scaling run without the lock, while Show may already
        // replace the last picture.
        frame = ClonePreviewFrame(m_last.get());
    }
    if (!frame || width < 1 || height < 1) {
        return false;
    }
    // Rows are packed without padding here, unlike the 4-byte aligned rows of the window sink.
    pixels.assign(static_cast<size_t>(width) * 3 * static_cast<size_t>(height), 0);
    PreviewPictureScaler scaler;
    return scaler.Scale(*frame, width, height, pixels.data(), width * 3);
}

PreviewWindowSink::PreviewWindowSink(HWND window) : m_window(window) {
    if (!Os::SoundOutputExists() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // No changes to the format are allowed, so SDL converts if the hardware differs. Without a
    // callback the device plays what SDL_QueueAudio gives it, and it opens paused.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

PreviewWindowSink::~PreviewWindowSink() {
    // A failed opening has already given the audio subsystem back in the constructor, so it is
    // released here only together with a device.
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool PreviewWindowSink::Show(PreviewFrame frame, const PreviewShowInfo& info) {
    // This must come before the lock below: QueueSound takes the same mutex, which is not
    // recursive.
    if (info.playingAtNormalRate) {
        QueueSound(info);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = std::move(frame);
    return true;
}

void PreviewWindowSink::QueueSound(const PreviewShowInfo& info) {
    if (m_device == 0) {
        return;
    }
    PreviewSoundClip clip;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (info.clip < 0 || static_cast<size_t>(info.clip) >= m_sound.size()) {
            return;
        }
        // Copied so that opening and decoding run without the lock, even if SetSound replaces the
        // list meanwhile.
        clip = m_sound[static_cast<size_t>(info.clip)];
    }
    if (m_soundClip != info.clip || !m_soundDecoder) {
        m_soundDecoder = PreviewSoundDecoder::Open(clip.path);
        m_soundClip = info.clip;
        m_soundFrame = -1;
        if (!m_soundDecoder) {
            return;
        }
    }
    const int rate = m_soundDecoder->SampleRate();
    // Both borders are computed from the clip's start, so rounding never adds up and each
    // picture's sound begins where the previous one ended. At 48000 Hz and 30000/1001 pictures per
    // second, picture 0 covers samples 0 to 1600 and picture 1 covers 1601 to 3202, counted from
    // mediaIn.
    const int64_t first = clip.mediaIn + info.clipOffset * rate * info.rateDenominator / info.rateNumerator;
    const int64_t next = clip.mediaIn + (info.clipOffset + 1) * rate * info.rateDenominator / info.rateNumerator;
    if (m_soundFrame + 1 != info.clipOffset) {
        m_soundDecoder->Seek(first);
    }
    m_soundFrame = info.clipOffset;
    // mediaOut is the last sample that belongs to the clip, hence the + 1. A value below mediaIn,
    // such as the default -1, means no end is set.
    const int64_t end = clip.mediaOut >= clip.mediaIn ? std::min(next, clip.mediaOut + 1) : next;
    if (end <= first) {
        return;
    }
    std::vector<uint8_t> bytes;
    // Converts file samples to output frames: 1764 samples at 44100 Hz become 1920.
    m_soundDecoder->Read(static_cast<int>((end - first) * kSoundRate / rate), bytes);
    // The sound is read even when the queue is full and then dropped, so the decoder moves on with
    // the pictures.
    if (!bytes.empty() && SDL_GetQueuedAudioSize(m_device) < kMaxQueuedBytes) {
        SDL_QueueAudio(m_device, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    if (!m_soundStarted) {
        SDL_PauseAudioDevice(m_device, 0);
        m_soundStarted = true;
    }
}

void PreviewWindowSink::Halt() {
    m_soundFrame = -1;
    // Clearing the queue drops sound of the old position. The device stays paused until QueueSound
    // starts it again.
    if (m_device != 0) {
        SDL_PauseAudioDevice(m_device, 1);
        SDL_ClearQueuedAudio(m_device);
        m_soundStarted = false;
    }
}

bool PreviewWindowSink::PresentPending() {
    PreviewFrame frame;
    int x = 0, y = 0, width = 1, height = 1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the picture out means each is drawn at most once, and if several were shown since
        // the last call only the newest appears.
        frame = std::move(m_pending);
        x = m_x;
        y = m_y;
        width = m_width;
        height = m_height;
    }
    if (!frame) {
        return false;
    }
    // GDI expects rows aligned to 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    m_pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    if (!m_scaler.Scale(*frame, width, height, m_pixels.data(), stride)) {
        return false;
    }
    HDC dc = GetDC(m_window);
    if (!dc) {
        return false;
    }
    PixelBuffer buffer;
    buffer.bits = m_pixels.data();
    buffer.width = width;
    buffer.height = height;
    buffer.stride = stride;
    buffer.bitCount = 24;
    const bool drawn = StretchPixels(dc, x, y, width, height, buffer, 0, 0, width, height, SRCCOPY);
    ReleaseDC(m_window, dc);
    return drawn && PresentScreen();
}

} // namespace Velmora
