// The movie picture and the provider that lends it, with the known-data gate, to TImageGenerator.
#include "MediaEngine/TImageSkelda.h"

#include "FormatInput.h"
#include "KnownData.h"
#include "MovieFrameReader.h"

#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TMovieImageProvider.h"
#include "TBaseU/TRect.h"
#include "os/Path.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <new>
#include <vector>
#include <string_view>

namespace {

// Lends movie pictures to the shared image generator and decodes their frames as RGB24. A provider
// object registers itself while the library loads and answers two kinds of question: whether some
// bytes are a movie, and whether a path is one with a video stream. The picture it hands out holds
// no reader until Open succeeds; until then, and after Close, the calls that read or decode frames
// return -1. The decoding calls share that one reader, whose reduction setting and position carry
// over from call to call.
constexpr int kFailed = -1;

// Demuxers of movie containers whose files the movie picture opens.
bool IsMovieDemuxer(std::string_view name) {
    // These are FFmpeg's own demuxer names, compared whole: one demuxer is named
    // "mov,mp4,m4a,3gp,3g2,mj2", so a test for "mp4" alone would never match.
    return name == "dv" || name == "avi" || name == "mpeg" || name == "mpegts" || name == "mpegvideo" ||
           name == "asf" || name == "mov,mp4,m4a,3gp,3g2,mj2" || name == "matroska,webm";
}

// The generator keeps a pointer to this object, so it registers in its constructor, steps down in
// its destructor and cannot be copied.
class SkeldaMovieImageProvider final : public TMovieImageProvider {
public:
    SkeldaMovieImageProvider() { previous_ = TImageGenerator::SetMovieImageProvider(this); }
    ~SkeldaMovieImageProvider() override {
        // Steps down only while it is still the registered provider; one installed later stays in
        // place.
        if (TImageGenerator::GetMovieImageProvider() == this) {
            TImageGenerator::SetMovieImageProvider(previous_);
        }
    }
    SkeldaMovieImageProvider(const SkeldaMovieImageProvider&) = delete;
    SkeldaMovieImageProvider& operator=(const SkeldaMovieImageProvider&) = delete;

