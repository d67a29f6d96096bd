// MdCastBitmap, MdCastMultiBitmap and MdCastShape.
#include "TransitionFramework/MdCastBitmap.h"

#include "CastDrawing.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdTween.h"

#include "TBaseU/TBrushSolid.h"
#include "TBaseU/TRegion.h"
#include "os/Format.h"

#include <cmath>

namespace Velmora {

namespace {

// Draws three kinds of sprite content: a picture held in memory, one picture of a numbered
// sequence, and a filled rectangle. The held picture goes through fitting, filters, turning and
// placing in that order, unless DrawFittedOnce can do the fit and the placing together. Its scaled
// copy is kept in a ScaleCache, so code that changes the held pixels has to invalidate it. The
// sequence keeps no picture and reads one for every draw and every size query.
constexpr size_t kMaxFileNameUnits = 519;
constexpr int kFitWidth = 640;
constexpr int kFitHeight = 480;

} // namespace

MdCastBitmap::MdCastBitmap(std::string name) : MdCast(std::move(name)), m_scaled(std::make_unique<ScaleCache>()) {}
MdCastBitmap::~MdCastBitmap() = default;

void MdCastBitmap::Load(const char16_t* path) {
    // The old picture goes before the new one is read, so after a failed load the cast is empty
    // and draws nothing.
    m_picture.reset();
    m_scaled->Invalidate();
    std::unique_ptr<TImage> picture = ReadPluginPicture(path, true);
    if (picture) {
        ConvertToRgb32(picture.get());
        m_picture = std::move(picture);
    }
}

void MdCastBitmap::SetImage(const TImage& picture) {
    auto copy = std::make_unique<TImage>();
    *copy = picture;
    // PlaceFitted needs a 32-bit picture, so the conversion is done on entry, here as in Load.
    ConvertToRgb32(copy.get());
    m_picture = std::move(copy);
    m_scaled->Invalidate();
}

void MdCastBitmap::AddFilter(MdImageFilter filter, bool now) {
    if (!filter) {
        return;
    }
    // A queued filter runs on a copy at every draw; with `now` it changes the held picture once
    // and for good.
    if (!now) {
        m_filters.push_back(std::move(filter));
        return;
    }
    // With no valid picture an immediate filter is dropped, not queued for a later one.
    if (m_picture && m_picture->IsValid()) {
        filter(m_picture.get());
        m_scaled->Invalidate();
    }
}

MdPoint MdCastBitmap::GetSize() const {
    if (!m_picture || !m_picture->IsValid()) {
        return {};
    }
    return {m_picture->GetWidth(), m_picture->GetHeight()};
}

void MdCastBitmap::Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) {
    // Placed at alpha 0 the picture changes no pixel: nothing is turned or scaled for it.
    if (!m_picture || !m_picture->IsValid() || sprite.GetAlpha() <= 0) {
        return;
    }
    // Filters have to see the fitted picture, so any queued filter rules out the single scaling.
    if (m_fitToStage && m_fitEachDraw && m_filters.empty() && DrawFittedOnce(stage, sprite, tween, progress)) {
        return;
    }
    // The fit replaces the held picture, so GetSize reports 640 x 480 from then on. It acts only
    // on another size, so comparing sizes is enough to notice it.
    const MdPoint before = GetSize();
    FitToStage(*m_picture, m_fitToStage);
    if (GetSize() != before) {
        m_scaled->Invalidate();
    }
    TImage filtered;
    const TImage* source = m_picture.get();
    if (!m_filters.empty()) {
        // Filtering a copy keeps the effects from piling up draw after draw.
        filtered = *m_picture;
        for (const MdImageFilter& filter : m_filters) {
            filter(&filtered);
        }
        source = &filtered;
    }
    MdRect destination = sprite.GetRect();
    TImage turned;
    MdPoint partAt;
    // Turning rewrites `destination` to the bounding box in stage coordinates, so it has to come
    // before PlaceScaled.
    const bool isTurned = TurnPicture(*source, AngleAt(tween, progress), destination, turned,
                                       tween.HasValue("clip_rect") ? nullptr : &stage, partAt);
    if (isTurned) {
        source = &turned;
    }
    // Only the held picture itself stays the same from one draw to the next.
    PlaceScaled(stage, destination, *source, ShownSourceRect(*source, isTurned, destination, tween, progress),
                sprite.GetAlpha(), m_scaled.get(), source == m_picture.get(), isTurned ? &partAt : nullptr);
}

