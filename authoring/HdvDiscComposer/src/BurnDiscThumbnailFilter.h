// BurnDiscThumbnailFilter: renders, fits and saves the JPEG thumbnails of one disc's clips.
#pragma once

#include "BurnDiscClipInfo.h"
#include "BurnDiscThumbnailInfo.h"


#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// The burn stage of thumbnail making in progress reports.
inline constexpr uint32_t kStageThumbnail = 1;

// What the filter asks of the job it runs for (the burn thread).
class BurnThumbnailJob {
public:
    virtual ~BurnThumbnailJob() = default;
    virtual bool IsAbortRequested() const = 0;
    // `value` in 1/100000 of the stage.
    virtual void UpdateProgress(uint32_t stage, uint32_t value, bool notify) = 0;
};

// "HDT" + the serial number in base 62 padded with "0" to five digits (never cut) + ".jpg".
LString ThumbnailFileName(uint32_t serial);

// Writes into `folder` (made when missing) pictures fitted into maxWidth x maxHeight, keeping their
// aspect ratio. Pictures come through LImageGeneratorWrapper (so only files the media engine's gate
// accepts); a clip whose picture cannot be opened, rendered or saved gets a record with an empty path.
// The byte-position service's exceptions from measuring pass. One thread at a time.
class BurnDiscThumbnailFilter {
public:
    BurnDiscThumbnailFilter(const LString& folder, int32_t maxWidth, int32_t maxHeight)
        : m_folder(folder), m_maxWidth(maxWidth), m_maxHeight(maxHeight) {}
    virtual ~BurnDiscThumbnailFilter();

    // One record per clip whose source gives an image object; false when aborted before a clip, for an
    // empty list, or when no record was made.
    bool MakeThumbnails(BurnThumbnailJob& job, BurnDiscThumbnailInfoList& output,
                        const BurnDiscClipInfoList& clips);
    // `frame`: 0 the in point, -1 the out point, -2 the in point plus the thumbnail position, else
    // that frame. False only when no image object exists for the source.
    bool MakeThumbnail(LString& path, int32_t& width, int32_t& height, uint32_t discIndex,
                       BurnDiscClipInfo& clip, int64_t frame);
    void MakeThumbnailPath(LString& path, uint32_t discIndex, const BurnDiscUnitInfo& unit) const;

private:
    LString m_folder;
    int32_t m_maxWidth;
    int32_t m_maxHeight;
};

} // namespace Velmora
