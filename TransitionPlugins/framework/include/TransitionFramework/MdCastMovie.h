// MdCastMovie and MdMovieFrameSource: the frames of a list of media items (movies and stills).
#pragma once

#include "TransitionFramework/AssetItemListEx.h"
#include "TransitionFramework/MdCast.h"
#include "TransitionFramework/MdImageFilter.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class ScaleCache;

// Plays its list in a loop from the list's start position: stage frame 1 is the start position. One
// stage frame is one frame of the media. Keeps the item being played open between frames.
class MdMovieFrameSource {
public:
    MdMovieFrameSource();
    MdMovieFrameSource(const MdMovieFrameSource&) = delete;
    MdMovieFrameSource& operator=(const MdMovieFrameSource&) = delete;
    ~MdMovieFrameSource();

    // Replaces the list; the next fetch opens its item again.
    void SetList(AssetItemListEx list);
    bool HasItems() const { return !m_list.IsEmpty(); }
    const AssetItemListEx& GetList() const { return m_list; }

    // The picture for 1-based stage frame `frame`, or null; *changed is true when this call decoded.
    // With a size, a movie's picture is only needed for drawing at most `width` x `height`: it may be
    // decoded smaller than the movie, though never smaller than that (TImage::GetImageForSize).
    TImage* GetFrame(int frame, bool* changed, int width = 0, int height = 0);
    // The entry playing at 0-based `position` of the list (from its start position, looping): the
    // frame inside the item in `time` and the entry's index; null for an empty list.
    const AssetItemPtrEx* FindItem(int64_t position, LVideoTime& time, int& index) const;
    int GetCachedIndex() const { return m_cachedIndex; }

private:
    AssetItemListEx m_list;
    std::unique_ptr<TImage> m_open;
    TImage m_work;
    int m_cachedIndex = -1;
};

// Draws the frame of its list that plays at the stage's frame, fitted to the stage unless told not to.
// Tween keys as MdCastBitmap's.
class MdCastMovie : public MdCast {
public:
    static constexpr int kType = 4;

    explicit MdCastMovie(std::string name);
    ~MdCastMovie() override;

    void SetMediaList(AssetItemListEx list);
    // A list of that one entry, start position 0; an entry without an item changes nothing.
    void SetMediaItem(const AssetItemPtrEx& entry);
    void SetMediaItem(const std::shared_ptr<ILAssetItem>& item) { SetMediaItem(AssetItemPtrEx{item, 0}); }
    void AddFrameFilter(MdImageFilter filter) { m_filters.push_back(std::move(filter)); }
    // Drops every frame filter and the filtered copy of the frame shown, so that the next draw filters
    // the frame again (a still too) with the filters added by then.
    void ClearFrameFilters();
    void SetFitToStage(bool fit) { m_fitToStage = fit; }
    MdMovieFrameSource& GetFrameSource() { return m_source; }

    int GetType() const override { return kType; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    MdPoint GetSize() const override { return {}; }

private:
    bool m_fitToStage = true;
    TImage m_cached;   // fitted to the stage, filtered, 24- or 32-bit: what is scaled to the drawn size
    TImage m_filtered;
    TImage m_drawn;    // fitted straight into the drawn box and filtered (drawn whole and unturned)
    TImage m_drawnWork; // the frame scaled to its fit in that box, before the bands are put beside it
    bool m_stageCopyStale = false; // frames were drawn through m_drawn since m_cached was made
    MdImageFilterList m_filters;
    MdMovieFrameSource m_source;
    std::unique_ptr<ScaleCache> m_scaled; // the cached frame scaled to the last size drawn
};

} // namespace Velmora
