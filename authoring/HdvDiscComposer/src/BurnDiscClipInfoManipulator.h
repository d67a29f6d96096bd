// BurnDiscClipInfoManipulator: the measuring view of one clip; the list view that sums a list; the
// per-disc statistics of copied and converted clips.
#pragma once


#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <cstdint>

namespace Velmora {

class BurnDiscClipInfo;
class BurnDiscClipInfoList;
class BurnDiscUnitInfo;
class BurnEstimateLogicalInfo;
class ILStructMediaUnit;
class LDateTime;
class LFile;
struct LAudioFormat;
struct LVideoFormat;

// Built on a clip it does not own (the clip must outlive it) and measures at once. Measuring lets
// the byte-position service's std::invalid_argument (and std::bad_cast) pass. Not thread-safe.
class BurnDiscClipInfoManipulator {
public:
    explicit BurnDiscClipInfoManipulator(BurnDiscClipInfo* clip);
    BurnDiscClipInfoManipulator(const BurnDiscClipInfoManipulator& other) = default;
    BurnDiscClipInfoManipulator& operator=(const BurnDiscClipInfoManipulator& other) = default;
    virtual ~BurnDiscClipInfoManipulator();

    void Measure();
    // The clip takes its whole source file (copied byte for byte), else it is converted.
    bool IsWholeFile() const { return m_inFrame == 0 && m_outFrame == m_mediaFrames; }
    // Give the clip's picture (sound) item a new span and measure again.
    void SetSpan(const LVideoTimeSpan& span);
    void SetSoundSpan(const LVideoTimeSpan& span);

    BurnDiscClipInfo* GetClip() const { return m_clip; }
    const LVideoTime& GetMediaDuration() const { return m_mediaDuration; }
    uint64_t GetFileSize() const { return m_fileSize; }
    int64_t GetMediaMilliSec() const { return m_mediaMilliSec; }
    int64_t GetMediaFrames() const { return m_mediaFrames; }
    const LVideoTime& GetInPosition() const { return m_inPosition; }
    uint64_t GetInByteOffset() const { return m_inByteOffset; }
    int64_t GetInMilliSec() const { return m_inMilliSec; }
    int64_t GetInFrame() const { return m_inFrame; }
    const LVideoTime& GetOutPosition() const { return m_outPosition; }
    uint64_t GetOutByteOffset() const { return m_outByteOffset; }
    int64_t GetOutMilliSec() const { return m_outMilliSec; }
    int64_t GetOutFrame() const { return m_outFrame; }
    const LVideoTime& GetSpanDuration() const { return m_spanDuration; }
    uint64_t GetSpanSize() const { return m_spanSize; }
    int64_t GetSpanMilliSec() const { return m_spanMilliSec; }
    int64_t GetSpanFrames() const { return m_spanFrames; }
    uint64_t GetFrameSize() const { return m_frameSize; }
    // The picture item's path (empty without one).
    LString GetSourcePath() const;

    // What the index pages and playlists show of the clip.
    const BurnDiscUnitInfo& GetUnit() const;
    ILStructMediaUnit* GetMediaUnit() const;
    const LString& GetTitleName() const;
    const LString& GetCutName() const;
    const LVideoTime& GetThumbnailPosition() const;
    LDateTime GetRecordingDate() const;
    LFile GetSourceFile() const;
    LVideoTimeSpan GetSourceSpan() const;
    int32_t GetSourceId() const;
    // The picture's format record: kind (codec, -1 unknown), bit rate and mode (1 constant,
    // 2 variable), size, aspect ratio as "x:y" and frame rate in hundredths of a frame per second.
    int32_t GetVideoFormatKind() const;
    uint32_t GetVideoBitRate() const;
    int32_t GetVideoBitRateMode() const;
    uint32_t GetVideoWidth() const;
    uint32_t GetVideoHeight() const;
    LString GetAspectRatioText() const;
    uint32_t GetFrameRate() const;
    // The sound's format record (a sound record has no rate mode: it counts as constant, 1).
    int32_t GetAudioFormatKind() const;
    uint32_t GetAudioChannels() const;
    uint32_t GetSamplingFrequency() const;
    uint32_t GetBitsPerSample() const;
    uint32_t GetAudioBitRate() const;
    int32_t GetAudioBitRateMode() const;

private:
    // The picture's (sound's) format record when it is one of that kind, else null.
    const LVideoFormat* videoFormat() const;
    const LAudioFormat* audioFormat() const;

    BurnDiscClipInfo* m_clip;
    LVideoTime m_mediaDuration;
    uint64_t m_fileSize = 0;
    int64_t m_mediaMilliSec = 0;
    int64_t m_mediaFrames = 0;
    LVideoTime m_inPosition;
    uint64_t m_inByteOffset = 0;
    int64_t m_inMilliSec = 0;
    int64_t m_inFrame = 0;
    LVideoTime m_outPosition;
    uint64_t m_outByteOffset = 0;
    int64_t m_outMilliSec = 0;
    int64_t m_outFrame = 0;
    LVideoTime m_spanDuration;
    uint64_t m_spanSize = 0;
    int64_t m_spanMilliSec = 0;
    int64_t m_spanFrames = 0;
    uint64_t m_frameSize = 0;
};

// A view of a list it does not own.
class BurnDiscClipInfoListManipulator {
public:
    explicit BurnDiscClipInfoListManipulator(BurnDiscClipInfoList* list) : m_list(list) {}
    virtual ~BurnDiscClipInfoListManipulator();
    // The sum of the span sizes of the clips; 0 for an empty list.
    uint64_t GetTotalSpanSize() const;

private:
    BurnDiscClipInfoList* m_list;
};

// The figures of one disc's clips after merging pieces of one file: whole files are copied, others
// converted (with the conversion margin in the estimate). Borrows the logical info.
class BurnDiscClipInfoListStatistics {
public:
    BurnDiscClipInfoListStatistics(const BurnEstimateLogicalInfo* logical, const BurnDiscClipInfoList& list);
    virtual ~BurnDiscClipInfoListStatistics();

    int32_t GetFileCount() const { return m_copiedCount + m_convertedCount; }
    int32_t GetCopiedCount() const { return m_copiedCount; }
    int32_t GetConvertedCount() const { return m_convertedCount; }
    uint64_t GetCopyingSize() const { return m_copyingSize; }
    uint64_t GetConvertingSize() const { return m_convertingSize; }
    uint64_t GetCopyingSectorSize() const { return m_copyingSectorSize; }
    uint64_t GetConvertingSectorSize() const { return m_convertingSectorSize; }
    uint64_t GetConvertingEstimateSize() const { return m_convertingEstimateSize; }
    uint64_t GetRawSize() const { return m_copyingSize + m_convertingSize; }
    uint64_t GetEstimateSize() const { return m_copyingSize + m_convertingEstimateSize; }
    uint64_t GetPlayingTime() const { return m_copyingTime + m_convertingTime; }

private:
    const BurnEstimateLogicalInfo* m_logical;
    int32_t m_copiedCount = 0;
    int32_t m_convertedCount = 0;
    uint64_t m_copyingSize = 0;
    uint64_t m_convertingSize = 0;
    uint64_t m_copyingSectorSize = 0;
    uint64_t m_convertingSectorSize = 0;
    uint64_t m_convertingEstimateSize = 0;
    uint64_t m_copyingTime = 0;
    uint64_t m_convertingTime = 0;
};

} // namespace Velmora