    TImage* CreateMovieImage(const void* bytes, size_t length) override {
        // The known-data gate runs first, so bytes it refuses are never copied or handed to
        // FFmpeg's probe.
        if (!Velmora::IsKnownMediaData(static_cast<const uint8_t*>(bytes), length) ||
            !LooksLikeMovie(bytes, length)) {
            return nullptr;
        }
        return new (std::nothrow) TImageSkelda();
    }
    bool IsSupported(const void* bytes, size_t length) override {
        return TImageSkelda::IsSupported(bytes, length);
    }
    uint32_t GetImageType(const char16_t* path) override {
        if (!path) {
            return 0;
        }
        try {
            std::unique_ptr<Velmora::FormatInput> input =
                Velmora::FormatInput::OpenFile(Velmora::Os::ToNativePath(path));
            if (!input || !IsMovieDemuxer(input->Context()->iformat->name)) {
                return 0;
            }
            // A movie container can hold sound alone; the search then returns a negative error and
            // the type is 0.
            const int video = av_find_best_stream(input->Context(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            return video >= 0 ? static_cast<int>(TImageTypeMovie) : 0;
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }

private:
    static bool LooksLikeMovie(const void* bytes, size_t length) {
        // FFmpeg's probing may read past the data, so it needs AVPROBE_PADDING_SIZE zero bytes
        // behind it. They are left out of buf_size.
        std::vector<uint8_t> padded(length + AVPROBE_PADDING_SIZE, 0);
        std::copy_n(static_cast<const uint8_t*>(bytes), length, padded.begin());
        AVProbeData probe{};
        probe.filename = "";
        probe.buf = padded.data();
        probe.buf_size = static_cast<int>(length);
        const AVInputFormat* format = av_probe_input_format(&probe, 1);
        return format && IsMovieDemuxer(format->name);
    }

    TMovieImageProvider* previous_ = nullptr;
};

// Loading the library installs the provider; unloading removes it.
SkeldaMovieImageProvider g_provider;

} // namespace

TImageSkelda::TImageSkelda() = default;

// Copies the picture but not the reader: the copy shows the same frame and needs its own Open
// before it can decode.
TImageSkelda::TImageSkelda(const TImageSkelda& other) : TImage(other) {}

TImageSkelda& TImageSkelda::operator=(const TImageSkelda& other) {
    if (this != &other) {
        TImage::operator=(other);
        // The old reader belongs to the movie shown before the assignment; kept, it would let
        // GetNextImage draw that movie over the assigned picture.
        m_reader.reset();
    }
    return *this;
}

TImageSkelda::~TImageSkelda() = default;

// Applies the known-data gate alone, so it can accept bytes that CreateMovieImage refuses because
// their demuxer is not a movie one.
bool TImageSkelda::IsSupported(const void* bytes, size_t length) {
    try {
        return Velmora::IsKnownMediaData(static_cast<const uint8_t*>(bytes), length);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

TImage* TImageSkelda::CreateObject() const {
    return new TImageSkelda();
}

uint32_t TImageSkelda::GetTypeFlags() const {
    return TImageTypeMovie;
}

const char16_t* TImageSkelda::GetDefaultExt() const {
    return u"";
}

int TImageSkelda::Open(const char16_t* path, int mode, int, int) {
    if (!path || mode != 1) {
        return kFailed;
    }
    try {
        m_reader = Velmora::MovieFrameReader::Open(Velmora::Os::ToNativePath(path));
    } catch (const std::bad_alloc&) {
        // The assignment did not happen, so a reader from an earlier Open would still be here and
        // make this failed call return 0.
        m_reader.reset();
    }
    return m_reader ? 0 : kFailed;
}

int TImageSkelda::Load(const void*, int, size_t) {
    return kFailed; // movies are decoded from their files only
}

void TImageSkelda::Close() {
    m_reader.reset();
}

int TImageSkelda::GetDimension(int* width, int* height) {
    if (!m_reader || !width || !height) {
        return kFailed;
    }
    *width = m_reader->Width();
    *height = m_reader->Height();
    return 0;
}

// Differs from GetDimension in the width only; the height is the same stored one.
int TImageSkelda::GetDisplayDimension(int* width, int* height) {
    if (!m_reader || !width || !height) {
        return kFailed;
    }
    *width = m_reader->DisplayWidth();
    *height = m_reader->Height();
    return 0;
}

// Tells whether the current pixel buffer can be decoded into as it is: same size and RGB24.
bool TImageSkelda::IsPictureOf(int width, int height) const {
    return IsValid() && GetWidth() == width && GetHeight() == height && GetPixelFormat() == TPixelFormatRGB24;
}

int TImageSkelda::Decode(uint32_t milliseconds, int width, int height) {
    if (!m_reader) {
        return kFailed;
    }
    // A picture of the size asked is decoded into again (the reader writes the pixels only once the
    // frame is decoded); another is made anew.
    if (IsPictureOf(width, height)) {
        if (!m_reader->DecodeAt(milliseconds, width, height, GetBits(), GetWidthBytes())) {
            return kFailed;
        }
    } else {
        // Decoding goes into a separate picture, so a failure leaves the current one untouched.
        TImage picture;
        if (!picture.Create(width, height, TPixelFormatRGB24) ||
            !m_reader->DecodeAt(milliseconds, width, height, picture.GetBits(), picture.GetWidthBytes())) {
            return kFailed;
        }
        TakePicture(picture);
    }
    // Read after decoding, so the tag names the frame the reader arrived at.
    AddUInt32(u"current_frame", static_cast<uint32_t>(m_reader->FrameIndex()));
    return 0;
}

int TImageSkelda::GetImage(uint32_t milliseconds) {
    // An earlier GetImageForSize may have left the reader reduced; full size needs 0 again.
    if (!m_reader || !m_reader->SetReduction(0)) {
        return kFailed;
    }
    return Decode(milliseconds, m_reader->Width(), m_reader->Height());
}

// Picks the strongest reduction whose picture still covers the size asked, so the result is
// usually larger than asked, not scaled to it. A size beyond the movie's gives the full picture.
int TImageSkelda::GetImageForSize(uint32_t milliseconds, int width, int height) {
    if (!m_reader) {
        return kFailed;
    }
    int reduction = 0;
    // Halves `by` times, rounding up: 1081 by 1 is (1081 + 1) >> 1 = 541.
    const auto reduced = [](int size, int by) { return (size + (1 << by) - 1) >> by; };
    // For a 1920x1080 movie asked for 400x200, with at least 3 reductions offered, 960x540 and
    // 480x270 pass but 240x135 is too narrow, so the loop stops at 2.
    while (reduction < m_reader->MaxReduction() && reduced(m_reader->Width(), reduction + 1) >= width &&
           reduced(m_reader->Height(), reduction + 1) >= height) {
        ++reduction;
    }
    if (!m_reader->SetReduction(reduction)) {
        return kFailed;
    }
    return Decode(milliseconds, reduced(m_reader->Width(), reduction),
                  reduced(m_reader->Height(), reduction));
}

int TImageSkelda::GetPreview(int width, int height) {
    if (!m_reader || width <= 0 || height <= 0) {
        return kFailed;
    }
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(m_reader->Width(), m_reader->Height(), width, height, &fittedWidth, &fittedHeight);
    // A very long, thin movie fitted into a small box can round to a side of 0, which cannot be
    // decoded.
    if (fittedWidth <= 0 || fittedHeight <= 0) {
        return kFailed;
    }
    if (fittedWidth > m_reader->Width() || fittedHeight > m_reader->Height()) {
        return GetImage(0); // never larger than the full picture
    }
    if (!m_reader->SetReduction(0)) {
        return kFailed;
    }
    return Decode(0, fittedWidth, fittedHeight);
}

int TImageSkelda::GetNextImage() {
    if (!m_reader) {
        return kFailed;
    }
    // Stepping keeps the size of the current picture, so after GetPreview the following frames
    // come at preview size; with no picture yet, the movie's full size is used. The reduction
    // stays as the last call set it.
    const int width = IsValid() ? GetWidth() : m_reader->Width();
    const int height = IsValid() ? GetHeight() : m_reader->Height();
    if (IsPictureOf(width, height)) {
        if (!m_reader->DecodeNext(width, height, GetBits(), GetWidthBytes())) {
            return kFailed;
        }
    } else {
        TImage picture;
        if (!picture.Create(width, height, TPixelFormatRGB24) ||
            !m_reader->DecodeNext(width, height, picture.GetBits(), picture.GetWidthBytes())) {
            return kFailed;
        }
        TakePicture(picture);
    }
    AddUInt32(u"current_frame", static_cast<uint32_t>(m_reader->FrameIndex()));
    return 0;
}

uint32_t TImageSkelda::GetImageType() const {
    return TImageTypeMovie;
}

int TImageSkelda::SetSetting(int) {
    return 0;
}
