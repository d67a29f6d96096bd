// FileCopier: places the video files of one disc in the image's VideoFiles folder.
#pragma once

#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class BurnDiscClipInfoList;
class BurnEstimateLogicalInfo;
class BurnJob;

// Borrows the job (abort test, STAGE_CONVERT progress, failure). Lives for one disc, on the burn thread;
// the copy's progress is reported from the copying thread.
class FileCopier {
public:
    explicit FileCopier(BurnJob& job) : m_job(job) {}
    virtual ~FileCopier();
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    // Gives every clip of `clips` its video file "HD-<disc>-<nnn>.<ext>" in `folder` (numbers already
    // taken are skipped) and copies a clip that covers its whole source there. True when every clip
    // was placed (an empty list included); false on abort, or after failing the burn with 6 (disk
    // full) or 2 (copy failed or incomplete, or a clip that would need converting).
    bool Copy(const BurnEstimateLogicalInfo& logical, BurnDiscClipInfoList& clips, const LString& folder);

    // Both files exist and have the same size.
    static bool IsSameSize(const LString& first, const LString& second);
    // The sizes of the distinct source files of `clips`, rounded to sectors by `logical` unless raw;
    // a file that cannot be measured counts 0.
    static uint64_t GetDistinctFileSize(const BurnDiscClipInfoList& clips, const BurnEstimateLogicalInfo& logical,
                                        bool raw);

    // `value`: 1/100000 of the current file.
    void Progress(uint32_t value, bool converting);

private:
    BurnJob& m_job;
    std::atomic<bool> m_cancel{false};
    uint64_t m_totalCopy = 0;
    uint64_t m_totalConvert = 0;
    uint64_t m_copied = 0;
    uint64_t m_converted = 0;
    uint64_t m_currentCopy = 0;
    uint64_t m_currentConvert = 0;
    int32_t m_lastNotified = -1;
};

} // namespace Velmora
