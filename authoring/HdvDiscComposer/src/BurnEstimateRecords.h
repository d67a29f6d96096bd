// The progress, real and time estimate records of an HD data-disc burn or estimate.
#pragma once


#include "CoreKit/LString.h"

#include <cstdint>
#include <functional>

namespace Velmora {

class BurnEstimateLogicalInfo;

// Capacity, project bytes and written bytes, and from them the estimated disc count. Not thread-safe.
class BurnEstimateProgressInfo {
public:
    // 300 MiB of every disc larger than that are kept free of video.
    static constexpr uint64_t kReservedSize = 314572800;
    // The capacity assumed when the medium reports none.
    static constexpr uint64_t kDefaultCapacity = 4700000000ull;
    static uint64_t CapacityOrDefault(uint64_t reported) { return reported != 0 ? reported : kDefaultCapacity; }

    BurnEstimateProgressInfo() = default;
    virtual ~BurnEstimateProgressInfo();

    void SetDiscIndex(uint32_t index) { m_discIndex = index; }
    uint32_t GetDiscIndex() const { return m_discIndex; }
    uint32_t GetDiscCount() const { return m_discCount; }
    uint64_t GetCapacity() const { return m_capacity; }
    uint64_t GetProjectSize() const { return m_projectSize; }
    uint64_t GetWrittenSize() const { return m_writtenSize; }
    // Each stores its value and answers the new disc count.
    uint32_t SetCapacity(uint64_t capacity);
    uint32_t SetProjectSize(uint64_t size);
    uint32_t SetWrittenSize(uint64_t size);
    // Project size minus written size (0 when more was written than the project holds).
    uint64_t GetRemainingSize() const;

private:
    void UpdateDiscCount();

    uint32_t m_discIndex = 0;
    uint32_t m_discCount = 0;
    uint64_t m_capacity = 0;
    uint64_t m_projectSize = 0;
    uint64_t m_writtenSize = 0;
};

// The paths of the files of the disc image and their measured sizes. Paths are computed on first use
// and kept; a missing file or folder measures 0. Borrows the logical info, which must outlive it.
class BurnEstimateRealInfo {
public:
    explicit BurnEstimateRealInfo(const BurnEstimateLogicalInfo* logical);
    virtual ~BurnEstimateRealInfo();

    LString GetImageFolderPath();
    LString GetVideoFolderPath();
    LString GetAutoRunInfPath();
    LString GetLauncherPath();
    LString GetDiscInfoIniPath();
    LString GetIndexHtmPath();
    LString GetHtmlDataPath();
    LString GetVideoTsPath();
    LString GetAudioTsPath();
    LString GetTsSplitPath();
    LString GetReadMeHtmPath();
    LString GetProjectFilePath();
    LString GetPlayListNlplPath();
    LString GetPlayListWplPath();
    LString GetLauncherSourcePath();
    LString GetVideoTsSourcePath();
    LString GetTsSplitSourcePath();
    LString GetReadMeSourcePath();

    // The file's size (0 when it is missing or unreadable), rounded up to sectors unless raw.
    uint64_t GetMeasuredFileSize(const LString& path, bool raw) const;
    // The files of the folder; sub-folders down to `depth` levels (-1 without limit), their files
    // always rounded. 0 for an empty path or a folder that cannot be read.
    uint64_t GetMeasuredFolderSize(const LString& path, int depth, bool raw) const;
    // The measured counterpart of the logical info's limit total.
    uint64_t GetRealLimitSize(uint32_t discIndex, int depth);

private:
    const BurnEstimateLogicalInfo* m_logical;
    LString m_imageFolder;
    LString m_videoFolder;
    LString m_launcherSource;
    LString m_videoTsSource;
    LString m_tsSplitSource;
    LString m_readMeSource;
};

// The drive's writing time (ms) for a byte count; empty when no drive is known.
using BurnWritingTimeEstimate = std::function<uint32_t(uint64_t byteCount)>;

// The four time estimates of one disc, computed when it is made. Not thread-safe.
class BurnEstimateTimeInfo {
public:
    static constexpr uint64_t kCopyingMsPerGiB = 200000;
    static constexpr uint64_t kConvertingMsPerGiB = 240000;
    static constexpr uint64_t kThumbnailMs = 2000;
    static constexpr uint64_t kOtherFilesMs = 6000;

    BurnEstimateTimeInfo(const BurnWritingTimeEstimate& writingTime, uint32_t discIndex,
                         const BurnEstimateLogicalInfo& logical, uint64_t copyingSize,
                         uint64_t convertingEstimateSize);
    virtual ~BurnEstimateTimeInfo();

    uint64_t GetConversionTime() const { return m_conversion; }
    uint64_t GetThumbnailTime() const { return m_thumbnail; }
    uint64_t GetOtherFilesTime() const { return m_otherFiles; }
    uint64_t GetWritingTime() const { return m_writing; }
    uint64_t GetTotalTime() const { return m_conversion + m_thumbnail + m_otherFiles + m_writing; }

private:
    uint64_t m_conversion = 0;
    uint64_t m_thumbnail = 0;
    uint64_t m_otherFiles = 0;
    uint64_t m_writing = 0;
};

} // namespace Velmora
