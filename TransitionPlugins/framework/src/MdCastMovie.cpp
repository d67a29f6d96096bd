// MdCastMovie and MdMovieFrameSource: finding the entry that plays at a frame, opening and decoding it,
// and drawing the prepared frame.
#include "TransitionFramework/MdCastMovie.h"

#include "CastDrawing.h"

#include "TransitionFramework/MdSprite.h"
#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MdTween.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TRect.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>

namespace Velmora {

namespace {

// Turns a stage frame number into a decoded picture and puts that picture on the output. The frame
// source walks its looping list to the entry playing at a frame, keeps that entry's generator open
// between calls, decodes only when the held picture no longer serves, and reports through a flag
// that it decoded. Draw then takes one of three routes: straight resampling for a turned or
// clipped frame, a direct fit into the box, or a general route through a stage-sized copy. The
// routes share the one source but keep separate copies, so a route that uses up the decode flag
// marks the general route's copies stale.
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

int64_t FrameCount(const AssetItemPtrEx& entry) {
    // An entry without an item lasts 0 frames, so the search in FindItem steps over it.
    return entry.item ? entry.item->GetSpan().GetTotalFrameCount() : 0;
}

bool IsMovie(const TImage& picture) {
    return (picture.GetImageType() & TImageTypeMovieMask) != 0;
}

} // namespace

MdMovieFrameSource::MdMovieFrameSource() = default;
MdMovieFrameSource::~MdMovieFrameSource() = default;

void MdMovieFrameSource::SetList(AssetItemListEx list) {
    m_list = std::move(list);
    // No entry has index -1, so the next GetFrame closes the open generator even when the new list
    // plays from the same index as the old one.
    m_cachedIndex = -1;
}

const AssetItemPtrEx* MdMovieFrameSource::FindItem(int64_t position, LVideoTime& time, int& index) const {
    time.SetFrameIndex(0);
    index = 0;
    if (m_list.IsEmpty()) {
        return nullptr;
    }
    // Position counts from 0, and the list's own start offset moves it. With entries of 30 and 20
    // frames, position 70 leaves 20 after the first pass and lands on frame 20 of the first entry
    // in the second. Position -5 leaves -55, which becomes 45: frame 15 of the second entry.
    int64_t d = position + m_list.GetStartPosition().GetFrameIndex();
    for (int pass = 0; pass < 2; ++pass) {
        int64_t total = 0;
        for (int j = 0; j < m_list.GetCount(); ++j) {
            const AssetItemPtrEx& entry = m_list[j];
            const int64_t duration = FrameCount(entry);
            if (d >= 0 && d < duration) {
                // The span's in point is added because the decoder counts frames from the start of
                // the media, not from the trimmed start.
                time.SetFrameIndex(entry.item->GetSpan().GetInFrame() + d);
                index = j;
                return &entry;
            }
            d -= duration;
            total += duration;
        }
        if (total == 0) {
            // When no entry has a length, the first is returned with time 0; its item may be null,
            // so the caller has to test it. Leaving here also keeps the remainder below from
            // dividing by 0.
            return &m_list[0];
        }
        // The list plays in a loop: the remainder (made positive) lands in the second pass.
        d = ((d + total) % total + total) % total;
    }
    return &m_list[0];
}

TImage* MdMovieFrameSource::GetFrame(int frame, bool* changed, int width, int height) {
    bool decoded = false;
    if (changed != nullptr) {
        *changed = false;
    }
    LVideoTime time;
    int index = 0;
    // Stage frames count from 1, list positions from 0. The picture returned at the end belongs to
    // this source, and a later call may overwrite or free it.
    const AssetItemPtrEx* entry = FindItem(static_cast<int64_t>(frame) - 1, time, index);
    if (entry == nullptr) {
        return nullptr;
    }
    // The generator stays open while the same entry plays. A failed open leaves it null, so
    // opening is tried again on the next call.
    if (!m_open || index != m_cachedIndex) {
        m_open.reset();
        if (entry->item) {
            const LString& path = entry->item->GetPathName();
            m_open.reset(LImageGeneratorWrapper::CreateMenuInstance(path.GetString()));
            if (m_open && m_open->Open(path.GetString(), 1, -1, 0) < 0) {
                m_open.reset();
            }
            if (m_open && IsMovie(*m_open)) {
                m_open->SetSetting(0);
            }
        }
        m_cachedIndex = index;
    }
    if (!m_open) {
        return nullptr;
    }
    TImage& picture = *m_open;
    uint32_t current = 0;
    if (!picture.FindUInt32(u"current_frame", &current)) {
        current = 0;
    }
    const bool movie = IsMovie(picture);
    // A picture decoded smaller than now needed is decoded again.
    const bool reduced = width > 0 && height > 0;
    int fullWidth = 0;
    int fullHeight = 0;
    // With a wanted size, both sides must reach it. Without one, the picture must have its full
    // size, and if that size cannot be read the picture is accepted as it is.
    const bool largeEnough = reduced
                                 ? picture.GetWidth() >= width && picture.GetHeight() >= height
                                 : picture.GetDimension(&fullWidth, &fullHeight) < 0 ||
                                       (picture.GetWidth() >= fullWidth && picture.GetHeight() >= fullHeight);
    // A still picture needs decoding once, whatever the time or the wanted size; a movie must also
    // hold the right frame at a sufficient size.
    const bool upToDate = picture.IsValid() &&
                          (!movie || (static_cast<int64_t>(current) == time.GetFrameIndex() && largeEnough));
    if (!upToDate) {
        const auto milliseconds = static_cast<uint32_t>(time.GetMilliSec());
        if (!movie) {
            // The full decode is the fallback for a still whose preview fails. Either way the
            // result is brought to more than 16 bits and to at most 640 by 480.
            if (picture.GetPreview(kStageWidth, kStageHeight) < 0) {
                picture.GetImage(milliseconds);
            }
            if (picture.IsValid()) {
                if (picture.GetBitCount() <= 16) {
                    TEffectImage::ConvertDepth(&picture, 24);
                }
                if (picture.GetWidth() > kStageWidth || picture.GetHeight() > kStageHeight) {
                    int fitWidth = 0;
                    int fitHeight = 0;
                    TRect::GetFitRect(picture.GetWidth(), picture.GetHeight(), kStageWidth, kStageHeight,
                                      &fitWidth, &fitHeight);
                    // A very long, thin picture can have its short side fitted to 0, so each side
                    // is kept at 1 or more.
                    TEffectImage::Resize(&picture, std::max(fitWidth, 1), std::max(fitHeight, 1));
                }
            }
        } else if (reduced) {
            picture.GetImageForSize(milliseconds, width, height);
        } else {
            picture.GetImage(milliseconds);
        }
        decoded = true;
        if (changed != nullptr) {
            *changed = true;
        }
    }
    if (picture.IsValid() && entry->orientation >= 1 && entry->orientation <= 3) {
        // The turned copy is reused until the next decode, so a still is turned once and not on
        // each draw. The generator's own picture stays unturned.
        if (decoded || !m_work.IsValid()) {
            m_work = picture;
            TurnByOrientation(&m_work, entry->orientation);
        }
        return &m_work;
    }
    return &picture;
}

MdCastMovie::MdCastMovie(std::string name)
    : MdCast(std::move(name)), m_scaled(std::make_unique<ScaleCache>()) {}
MdCastMovie::~MdCastMovie() = default;

void MdCastMovie::SetMediaList(AssetItemListEx list) {
    m_source.SetList(std::move(list));
}

void MdCastMovie::SetMediaItem(const AssetItemPtrEx& entry) {
    // An entry without an item is ignored and the list already set goes on playing.
    if (!entry.item) {
        return;
    }
    AssetItemListEx list;
    list.Add(entry);
    list.SetStartPosition(LVideoTime());
    m_source.SetList(std::move(list));
}

void MdCastMovie::Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) {
    if (!m_source.HasItems()) {
        return;
    }
    const MdRect rect = sprite.GetRect();
    // A sprite with no area or wholly off the stage returns before anything is opened or decoded.
    if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= stage.GetWidth() ||
        rect.top >= stage.GetHeight() || rect.GetWidth() <= 0 || rect.GetHeight() <= 0) {
        return;
    }
    // A picture fitted to the stage and drawn whole and unturned is fitted straight into the box it is
    // drawn in, and its filters work on that: one scaling, not one to the stage and one to the box. A
    // movie is then decoded no larger than needed for the box.
    MdTweenValue<MdRect> clip;
    bool changed = false;
    const double angle = AngleAt(tween, progress);
    const bool clipped = tween.GetValue("clip_rect", clip);
    const bool whole = m_fitToStage && !clipped;
    // A picture both clipped and turned, or one with filters, does not qualify and goes to the
    // general route.
    if (m_fitToStage && m_filters.empty() && (clipped ? angle == 0.0 : angle != 0.0)) {
        // Turned, or a part of it unturned, it is resampled once from the frame straight into the
        // output pixels it covers.
        TImage* frame = m_source.GetFrame(stage.GetCurrentFrame(), &changed);
        if (frame == nullptr || !frame->IsValid()) {
            return;
        }
        // Set before the attempt because, if it fails, the general route calls GetFrame again and
        // is told nothing changed, although the frame was decoded just above. Without this mark it
        // would show its old copy.
        m_stageCopyStale = true;
        const MdRect part = clip.Interpolate(progress);
        if (PlaceTurnedFitted(stage, rect, angle, *frame, sprite.GetAlpha(), clipped ? &part : nullptr)) {
            return;
        }
    }
    if (whole && angle == 0.0) {
        MdRect box = rect;
        stage.ScaleRect(box);
        if (box.GetWidth() <= 0 || box.GetHeight() <= 0) {
            return;
        }
        TImage* frame = m_source.GetFrame(stage.GetCurrentFrame(), &changed, box.GetWidth(), box.GetHeight());
        if (frame == nullptr || !frame->IsValid()) {
            return;
        }
        // The box picture is rebuilt for a new frame or a new box size; otherwise a still is only
        // placed again.
        if (changed || !m_drawn.IsValid() || m_drawn.GetWidth() != box.GetWidth() ||
            m_drawn.GetHeight() != box.GetHeight()) {
            // Unfiltered, the opaque box is made at 24 bits in the last frame's buffers: its rows are
            // then copied or mixed without alphas to work out.
            const bool colours = m_filters.empty() &&
                                 FitColoursInto(*frame, box.GetWidth(), box.GetHeight(), m_drawn, m_drawnWork);
            if (!colours) {
                if (!FitInto(*frame, box.GetWidth(), box.GetHeight(), m_drawn)) {
                    return;
                }
                for (const MdImageFilter& filter : m_filters) {
                    filter(&m_drawn);
                }
                ConvertToRgb32(&m_drawn);
            }
        }
        // This route has used up the changed flag, so the general route must not trust its copies
        // when it next runs.
        m_stageCopyStale = true;
        PlacePicture(stage, box, m_drawn, {0, 0, m_drawn.GetWidth(), m_drawn.GetHeight()}, sprite.GetAlpha());
        return;
    }
    TImage* frame = m_source.GetFrame(stage.GetCurrentFrame(), &changed);
    if (frame == nullptr || !frame->IsValid()) {
        return;
    }
    if (changed || !m_cached.IsValid() || m_stageCopyStale) {
        // When only the cached copy was lost, the filtered picture is still good and the filters
        // need not run again.
        const bool refilter = changed || m_stageCopyStale;
        m_stageCopyStale = false;
        TImage fitted;
        const TImage* prepared = frame;
        if (m_fitToStage) {
            fitted = *frame;
            FitToStage(fitted, true);
            prepared = &fitted;
        }
        if (!m_filters.empty()) {
            if (refilter) {
                m_filtered = *prepared;
                for (const MdImageFilter& filter : m_filters) {
                    filter(&m_filtered);
                }
            }
            prepared = &m_filtered;
        }
        m_cached = *prepared;
        // A 24-bit frame stays as it is: scaled, turned or placed it gives the bytes of its 32-bit copy
        // with every alpha 255.
        if (m_cached.GetPixelFormat() != TPixelFormatRGB24) {
            ConvertToRgb32(&m_cached);
        }
        // The scale cache goes to PlaceScaled together with this picture, so it must be emptied
        // whenever the picture is replaced.
        m_scaled->Invalidate();
    }
    MdRect destination = rect;
    // The turned picture is separate, so the cached one stays upright for the next angle.
    TImage turned;
    MdPoint partAt;
    const bool isTurned = TurnPicture(m_cached, AngleAt(tween, progress), destination, turned,
                                       tween.HasValue("clip_rect") ? nullptr : &stage, partAt);
    const TImage* shown = isTurned ? &turned : &m_cached;
    PlaceScaled(stage, destination, *shown, ShownSourceRect(*shown, isTurned, destination, tween, progress),
                sprite.GetAlpha(), m_scaled.get(), !isTurned, isTurned ? &partAt : nullptr);
}

// The box picture has its filters baked in and is rebuilt only when invalid, changed or resized,
// so it is destroyed here; the stale mark makes the general route rebuild its own copy.
void MdCastMovie::ClearFrameFilters() {
    m_filters.clear();
    m_filtered.Destroy();
    m_drawn.Destroy();
    m_drawnWork.Destroy();
    m_stageCopyStale = true;
}

} // namespace Velmora
