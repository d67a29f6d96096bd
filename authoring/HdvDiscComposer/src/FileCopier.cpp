// FileCopier: disc names, the block copy with progress and cancel, the size check.
#include "FileCopier.h"

#include "BurnDiscClipInfo.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnEstimateLogicalInfo.h"
#include "BurnJob.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "Utility/LHdDiscSettings.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/ChunkedCopy.h"
#include "os/File.h"

#include <cerrno>
#include <chrono>
#include <cwctype>
#include <set>

namespace Velmora {

namespace {

// Places the clips of one disc as numbered files: a clip covering its whole source is copied in
// blocks, another is cut out by an asynchronous conversion and then moved. Copy sets the byte
// totals and drives the loop; convert sleeps on m_done until update has stored the outcome and
// signalled it. Both ways feed Progress, which turns finished and current bytes into one value
// from 0 to 100000 for the job. The byte counters are plain members shared with the reporting
// threads, so the code depends on having one file in work at a time and on changing them only
// between files.
constexpr int32_t kCopyFailed = 2;
constexpr int32_t kDiskFull = 6;
constexpr uint64_t kConvertWeight = 12000; // conversion bytes count 1.2 times
constexpr uint64_t kWeightBase = 10000;
constexpr unsigned long kConvertWaitStep = 250; // ms between abort checks while a conversion runs

// A folder counts as a failure, and on failure `size` keeps its old value.
bool fileSize(const LString& path, uint64_t& size) {
    Os::FileInfo info;
    if (Os::GetFileInfo(path.Text(), info) != 0 || info.isFolder) {
        return false;
    }
    size = info.sizeBytes;
    return true;
}

// Returns the part after the last dot, with only A to Z lowered. A dot before the last separator
// belongs to a folder name: "a/clip.M2T" gives "m2t", "a.b/clip" gives an empty text.
std::u16string extensionOf(const LString& path) {
    const std::u16string& text = path.Text();
    const size_t slash = text.find_last_of(u"/\\");
    const size_t dot = text.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) {
        return {};
    }
    std::u16string extension = text.substr(dot + 1);
    for (char16_t& unit : extension) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return extension;
}

unsigned elapsedMs(std::chrono::steady_clock::time_point start) {
    return static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

FileCopier::~FileCopier() = default;

// Each final result is stored before the event is set, because convert reads m_convertedId and
// m_convertError as soon as it wakes. Results not listed here are ignored and leave convert
// waiting.
void FileCopier::update(QelObservable&, void* record) {
    const auto* result = static_cast<const LConvertCommandResult*>(record);
    if (result == nullptr) {
        return;
    }
    switch (result->GetResult()) {
    case COMMAND_RESULT_PROGRESS:
        // Per cent becomes 1/100000 of the file: 37 gives 37000, and anything above 100 is held at
        // 100000.
        Progress(std::min<uint32_t>(result->GetProgress(), 100) * 1000, true);
        break;
    case COMMAND_RESULT_COMPLETED:
        m_convertedId = static_cast<int32_t>(result->GetAsestItemInfoID());
        m_done.SetEventActive();
        break;
    case COMMAND_RESULT_ABORTED:
        m_convertedId = -1;
        m_done.SetEventActive();
        break;
    case COMMAND_RESULT_FAILED:
        m_convertError = static_cast<int32_t>(result->GetError());
        m_convertedId = -1;
        m_done.SetEventActive();
        break;
    default:
        break;
    }
}

// Works on a clone of the clip's media unit, whose item carries the span to cut and later lists
// the converted file. The calling thread is blocked until the conversion has ended.
bool FileCopier::convert(BurnDiscClipInfo& clip, const LString& path) {
    ILAssetItemManager* catalogue = GetAssetItemManager();
    std::unique_ptr<ILStructMediaUnit> duplicate(clip.GetMediaUnit()->Clone());
    if (!duplicate) {
        LFILE_LOG(u"FileConverting... failed(duplicate).\n");
        return false;
    }
    const std::shared_ptr<ILAssetItem> item = duplicate->GetMediaItem();
    if (!item) {
        LFILE_LOG(u"FileConverting... failed(no data).\n");
        return false;
    }
    // The duplicate's items were registered for this clip alone; they leave the catalogue with it.
    struct Forget {
        ILAssetItemManager* catalogue;
        std::shared_ptr<ILAssetItem> video;
        std::shared_ptr<ILAssetItem> audio;
        // Runs on every return below. On success that is after the converted file has been moved
        // away, so the items must stay registered until then. A unit without an audio item gives a
        // null pointer, which the loop skips.
        ~Forget() {
            if (catalogue == nullptr) {
                return;
            }
            for (const std::shared_ptr<ILAssetItem>& forgotten : {video, audio}) {
                if (forgotten) {
                    catalogue->RemoveItem(forgotten->GetID());
                }
            }
        }
    } forget{catalogue, item, duplicate->GetAudioItem()};

    const BurnDiscClipInfoManipulator measured(&clip);
    // Both points are read before the clip's own span is rewritten further down, since `measured`
    // looks at that same clip.
    const LVideoTimeSpan span(measured.GetInPosition(), measured.GetOutPosition());
    item->SetSpan(span);
    // The piece is cut out in the source's own format.
    const std::shared_ptr<ILAssetItemInfo> source = item->GetSourceInfo();
    const LMediaFormat* format = source ? source->GetFormat() : nullptr;
    if (format == nullptr) {
        LFILE_LOG(u"FileConverting... failed(no data).\n");
        return false;
    }
    const std::unique_ptr<LMediaFormat> target(format->Clone());
    // The outcome and the event are reset before the request, because reports come from another
    // thread and may arrive at once. A reset after the request could wipe out a finished signal
    // and leave the loop below waiting forever.
    m_convertedId = -1;
    m_convertError = 0;
    m_done.SetEventInActive();
    const auto start = std::chrono::steady_clock::now();
    item->RequestConversion(*target, this);
    // The converted file starts at the clip's in point.
    clip.SetSpan(LVideoTimeSpan(LVideoTime(0), span.GetOutPoint() - span.GetInPoint()));
    // An abort is passed on within about 250 ms but does not end the wait: the loop stays until
    // update has seen a final report, because this object is still the observer of the running
    // conversion.
    while (!m_done.WaitByTimeout(kConvertWaitStep)) {
        if (m_job.IsAbortRequested() && catalogue != nullptr) {
            catalogue->CancelConversions();
        }
    }
    const int32_t id = m_convertedId;
    const bool succeeded = id != -1;
    LFILE_LOG(u"\t####    %7s ConvertAsync called =           %10u ms   ####\n", succeeded ? u"succeed" : u"failed",
              elapsedMs(start));
    // An abort asked while the conversion ran leaves no file, also when the conversion ended before
    // the cancel reached it: the converted file goes with the duplicate's items.
    if (m_job.IsAbortRequested()) {
        return false;
    }
    if (!succeeded) {
        const int32_t error = m_convertError;
        LFILE_LOG(u"HdvDiscComposer::FileCopier:: ConvertAsync error %d", error);
        m_job.Fail(error);
        return false;
    }
    const std::shared_ptr<ILAssetItemInfo> converted = item->FindInfoByID(static_cast<unsigned long>(id));
    if (!converted) {
        LFILE_LOG(u"FileConverting... failed(move).\n");
        return false;
    }
    const LString& file = converted->GetFile().GetPathName();
    // An existing target makes the move fail, so a file that took the name after Copy chose it is
    // not overwritten.
    const int moved = Os::MoveFile(file.Text(), path.Text(), Os::ExistingTarget::Fail);
    if (moved != 0) {
        LFILE_LOG(u"FileConverting... failed(move).\n");
        if (!m_job.IsAbortRequested()) {
            m_job.Fail(moved == ENOSPC ? kDiskFull : kCopyFailed);
        }
        return false;
    }
    return !m_job.IsAbortRequested();
}

bool FileCopier::IsSameSize(const LString& first, const LString& second) {
    uint64_t a = 0;
    uint64_t b = 0;
    return fileSize(first, a) && fileSize(second, b) && a == b;
}

uint64_t FileCopier::GetDistinctFileSize(const BurnDiscClipInfoList& clips, const BurnEstimateLogicalInfo& logical,
                                         bool raw) {
    std::set<std::u16string> paths;
    uint64_t total = 0;
    for (const BurnDiscClipInfo& clip : clips) {
        // The list is const, so the manipulator gets a copy of the clip to work on.
        BurnDiscClipInfo copy(clip);
        const LString path = BurnDiscClipInfoManipulator(&copy).GetSourcePath();
        // Several clips may be cut from one source, which then counts once. The exact path text is
        // compared, so two spellings of one path count twice.
        if (!paths.insert(path.Text()).second) {
            continue;
        }
        uint64_t size = 0;
        if (fileSize(path, size)) {
            // Rounding is done per file and not on the sum, since each file fills up its own last
            // sector.
            total += raw ? size : logical.RoundUp(size);
        }
    }
    return total;
}

// Adds the current file's share to the finished bytes, with conversions weighted. For copies of
// 600 and 400 bytes, the first done and the second at 50000, (600 * 100000 + 400 * 50000) / 1000
// gives 80000.
void FileCopier::Progress(uint32_t value, bool converting) {
    const uint64_t done = m_copied + m_converted * kConvertWeight / kWeightBase;
    const uint64_t current = converting ? m_currentConvert * kConvertWeight / kWeightBase : m_currentCopy;
    const uint64_t total = m_totalCopy + m_totalConvert * kConvertWeight / kWeightBase;
    // A disc of empty files is complete at once.
    uint64_t computed = total != 0 ? (done * kStageComplete + current * value) / total : kStageComplete;
    // The weighted terms are rounded down one by one and can miss the end: two conversions of 3
    // bytes weigh 3 each but 7 together, which gives 85714. The unweighted byte counts are exact,
    // so they decide whether the last file is finished.
    if (value == kStageComplete &&
        m_totalCopy + m_totalConvert == m_currentCopy + m_currentConvert + m_copied + m_converted) {
        computed = kStageComplete;
    }
    if (computed > kStageComplete) {
        computed = kStageComplete;
    }
    const auto reported = static_cast<int32_t>(computed);
    if (reported == m_lastNotified) {
        return;
    }
    // Observers are told after a step of at least 500, half a per cent, or at the end. A step
    // backwards becomes a huge unsigned number and is told at once. m_lastNotified moves only with
    // a notification, so small steps add up: after 1000, 1499 stays quiet and 1500 is told.
    const bool notify = static_cast<uint32_t>(reported - m_lastNotified) > 499 || computed == kStageComplete;
    m_job.UpdateProgress(STAGE_CONVERT, static_cast<uint32_t>(computed), notify);
    if (notify) {
        m_lastNotified = reported;
    }
}

bool FileCopier::Copy(const BurnEstimateLogicalInfo& logical, BurnDiscClipInfoList& clips, const LString& folder) {
    // Measured before the loop, because placing a clip rewrites its span and would change the
    // totals.
    const BurnDiscClipInfoListStatistics statistics(&logical, clips);
    m_totalCopy = statistics.GetCopyingSize();
    m_totalConvert = statistics.GetConvertingEstimateSize();
    m_copied = 0;
    m_converted = 0;
    m_lastNotified = -1;
    // When this setting is false, the clips still get their names and output files, but nothing is
    // copied or converted.
    const bool process = LHdDiscSettings().IsProcPassFileCopierForDebug();
    if (clips.IsEmpty()) {
        return true;
    }
    int counter = 1;
    const int disc = static_cast<int>(clips.GetDiscIndex()) + 1;
    for (BurnDiscClipInfo& clip : clips) {
        if (m_job.IsAbortRequested()) {
            return false;
        }
        BurnDiscClipInfoManipulator measured(&clip);
        const LString source = measured.GetSourcePath();
        const bool whole = measured.IsWholeFile();
        // One of the two current sizes is 0 for each clip, which lets Progress add them in its end
        // test.
        m_currentCopy = whole ? measured.GetFileSize() : 0;
        // The same estimate as the disc's statistics, so the last report of the disc reaches 100000.
        m_currentConvert = whole ? 0 : logical.AddMargin(measured.GetSpanSize(), false);

        LString name;
        LString path;
        const std::u16string extension = extensionOf(source);
        // The counter runs on across clips. If HD-1-001 is taken, the first clip of disc 1 gets
        // HD-1-002 and the next clip starts at 003. The step after the loop is needed even without
        // a collision, because with copying switched off no file marks the name as taken.
        for (;; ++counter) {
            name.Format(u"HD-%d-%03d.%s", disc, counter, extension.c_str());
            path = LString(folder.Text() + u"/" + name.Text());
            if (!Os::PathNameTaken(path.Text())) {
                break;
            }
        }
        ++counter;

        if (process && !whole) {
            if (!convert(clip, path)) {
                return false;
            }
            // Added only once the file is done; until then Progress counts it through
            // m_currentConvert, and adding it earlier would count it twice.
            m_converted += m_currentConvert;
        } else if (process) {
            // A whole copy keeps the source's time positions, unlike a converted piece, which
            // starts at 0.
            clip.SetSpan(LVideoTimeSpan(measured.GetInPosition(), measured.GetOutPosition()));
            const auto start = std::chrono::steady_clock::now();
            const uint64_t size = m_currentCopy;
            const int error = Os::CopyFileInBlocks(
                source.Text(), path.Text(),
                [this, size](uint64_t copied, uint64_t) {
                    if (m_job.IsAbortRequested()) {
                        m_cancel = true;
                        return false;
                    }
                    // An empty file has no ratio and is reported as complete, which also avoids a
                    // division by zero. Otherwise 50 of 200 bytes gives 25000.
                    Progress(size == 0 ? kStageComplete : static_cast<uint32_t>(copied * kStageComplete / size),
                             false);
                    return true;
                },
                &m_cancel);
            if (error != 0) {
                LFILE_LOG(u"\t####      Error CopyFileEx called =           %10u ms   ####\n", elapsedMs(start));
                // The abort is tested before the error code, so a copy stopped by the user is not
                // recorded as a failed burn.
                if (m_cancel || m_job.IsAbortRequested()) {
                    return false;
                }
                m_job.Fail(error == ENOSPC ? kDiskFull : kCopyFailed);
                return false;
            }
            // The copy can end without an error although a cancel was noted. The size check is
            // skipped then, and the job's abort test at the next clip or at the end returns false.
            if (m_cancel) {
                LFILE_LOG(u"\t####      Aborted CopyFileEx called =           %10u ms   ####\n", elapsedMs(start));
            } else if (!IsSameSize(source, path)) {
                LFILE_LOG(u"\t####      Error CopyFileEx called =           %10u ms   ####\n", elapsedMs(start));
                m_job.Fail(kCopyFailed);
                return false;
            } else {
                LFILE_LOG(u"\t####      succeed CopyFileEx called =           %10u ms   ####\n", elapsedMs(start));
            }
            m_copied += m_currentCopy;
        }
        clip.SetOutputFile(LFile(path, 0));
    }
    return !m_job.IsAbortRequested();
}

} // namespace Velmora