// True means the draw is finished, even if nothing was visible; false sends Draw on to its
// stepwise path.
bool MdCastBitmap::DrawFittedOnce(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) {
    const MdPoint size = GetSize();
    // A 640 x 480 picture keeps its own alphas on the stepwise path, while PlaceFitted would make
    // it opaque. Turns and clips are not handled by PlaceFitted at all.
    if ((size.x == kFitWidth && size.y == kFitHeight) || AngleAt(tween, progress) != 0.0 ||
        tween.HasValue("clip_rect")) {
        return false;
    }
    // A picture given anew for every frame (a background movie) is fitted to the stage and scaled to
    // the box it is drawn in at once, in one scaling, and kept as it was given.
    MdRect destination = sprite.GetRect();
    stage.ScaleRect(destination);
    if (destination.GetWidth() <= 0 || destination.GetHeight() <= 0 || sprite.GetAlpha() <= 0) {
        return true;
    }
    return PlaceFitted(stage, destination, *m_picture, sprite.GetAlpha());
}

MdCastMultiBitmap::MdCastMultiBitmap(std::string name) : MdCast(std::move(name)) {}
MdCastMultiBitmap::~MdCastMultiBitmap() = default;

void MdCastMultiBitmap::SetSequence(const std::u16string& pattern, int first, int last, int,
                                    double framesPerPicture) {
    m_pattern = pattern;
    m_first = first;
    m_last = last;
    m_framesPerPicture = framesPerPicture;
}

std::u16string MdCastMultiBitmap::GetFileName(int number) const {
    const Os::FormatArg arguments[] = {Os::FormatArg(number)};
    return Os::FormatText(m_pattern, arguments, 1, kMaxFileNameUnits);
}

int MdCastMultiBitmap::GetPictureNumber(int framesIntoTween) const {
    // A `last` before `first` counts as one picture, which also keeps the remainder below from
    // dividing by zero.
    const int count = m_last - m_first + 1 > 0 ? m_last - m_first + 1 : 1;
    const int k = framesIntoTween > 0 ? framesIntoTween : 0;
    const double perPicture = m_framesPerPicture > 0.0 ? m_framesPerPicture : 1.0;
    // Whole steps since the tween began, wrapping round at the end. With pictures 3 to 7 and 2.5
    // frames each, frame 9 gives step 3 and picture 6; frame 13 gives step 5, which wraps to
    // picture 3.
    const auto step = static_cast<long long>(std::trunc(k / perPicture));
    return m_first + static_cast<int>(step % count);
}

void MdCastMultiBitmap::Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) {
    // Counted from the tween's first frame, so each tween starts the sequence anew.
    const int number = GetPictureNumber(stage.GetCurrentFrame() - tween.GetFirstFrame());
    const std::u16string path = GetFileName(number);
    std::unique_ptr<TImage> picture = ReadPluginPicture(path.c_str(), false);
    // A number without a readable picture draws nothing for that frame, and the sequence goes on.
    if (!picture) {
        return;
    }
    PlaceScaled(stage, sprite.GetRect(), *picture, SourceRectAt(*picture, tween, progress), sprite.GetAlpha());
}

MdPoint MdCastMultiBitmap::GetSize() const {
    // The first picture stands for the whole sequence; the others may differ in size.
    const std::u16string path = GetFileName(m_first);
    std::unique_ptr<TImage> picture = ReadPluginPicture(path.c_str(), false);
    if (!picture) {
        return {};
    }
    return {picture->GetWidth(), picture->GetHeight()};
}

MdCastShape::~MdCastShape() = default;

void MdCastShape::Draw(MdStage& stage, MdSprite& sprite, MdTween&, double) {
    MdRect rect = sprite.GetRect();
    stage.ScaleRect(rect);
    const int alpha = sprite.GetAlpha();
    // Tested after scaling, since a small rectangle can become empty in output pixels.
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0 || alpha <= 0) {
        return;
    }
    // An opaque fill over the whole picture leaves nothing of the render's clear to see.
    TImage* output = alpha >= 255 ? stage.GetPictureToCover(rect) : stage.GetPicture();
    if (output == nullptr) {
        return;
    }
    // The top byte of m_color is masked off so that only the sprite sets the alpha: 0xFF336699 at
    // alpha 128 becomes 0x80336699.
    const TBrushSolid brush(static_cast<uint32_t>(alpha) << 24 | (m_color & 0xFFFFFF));
    brush.FillRegion(output, TRegion(rect.left, rect.top, rect.right, rect.bottom), 1);
}

} // namespace Velmora
