// FileCopier: places the video files of one disc in the image's VideoFiles folder.
#pragma once

#include "CoreKit/LSignalEvent.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class BurnDiscClipInfo;
class BurnDiscClipInfoList;
class BurnEstimateLogicalInfo;
class BurnJob;

// Borrows the job (abort test, STAGE_CONVERT progress, failure). Lives for one disc, on the burn thread;
// the copy's progress is reported from the copying thread, a conversion's from the conversion queue's
// worker, whose reports the copier observes for the conversions it starts.
class FileCopier : public QelObserver {
public:
    explicit FileCopier(BurnJob& job) : m_job(job) {}
    ~FileCopier() override;
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    // Gives every clip of `clips` its video file "HD-<disc>-<nnn>.<ext>" in `folder` (numbers already
    // taken are skipped) and copies a clip that covers its whole source there; any other clip is cut
    // out of its source by the media catalogue's conversion queue (in the source's own format) and the
    // result moved there. True when every clip was placed (an empty list included); false on abort, or
    // after failing the burn with 6 (disk full), 2 (copy failed or incomplete) or the conversion's own
    // error code; false without a code when a clip's unit cannot be duplicated, has no picture item
    // or no converted file (the burn thread then fails with 2).
    bool Copy(const BurnEstimateLogicalInfo& logical, BurnDiscClipInfoList& clips, const LString& folder);

    // Both files exist and have the same size.
    static bool IsSameSize(const LString& first, const LString& second);
    // The sizes of the distinct source files of `clips`, rounded to sectors by `logical` unless raw;
    // a file that cannot be measured counts 0.
    static uint64_t GetDistinctFileSize(const BurnDiscClipInfoList& clips, const BurnEstimateLogicalInfo& logical,
                                        bool raw);

    // `value`: 1/100000 of the current file.
    void Progress(uint32_t value, bool converting);

    // Conversion reports (LConvertCommandResult) of the conversion this copier waits for.
    void update(QelObservable& observable, void* record) override;

private:
    bool convert(BurnDiscClipInfo& clip, const LString& path);

    BurnJob& m_job;
    std::atomic<bool> m_cancel{false};
    uint64_t m_totalCopy = 0;
    uint64_t m_totalConvert = 0;
    uint64_t m_copied = 0;
    uint64_t m_converted = 0;
    uint64_t m_currentCopy = 0;
    uint64_t m_currentConvert = 0;
    int32_t m_lastNotified = -1;
    std::atomic<int32_t> m_convertedId{-1};
    std::atomic<int32_t> m_convertError{0};
    LSignalEvent m_done;
};

} // namespace Velmora
