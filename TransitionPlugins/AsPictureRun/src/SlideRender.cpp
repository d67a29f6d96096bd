// The render entry: one frame of a slide-show transition drawn by the chosen pt effect, and the frame
// cache of the preview sets.
#include "PictureRun.h"

#include "TBaseU/TAutoLock.h"
#include "TBaseU/TCriticalSection.h"
#include "TBaseU/TImage.h"
#include "os/MultimediaTimer.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Velmora::PictureRun {

namespace {

// The pixels are moved as little-endian words.
static_assert(std::endian::native == std::endian::little);

constexpr int32_t kRefused = 0;
constexpr int32_t kWritten = 3;

// What every call shares, under one lock.
struct RenderState {
    TCriticalSection lock;
    int lastChoice = -1;
    double lastProgress = 1.0;
    TImage cached;
    // The outgoing and the output picture of the last drawing, kept for the next frame of the same size.
    TImage outgoing;
    TImage output;
    uint32_t runStart = 0;
    uint32_t lastDrawStart = 0;
    uint32_t lastDrawTime = 0;
};

// Lives as long as the library: made at the first call, destroyed when the library is unloaded.
RenderState& State() {
    static RenderState state;
    return state;
}

// Each rendering thread's own registry, destroyed when the thread ends.
thread_local std::unique_ptr<PtEffectRegistry> t_registry;

// Rounds toward zero while a call runs; the caller's mode is back on every return.
class TowardZero {
public:
    TowardZero() : m_mode(std::fegetround()) { std::fesetround(FE_TOWARDZERO); }
    TowardZero(const TowardZero&) = delete;
    TowardZero& operator=(const TowardZero&) = delete;
    ~TowardZero() { std::fesetround(m_mode); }

private:
    int m_mode;
};

bool Is32(const SFX_FrameFormat& format) {
    return format.bitsPerPixel == 32;
}

uint8_t* RowOf(const SFX_Frame& frame, int row) {
    return frame.bits + static_cast<ptrdiff_t>(row) * frame.bytesPerRow;
}

// Four 24-bit pixels (three little-endian words w0..w2) as four 32-bit pixels of alpha 255.
inline void WidenFour(const uint8_t* from, uint8_t* to) {
    uint32_t w[3];
    std::memcpy(w, from, 12);
    const uint32_t p[4] = {(w[0] & 0x00FFFFFFu) | 0xFF000000u, ((w[0] >> 24) | (w[1] << 8)) | 0xFF000000u,
                           ((w[1] >> 16) | (w[2] << 16)) | 0xFF000000u, (w[2] >> 8) | 0xFF000000u};
    std::memcpy(to, p, 16);
}

// Four 32-bit pixels as four 24-bit ones: their colour bytes packed into three words.
inline void NarrowFour(const uint8_t* from, uint8_t* to) {
    uint32_t p[4];
    std::memcpy(p, from, 16);
    const uint32_t w[3] = {(p[0] & 0x00FFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                           ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
    std::memcpy(to, w, 12);
}

// A row of `width` 24-bit pixels from `x` on as 32-bit pixels of alpha 255: four at a time as words,
// the last few a byte at a time.
void WidenRowFrom(const uint8_t* from, uint8_t* to, int x, int width) {
    for (; x + 4 <= width; x += 4, from += 12, to += 16) {
        WidenFour(from, to);
    }
    for (; x < width; ++x, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
}

// A row of `width` 32-bit pixels from `x` on as 24-bit pixels.
void NarrowRowFrom(const uint8_t* from, uint8_t* to, int x, int width) {
    for (; x + 4 <= width; x += 4, from += 16, to += 12) {
        NarrowFour(from, to);
    }
    for (; x < width; ++x, from += 4, to += 3) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same rows four pixels to a byte shuffle, on processors that have one (SSSE3). A step reads (or
// writes) 16 bytes where its four 24-bit pixels hold 12, so it is taken only while six pixels are left:
// the bytes past the four are the row's own, read, or written and then written again by the next step.
__attribute__((target("ssse3"))) void WidenRowShuffled(const uint8_t* from, uint8_t* to, int width) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 6 <= width; x += 4, from += 12, to += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(pixels, order), opaque));
    }
    WidenRowFrom(from, to, x, width);
}

__attribute__((target("ssse3"))) void NarrowRowShuffled(const uint8_t* from, uint8_t* to, int width) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4, from += 16, to += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(pixels, order));
    }
    NarrowRowFrom(from, to, x, width);
}

bool HasShuffle() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

void WidenRow(const uint8_t* from, uint8_t* to, int width) {
#if defined(__x86_64__) || defined(__i386__)
    if (HasShuffle()) {
        WidenRowShuffled(from, to, width);
        return;
    }
#endif
    WidenRowFrom(from, to, 0, width);
}

void NarrowRow(const uint8_t* from, uint8_t* to, int width) {
#if defined(__x86_64__) || defined(__i386__)
    if (HasShuffle()) {
        NarrowRowShuffled(from, to, width);
        return;
    }
#endif
    NarrowRowFrom(from, to, 0, width);
}

// A 32-bit row with 255 in every fourth byte.
void OpaqueRow(const uint8_t* from, uint8_t* to, int width) {
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, from, 4);
        pixel |= 0xFF000000u;
        std::memcpy(to, &pixel, 4);
    }
}

// A frame into a 32-bit picture: the three colour bytes of each pixel and 255.
void ReadFrame(const SFX_Frame& frame, const SFX_FrameFormat& format, TImage& picture) {
    const bool wide = Is32(format);
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y) {
        if (wide) {
            OpaqueRow(RowOf(frame, y), picture.GetLine(y), width);
        } else {
            WidenRow(RowOf(frame, y), picture.GetLine(y), width);
        }
    }
}

