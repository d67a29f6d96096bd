// StillRender: still pictures as a DVD program stream. A pull source hands the media engine's
// encoder one picture per frame: the still of that time, fitted into the 4:3 picture with Cairo,
// or two of them mixed while one fades into the next. At most two decoded stills are held.
#include "StillRender.h"

#include "Engine.h"
#include "SlidePlugins.h"
#include "TitleRender.h"

#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/QivTimeline.h"

#include "CoreKit/Log.h"
#include "TBaseU/TImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace Velmora::AsEngine {
namespace {

constexpr int32_t kWidth = 720;

// Decodes the still at `path` into a picture; null when it is no picture the library reads.
std::unique_ptr<TImage> DecodeStill(const std::u16string& path) {
    std::unique_ptr<TImage> image = OpenStillPicture(path);
    if (!image || image->GetImage(0) < 0 || !image->IsValid()) {
        return nullptr;
    }
    return image;
}

// The picture's pixel at (x, y) as 0x00RRGGBB.
uint32_t PixelOf(const TImage& image, int x, int y) {
    const uint8_t* row = image.GetLine(y);
    switch (image.GetPixelFormat()) {
    case TPixelFormatRGB24:
        return uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3];
    case TPixelFormatARGB32:
        return uint32_t{row[x * 4 + 2]} << 16 | uint32_t{row[x * 4 + 1]} << 8 | row[x * 4];
    case TPixelFormatGray8:
        return uint32_t{row[x]} * 0x010101u;
    case TPixelFormatIndex8: {
        const std::vector<uint32_t>& palette = image.GetPalette();
        return row[x] < palette.size() ? palette[row[x]] & 0xFFFFFFu : 0;
    }
    case TPixelFormatRGB555:
    case TPixelFormatRGB565: {
        const uint32_t v = uint32_t{row[x * 2]} | uint32_t{row[x * 2 + 1]} << 8;
        const bool six = image.GetPixelFormat() == TPixelFormatRGB565;
        const uint32_t r = six ? (v >> 11) & 31 : (v >> 10) & 31;
        const uint32_t g = six ? ((v >> 5) & 63) * 255 / 63 : ((v >> 5) & 31) * 255 / 31;
        const uint32_t b = v & 31;
        return (r * 255 / 31) << 16 | g << 8 | b * 255 / 31;
    }
    default:
        return 0;
    }
}

// The still fitted, at its own shape, into the `height`-line picture shown at 4:3 (16:9 when
// `wide`), on `background`; answered as the 24-bit TImage layout the engine's pull source hands over
// (blue, green, red).
std::vector<uint8_t> FittedPicture(const TImage& image, int32_t height, bool wide,
                                   const AS_Color& background) {
    const int w = image.GetWidth(), h = image.GetHeight();
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    const int stride = cairo_image_surface_get_stride(source);
    uint8_t* pixels = cairo_image_surface_get_data(source);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            row[x] = PixelOf(image, x, y);
        }
    }
    cairo_surface_mark_dirty(source);

    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height);
    cairo_t* cr = cairo_create(frame);
    cairo_set_source_rgb(cr, background.value[0] / 255.0, background.value[1] / 255.0,
                         background.value[2] / 255.0);
    cairo_paint(cr);
    // The 4:3 picture is height * 4 / 3 square pixels wide (16:9: height * 16 / 9), stored in 720 columns.
    const double squareWidth = wide ? height * 16.0 / 9.0 : height * 4.0 / 3.0;
    const double scale = std::min(squareWidth / w, static_cast<double>(height) / h);
    const double xScale = scale * kWidth / squareWidth;
    cairo_translate(cr, (kWidth - w * xScale) / 2.0, (height - h * scale) / 2.0);
    cairo_scale(cr, xScale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(frame);

    std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * 3 * static_cast<size_t>(height));
    const int frameStride = cairo_image_surface_get_stride(frame);
    const uint8_t* framePixels = cairo_image_surface_get_data(frame);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(framePixels + static_cast<ptrdiff_t>(y) * frameStride);
        uint8_t* out = bgr.data() + static_cast<size_t>(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            out[x * 3] = static_cast<uint8_t>(row[x]);
            out[x * 3 + 1] = static_cast<uint8_t>(row[x] >> 8);
            out[x * 3 + 2] = static_cast<uint8_t>(row[x] >> 16);
        }
    }
    cairo_surface_destroy(frame);
    cairo_surface_destroy(source);
    return bgr;
}

// Hands the encoder the pictures of the stills, frame by frame, on the render thread.
class StillSource : public IQivDecodeRequest {
public:
    StillSource(const std::vector<StillSpan>& stills, const AS_Color& background, int32_t height, bool wide,
                double fps, const SlidePlugins* effects)
        : stills_(stills), background_(background), height_(height), wide_(wide), fps_(fps), effects_(effects) {}
    ~StillSource() override = default;

