// The progress, real and time estimate records.
#include "BurnEstimateRecords.h"

#include "BurnDiscThumbnailInfo.h"
#include "BurnEstimateLogicalInfo.h"

#include "CoreKit/LFolder.h"
#include "Utility/LHdDiscSettings.h"
#include "Utility/LUnique.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace Velmora {

namespace {

LString joined(const LString& folder, const char16_t* name) {
    LString path(folder);
    path.Append(u"/");
    path.Append(name);
    return path;
}

// Text without a slash is returned whole; a path ending in a slash gives an empty name.
LString fileNameOf(const LString& path) {
    const std::u16string& text = path.Text();
    const size_t slash = text.find_last_of(u'/');
    return LString(slash == std::u16string::npos ? text : text.substr(slash + 1));
}

LString folderOf(const std::filesystem::path& path) {
    return LString(path.parent_path().u16string());
}

std::filesystem::path fsPath(const LString& path) {
    return std::filesystem::path(path.Text());
}

} // namespace

BurnEstimateProgressInfo::~BurnEstimateProgressInfo() = default;

// This and the two setters below store first and then recount. SetDiscIndex does not recount, so
// set the index before calling one of them, or the disc count stays that of the old index.
uint32_t BurnEstimateProgressInfo::SetCapacity(uint64_t capacity) {
    m_capacity = capacity;
    UpdateDiscCount();
    return m_discCount;
}

uint32_t BurnEstimateProgressInfo::SetProjectSize(uint64_t size) {
    m_projectSize = size;
    UpdateDiscCount();
    return m_discCount;
}

uint32_t BurnEstimateProgressInfo::SetWrittenSize(uint64_t size) {
    m_writtenSize = size;
    UpdateDiscCount();
    return m_discCount;
}

uint64_t BurnEstimateProgressInfo::GetRemainingSize() const {
    // The sizes are unsigned, so a plain subtraction would wrap to a huge remainder once more was
    // written than planned.
    return m_projectSize > m_writtenSize ? m_projectSize - m_writtenSize : 0;
}

void BurnEstimateProgressInfo::UpdateDiscCount() {
    const uint64_t remaining = GetRemainingSize();
    // With nothing left to write, or no capacity to divide by, the current disc counts as the
    // last.
    if (remaining == 0 || m_capacity == 0) {
        m_discCount = m_discIndex + 1;
        return;
    }
    // A capacity no larger than the reserve is used in full, which keeps the divisor above zero. A
    // 4700000000-byte disc leaves 4385427200 usable, so 10000000000 remaining bytes need 3 discs,
    // and at disc index 1 the count is 4.
    const uint64_t usable = m_capacity > kReservedSize ? m_capacity - kReservedSize : m_capacity;
    m_discCount = m_discIndex + static_cast<uint32_t>((remaining + usable - 1) / usable);
}

BurnEstimateRealInfo::BurnEstimateRealInfo(const BurnEstimateLogicalInfo* logical) : m_logical(logical) {}

BurnEstimateRealInfo::~BurnEstimateRealInfo() = default;

// The path getters are not const because they fill cached members. The temporary folder is asked
// for only while the cache is empty; the video folder and the file paths below build on this
// result, so they stay under one root.
LString BurnEstimateRealInfo::GetImageFolderPath() {
    if (m_imageFolder.IsEmpty()) {
        m_imageFolder = joined(LUnique::GetInstance()->GetTempFolder().GetPath(), u"HDDiscImage");
    }
    return m_imageFolder;
}

LString BurnEstimateRealInfo::GetVideoFolderPath() {
    if (m_videoFolder.IsEmpty()) {
        m_videoFolder = joined(GetImageFolderPath(), u"VideoFiles");
    }
    return m_videoFolder;
}

LString BurnEstimateRealInfo::GetAutoRunInfPath() { return joined(GetImageFolderPath(), u"AutoRun.inf"); }
LString BurnEstimateRealInfo::GetLauncherPath() { return joined(GetImageFolderPath(), u"HdvDiscStarter.exe"); }
LString BurnEstimateRealInfo::GetDiscInfoIniPath() { return joined(GetImageFolderPath(), u"DiscInfo.ini"); }
LString BurnEstimateRealInfo::GetIndexHtmPath() { return joined(GetImageFolderPath(), u"index.htm"); }
LString BurnEstimateRealInfo::GetHtmlDataPath() { return joined(GetImageFolderPath(), u"htmldata"); }
LString BurnEstimateRealInfo::GetVideoTsPath() { return joined(GetImageFolderPath(), u"VIDEO_TS"); }
LString BurnEstimateRealInfo::GetAudioTsPath() { return joined(GetImageFolderPath(), u"AUDIO_TS"); }
LString BurnEstimateRealInfo::GetTsSplitPath() { return joined(GetImageFolderPath(), u"TsSplit"); }
LString BurnEstimateRealInfo::GetProjectFilePath() { return joined(GetVideoFolderPath(), u"RlqHDPj.xml"); }
LString BurnEstimateRealInfo::GetPlayListNlplPath() { return joined(GetVideoFolderPath(), u"PlayList.nlpl"); }
LString BurnEstimateRealInfo::GetPlayListWplPath() { return joined(GetVideoFolderPath(), u"PlayList.wpl"); }

LString BurnEstimateRealInfo::GetReadMeHtmPath() {
    // The image's copy keeps the file name of its source, so this call also looks up and caches
    // the source path. If that stays empty, the result is the image folder with a trailing slash,
    // which measures 0.
    return joined(GetImageFolderPath(), fileNameOf(GetReadMeSourcePath()).GetString());
}