// A picture into a frame: the colour bytes, and 255 in a 32-bit frame's fourth.
void WriteFrame(const TImage& picture, const SFX_FrameFormat& format, SFX_Frame& frame) {
    const bool wide = Is32(format);
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y) {
        if (wide) {
            OpaqueRow(picture.GetLine(y), RowOf(frame, y), width);
        } else {
            NarrowRow(picture.GetLine(y), RowOf(frame, y), width);
        }
    }
}

bool IsFrame(const SFX_Frame* frame) {
    return frame != nullptr && frame->bits != nullptr;
}

// `picture` as a 32-bit picture of w x h with every byte 0: the kept one cleared when it has that
// shape, else made anew.
bool MakeClear(TImage& picture, int w, int h) {
    if (picture.IsValid() && picture.GetWidth() == w && picture.GetHeight() == h && picture.GetBitCount() == 32) {
        std::memset(picture.GetBits(), 0, picture.GetSize());
        return true;
    }
    return picture.Create(w, h, 32);
}

// The effect's frame at `progress`, drawn between the two frames into `output`; `outgoing` holds the
// first frame meanwhile.
bool Draw(TransitionBase& effect, const SFX_Frame& from, const SFX_Frame& to, const SFX_FrameFormat& format,
          double progress, TImage& outgoing, TImage& output) {
    const int w = format.width;
    const int h = format.height;
    DummyParameter param;
    param.SetScale(w * 65536 / 640, h * 65536 / 480);
    effect.Prepare(w, h, &param);
    effect.UseNoTimeKeeper(1000, 2997);
    // The outgoing picture is written whole below; the output must be clear where the effect draws
    // nothing (at progress 1.0 it draws nothing at all).
    const bool keptOutgoing = outgoing.IsValid() && outgoing.GetWidth() == w && outgoing.GetHeight() == h &&
                              outgoing.GetBitCount() == 32;
    auto* incoming = new (std::nothrow) TImage();
    if (incoming == nullptr || !(keptOutgoing || outgoing.Create(w, h, 32)) || !incoming->Create(w, h, 32) ||
        !MakeClear(output, w, h)) {
        delete incoming;
        effect.ReleaseImages();
        return false;
    }
    ReadFrame(from, format, outgoing);
    ReadFrame(to, format, *incoming);
    effect.SetFrom(&outgoing, &param);
    effect.SetTo(incoming, &param);
    effect.GetTimeKeeper()->Seek(static_cast<uint32_t>(progress * 1000.0));
    const RECT clip{0, 0, w, h};
    UpdateRectList updates;
    effect.Render(&output, &param, &clip, &updates);
    effect.ReleaseImages();
    return true;
}

} // namespace

int32_t RenderSlideTransition(SFX_Instance* instance, const SFX_Frame* from, const SFX_Frame* to,
                              SFX_Frame* destination, double progress) {
    RenderState& state = State();
    TAutoLock hold(&state.lock);
    // NaN fails both comparisons and is refused with the rest.
    if (instance == nullptr || !IsFrame(from) || !IsFrame(to) || !IsFrame(destination) ||
        !(progress >= 0.0 && progress <= 1.0)) {
        return kRefused;
    }
    const SFX_FrameFormat* format = instance->format;
    if (format == nullptr || format->width == 0 || format->height == 0 || instance->values.value == nullptr) {
        return kRefused;
    }
    const TowardZero rounding;
    bool fresh = false;
    if (t_registry == nullptr) {
        t_registry = MakeRegistry();
        fresh = true;
    }
    // The effects offered, as SFX_Initialize counted them: the choices past them are the previews.
    int effects = t_registry->GetCount();
    if (OfferedEffects() > 0 && effects > OfferedEffects()) {
        effects = OfferedEffects();
    }
    if (effects <= 0) {
        return kRefused;
    }
    int choice = instance->values.value->choice;
    const bool preview = choice >= effects;
    choice %= effects;
    if (choice != state.lastChoice) {
        state.lastProgress = 2.0;
        if (!fresh) {
            t_registry = MakeRegistry();
        }
    }
    TransitionBase* effect = t_registry->Find(choice);
    if (effect == nullptr) {
        return kRefused;
    }
    const bool restart = progress < state.lastProgress;
    const uint32_t t0 = timeGetTime();

    bool reuse = false;
    const int duration = effect->GetDuration();
    if (preview && !restart && state.cached.IsValid() && duration > 0 &&
        state.cached.GetWidth() == format->width && state.cached.GetHeight() == format->height) {
        const double a = static_cast<double>(state.lastDrawStart - state.runStart) / duration;
        const double b = static_cast<double>(state.lastDrawTime + t0 - state.runStart) / duration;
        reuse = progress + (progress - state.lastProgress) < a || b > 1.0;
    }
    const TImage* shown = &state.cached;
    if (!reuse) {
        if (!Draw(*effect, *from, *to, *format, progress, state.outgoing, state.output)) {
            return kRefused;
        }
        shown = &state.output;
        if (preview) {
            state.cached = state.output;
            state.lastDrawStart = t0;
            state.lastDrawTime = timeGetTime() - t0;
        }
    }
    WriteFrame(*shown, *format, *destination);

    state.lastChoice = choice;
    if (preview) {
        state.lastProgress = progress;
        if (restart) {
            state.runStart = t0;
        }
    }
    return kWritten;
}

} // namespace Velmora::PictureRun