    int32_t GetPicture(uint32_t, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer, uint32_t length,
                       QivDecodeResult* result) override {
        const uint64_t frame = uint64_t{frameLow} | uint64_t{frameHigh} << 32;
        const double time = static_cast<double>(frame) / fps_;
        // The still shown at `time`, and the next one while it fades in.
        size_t shown = 0;
        while (shown + 1 < stills_.size() && stills_[shown + 1].start <= time) {
            ++shown;
        }
        double mix = 0.0;
        if (shown + 1 < stills_.size()) {
            const StillSpan& next = stills_[shown + 1];
            if (next.blend > 0.0 && time >= next.start - next.blend) {
                mix = std::clamp((time - (next.start - next.blend)) / next.blend, 0.0, 1.0);
            }
        }
        // Stills before the one shown are not needed again.
        pictures_.erase(pictures_.begin(), pictures_.lower_bound(shown));
        const std::vector<uint8_t>* first = Picture(shown);
        const std::vector<uint8_t>* second = mix > 0.0 ? Picture(shown + 1) : nullptr;
        if (first == nullptr || (mix > 0.0 && second == nullptr) || length < first->size()) {
            return QIV_E_INPUT_STOPPED;
        }
        if (second == nullptr) {
            std::copy(first->begin(), first->end(), buffer);
        } else if (DrawEffect(stills_[shown + 1], frame, *first, *second, buffer)) {
            // The passage's frame as its effect draws it.
        } else {
            const uint32_t weight = static_cast<uint32_t>(std::lround(mix * 256.0));
            for (size_t i = 0; i < first->size(); ++i) {
                buffer[i] = static_cast<uint8_t>(((*first)[i] * (256 - weight) + (*second)[i] * weight) >> 8);
            }
        }
        if (result != nullptr) {
            result->filled = 1;
        }
        return 0;
    }

    int32_t FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t* length) override {
        std::fill(buffer, buffer + *length, uint8_t{0});
        return 0;
    }

    // The still that could not be read, if any.
    std::u16string FailedPath() {
        std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    // A passage of n frames with an effect draws its frame i at progress i / n (never 1: the next
    // frame shows the incoming still whole). False for a crossfade, or when the effect cannot draw.
    bool DrawEffect(const StillSpan& next, uint64_t frame, const std::vector<uint8_t>& from,
                    const std::vector<uint8_t>& to, uint8_t* buffer) const {
        if (effects_ == nullptr || next.effect < 0) {
            return false;
        }
        const int64_t first = std::llround((next.start - next.blend) * fps_);
        const int64_t frames = std::llround(next.blend * fps_);
        const int64_t i = static_cast<int64_t>(frame) - first;
        if (frames <= 0 || i < 0 || i >= frames) {
            return false;
        }
        return effects_->Draw(static_cast<size_t>(next.effect), from.data(), to.data(), buffer, kWidth, height_,
                              static_cast<double>(i) / static_cast<double>(frames));
    }

    // The fitted picture of still `index`, decoded on first use.
    const std::vector<uint8_t>* Picture(size_t index) {
        auto found = pictures_.find(index);
        if (found == pictures_.end()) {
            const std::unique_ptr<TImage> image = DecodeStill(stills_[index].path);
            if (!image) {
                std::lock_guard lock(mutex_);
                failed_ = stills_[index].path;
                return nullptr;
            }
            found = pictures_.emplace(index, FittedPicture(*image, height_, wide_, background_)).first;
        }
        return &found->second;
    }

    const std::vector<StillSpan>& stills_;
    const AS_Color background_;
    const int32_t height_;
    const bool wide_;
    const double fps_;
    const SlidePlugins* const effects_;
    std::map<size_t, std::vector<uint8_t>> pictures_;
    std::mutex mutex_;
    std::u16string failed_;
};

struct ReleaseMedia {
    void operator()(IQivBasebandObject* media) const { media->Release(); }
};

} // namespace

void RenderStills(const ProjectModel& project, const std::vector<StillSpan>& stills,
                  const AS_Color& background, bool wide, double length, const std::u16string& output,
                  IBuildProgress& progress, double progressFrom, double progressTo,
                  const SlidePlugins* effects) {
    if (stills.empty()) {
        throw BuildFailure{AS_ERR_EMPTY_PROJECT, {}};
    }
    const bool pal = project.tv == 2;
    const int32_t height = pal ? 576 : 480;
    const double fps = ProjectFramesPerSecond(project);
    StillSource source(stills, background, height, wide, fps, effects);
    const std::unique_ptr<IQivBasebandObject, ReleaseMedia> media(QivCreateBasebandObject());
    if (!media) {
        throw std::bad_alloc();
    }
    media->SetPictureSize(kWidth, static_cast<uint32_t>(height));
    media->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    media->SetFrameRate(pal ? 25 : 30000, pal ? 1 : 1001);
    media->SetAspect(wide ? 16 : 4, wide ? 9 : 3);
    media->SetPictureSetting(0);
    media->SetDecodeRequest(&source);

    std::shared_ptr<QivTrack> clips;
    const std::shared_ptr<QivTimeline> timeline = OneTrackTimeline(QIV_GROUP_VIDEO, clips);
    const int64_t frames = std::max<int64_t>(1, std::llround(length * fps));
    auto clip = std::make_shared<QivClip>();
    clip->SetMediaObject(media.get(), u"");
    clip->SetMediaIn(0);
    clip->SetMediaOut(frames - 1);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(frames - 1);
    clips->AddClip(clip, 0);
    const QivRenderRequest request = EncodeRequest(project, wide, output);
    LFILE_LOG(u"RenderStills - encoding %u stills into %s\n", static_cast<unsigned>(stills.size()),
              output.c_str());
    try {
        RenderTimeline(*timeline, request, output, progress, progressFrom, progressTo);
    } catch (const BuildFailure& failure) {
        const std::u16string failed = source.FailedPath();
        if (failure.code != AS_ERR_CANCELLED && !failed.empty()) {
            throw BuildFailure{AS_ERR_IMPORT_FAILED, failed};
        }
        throw;
    }
}

} // namespace Velmora::AsEngine