LString BurnEstimateRealInfo::GetLauncherSourcePath() {
    if (m_launcherSource.IsEmpty()) {
        std::error_code error;
        // On Linux this link names the running program, so the launcher is looked for in the
        // program's own folder. The error code overload keeps a failed read from throwing.
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        m_launcherSource = joined(error ? LString() : folderOf(program), u"HdvDiscStarter.exe");
    }
    return m_launcherSource;
}

LString BurnEstimateRealInfo::GetVideoTsSourcePath() {
    const LHdDiscSettings settings;
    // The setting matters only while no path is cached: once found, the path is returned even if
    // the setting is switched off later. An empty result is looked up again on the next call.
    if (m_videoTsSource.IsEmpty() && settings.IsWrittingVIDEO_TS()) {
        settings.GetVIDEO_TSPath(m_videoTsSource);
    }
    return m_videoTsSource;
}

LString BurnEstimateRealInfo::GetTsSplitSourcePath() {
    if (m_tsSplitSource.IsEmpty()) {
        // Only a path that is not empty counts as cached, so a lookup that yields nothing is
        // repeated on the next call. The read-me source works the same way.
        LHdDiscSettings().GetTSSplitterInstallerPath(m_tsSplitSource);
    }
    return m_tsSplitSource;
}

LString BurnEstimateRealInfo::GetReadMeSourcePath() {
    if (m_readMeSource.IsEmpty()) {
        LHdDiscSettings().GetReadMe_txtPath(m_readMeSource);
    }
    return m_readMeSource;
}

uint64_t BurnEstimateRealInfo::GetMeasuredFileSize(const LString& path, bool raw) const {
    const uint64_t size = MeasureFile(path);
    // The borrowed logical info is used only here, for its sector size, and only when raw is
    // false.
    return raw ? size : m_logical->RoundUp(size);
}

uint64_t BurnEstimateRealInfo::GetMeasuredFolderSize(const LString& path, int depth, bool raw) const {
    if (path.IsEmpty()) {
        return 0;
    }
    std::error_code error;
    // With an error code, a missing or unreadable folder is reported instead of thrown, and the
    // sub-folder that failed adds 0 to its parent's total.
    std::filesystem::directory_iterator entries(fsPath(path), error);
    if (error) {
        return 0;
    }
    uint64_t total = 0;
    for (const std::filesystem::directory_entry& entry : entries) {
        const LString child(entry.path().u16string());
        if (entry.is_directory(error)) {
            if (depth != 0) {
                // Depth 0 skips sub-folders, and depth 1 counts those directly inside but nothing
                // below them. A negative depth is passed on as -1 and so never runs out.
                total += GetMeasuredFolderSize(child, depth < 0 ? -1 : depth - 1, false);
            }
        } else if (entry.is_regular_file(error)) {
            total += GetMeasuredFileSize(child, raw);
        }
    }
    return total;
}

// Every part is measured with rounding on, so the sum is in whole sectors. From the video folder
// only the project file and the two playlists are counted, not its other contents. The paths are
// resolved on the way, which fills the caches.
uint64_t BurnEstimateRealInfo::GetRealLimitSize(uint32_t discIndex, int depth) {
    uint64_t total = GetMeasuredFileSize(GetAutoRunInfPath(), false) + GetMeasuredFileSize(GetLauncherPath(), false) +
                     GetMeasuredFileSize(GetDiscInfoIniPath(), false) +
                     GetMeasuredFileSize(GetProjectFilePath(), false) + GetMeasuredFileSize(GetIndexHtmPath(), false) +
                     GetMeasuredFolderSize(GetHtmlDataPath(), depth, false) +
                     GetMeasuredFileSize(GetPlayListNlplPath(), false) +
                     GetMeasuredFileSize(GetPlayListWplPath(), false) +
                     GetMeasuredFolderSize(GetVideoTsPath(), depth, false) +
                     GetMeasuredFolderSize(GetAudioTsPath(), depth, false);
    // The splitter folder and the read-me are counted on the first disc only, to match
    // GetTotalLimitSize.
    if (discIndex == 0) {
        total += GetMeasuredFolderSize(GetTsSplitPath(), depth, false) + GetMeasuredFileSize(GetReadMeHtmPath(), false);
    }
    return total;
}

BurnEstimateTimeInfo::BurnEstimateTimeInfo(const BurnWritingTimeEstimate& writingTime, uint32_t discIndex,
                                           const BurnEstimateLogicalInfo& logical, uint64_t copyingSize,
                                           uint64_t convertingEstimateSize) {
    constexpr uint64_t kGiB = 1ull << 30;
    // Multiplying before dividing keeps parts of a GiB: 2 GiB to copy give 400000 ms and 512 MiB
    // to convert give 120000 ms, 520000 ms together. Dividing first would turn the 512 MiB into 0.
    m_conversion = copyingSize * kCopyingMsPerGiB / kGiB + convertingEstimateSize * kConvertingMsPerGiB / kGiB;
    const int32_t thumbnails = logical.GetThumbnailCount();
    // Ten thumbnails give 20000 ms; a negative count is taken as none.
    m_thumbnail = kThumbnailMs * static_cast<uint64_t>(thumbnails > 0 ? thumbnails : 0);
    m_otherFiles = kOtherFilesMs;
    // Calling an empty std::function throws, so without a drive the writing time stays 0 and the
    // total covers the other three parts.
    if (writingTime) {
        // The drive is asked about all bytes of this disc: copied video, converted video and the
        // sector-rounded limits of the other files, with the first disc's extras when the index is
        // 0.
        m_writing = writingTime(copyingSize + logical.GetTotalLimitSize(discIndex, false) + convertingEstimateSize);
    }
}

BurnEstimateTimeInfo::~BurnEstimateTimeInfo() = default;

} // namespace Velmora
