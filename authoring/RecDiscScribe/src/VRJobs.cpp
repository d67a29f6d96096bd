// The DVD-VR background jobs.
#include "VRJobs.h"

#include "VRClock.h"
#include "VRPrepare.h"
#include "VRWritingDiscInfo.h"
#include "VRWritingProgressNotifier.h"

#include "AsRecBridge/ILAsVRManager.h"
#include "COM/ComBase.h"
#include "CoreKit/LFileReader.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "RecDiscScribe/ILDashVRInfo.h"
#include "Utility/LAspectRatio.h"
#include "Utility/LMpegParser.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"
#include "os/File.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

using Velmora::LDateTime;
using Velmora::LFILE_LOG;
using Velmora::LString;
using Velmora::LVideoTime;

namespace {

// Programs one disc may hold, counted over those already on it plus the planned files. The
// millisecond values below are spans on the VRClock clock. The ones passed to VRClock::WaitFor
// together with the abort event end early when the job is aborted.
constexpr int kMaxPrograms = 99;
constexpr unsigned kMaxEntryPointIndex = 999;
constexpr uint32_t kNextFileWaitMs = 1000;
constexpr uint32_t kCompleteWaitMs = 5000;
constexpr uint32_t kGrowWaitMs = 1000;
constexpr uint32_t kFailedFileWaitMs = 500;
constexpr uint32_t kFirstFileWaitMs = 2000;
constexpr uint32_t kAfterStreamPauseMs = 30000;
constexpr uint32_t kFinishDurationMs = 15000;

// Compares the name in upper case, so "cp932" and "Shift_JIS" both match. The lambda takes an
// unsigned char because std::toupper is undefined for negative char values.
bool AnsiCodePageIs932() {
    std::string name = Velmora::Os::AnsiCodePage();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "CP932" || name == "MS932" || name == "WINDOWS-31J" || name == "SHIFT_JIS" ||
           name == "SHIFT-JIS" || name == "SJIS";
}

// The size of a file that may not exist yet; a missing file counts 0 and is not made.
int64_t FileSizeOf(const LString& path) {
    Velmora::Os::FileInfo info;
    if (Velmora::Os::GetFileInfo(path.Text(), info) != 0 || info.isFolder) {
        // A folder counts 0 too, so the file loop treats it like a file that has not started to
        // grow.
        return 0;
    }
    return static_cast<int64_t>(info.sizeBytes);
}

// The video system and aspect of a movie file from its first sequence header (NTSC, 4:3 by default).
struct FileProbe {
    bool ntsc = true;
    bool wide = false;
};

// Writes to `probe` only on success. After a failure the caller still holds the values it passed
// in, which initializeProject relies on for its defaults.
bool ProbeFile(const LString& path, FileProbe& probe) {
    Velmora::LResolutionSet resolution = Velmora::LResolutionSet::MPEG2_NTSC_FULL_NORMAL;
    if (!Velmora::LMpegParser::GetInfo(resolution, path, true)) {
        return false;
    }
    probe.wide = resolution.GetAspectRatio() == Velmora::LAspectRatio::Wide;
    // Every system other than PAL counts as NTSC.
    probe.ntsc = resolution.GetVideoSystem() != Velmora::VS_PAL;
    return true;
}

// Atomic because the setter and the job threads may touch it from different threads. A job reads
// it once, when it sets up its engine.
std::atomic<VRManagerFactory> g_managerFactory{nullptr};

} // namespace

void SetVRManagerFactory(VRManagerFactory factory) { g_managerFactory.store(factory); }

int CharacterSetForSelector(int selector) {
    switch (selector) {
    case 0:
        return AnsiCodePageIs932() ? 18 : 17;
    case 17:
        return 17;
    case 18:
        return 18;
    case 19:
    case 20:
        return 19;
    default:
        return 0;
    }
}

// A TV system that could not be read stays -1 at the callers and so gives 0 here.
int VideoSystemForTVSystem(int tvSystem) {
    if (tvSystem == 0) {
        return 1;
    }
    return tvSystem == 1 ? 2 : 0;
}

// ---- VRWriterBase ----

VRWriterBase::VRWriterBase(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan, const char* name)
    : QelThread(name), m_notifier(notifier), m_plan(plan) {}

VRWriterBase::~VRWriterBase() = default;

// The order matters: the engine is released before the result is reported, so a receiver of the
// final notification finds the device no longer held by this job, and COM stays initialised until
// both are done. A code of 0 leads to notifyComplete, any other to NotifyError if there is a
// notifier.
void VRWriterBase::run() {
    const bool com = Velmora::SUCCEEDED(Velmora::CoInitializeEx(nullptr, Velmora::COINIT_MULTITHREADED));
    setPriority(1);
    int32_t code = initializeEngine();
    if (code == 0) {
        code = executeVrProc();
    }
    releaseEngine();
    if (code != 0) {
        if (m_notifier != nullptr) {
            m_notifier->NotifyError(code);
        }
    } else {
        notifyComplete();
    }
    // CoUninitialize has to balance only a successful CoInitializeEx, which includes the case
    // where COM was already initialised on the thread.
    if (com) {
        Velmora::CoUninitialize();
    }
}

// A failure part of the way leaves m_manager set. run() calls releaseEngine whatever the result,
// so no branch here cleans up.
int32_t VRWriterBase::initializeEngine() {
    const VRManagerFactory factory = g_managerFactory.load();
    m_manager = factory != nullptr ? factory() : CreateAsVRManager();
    if (m_manager == nullptr || !m_manager->Initialize()) {
        LFILE_LOG(u"VRWriter::run() initialize failed.\n");
        return VR_ERROR_INITIALIZE;
    }
    if (!m_manager->UpdateDevice()) {
        LFILE_LOG(u"VRWriter::run() couldn't update device info.\n");
        return VR_ERROR_UPDATE_DEVICE;
    }
    if (m_manager->GetDeviceCount() == 0) {
        LFILE_LOG(u"VRWriter::run() device not found.\n");
        return VR_ERROR_NO_DEVICE;
    }
    if (!m_manager->SelectDevice(static_cast<int32_t>(Velmora::LWritingSetting::GetDriveIndex()))) {
        LFILE_LOG(u"VRWriter::run() couldn't select device.\n");
        return VR_ERROR_SELECT_DEVICE;
    }
    return 0;
}

// Clearing the pointer makes a second call do nothing. That is needed because writeDisc releases
// the engine itself on some paths and run() calls this again afterwards.
void VRWriterBase::releaseEngine() {
    if (m_manager != nullptr) {
        m_manager->Uninitialize();
        m_manager->Release();
        m_manager = nullptr;
    }
}

// Needs an open project on the engine, as both callers have. Only a null controller fails the
// call. An error on a single value is logged and the entry is added with what the variable then
// holds, so the plan's list keeps one entry per program and its indices match the disc.
int32_t VRWriterBase::readDiscInfo() {
    ILAsVRMetaDataController* meta = m_manager->GetMetaDataController();
    if (meta->IsNull()) {
        LFILE_LOG(u"VRWriter::setMetaData MetaDataController is NULL AddingMode \n");
        return VR_ERROR_NULL_CONTROLLER;
    }
    ILAsVRMediaInfoForAppend* media = m_manager->GetMediaInfoForAppend();
    if (media->IsNull()) {
        LFILE_LOG(u"VRWriter::setMetaData MediaController is NULL AddingMode \n");
        return VR_ERROR_NULL_CONTROLLER;
    }
    // Cleared first, since the loop below appends and a second reading would otherwise double the
    // list.
    m_plan.clearProgramInfo();
    const int count = media->GetProgramCount();
    m_plan.setDiscProgramCount(count);
    uint64_t freeBytes = 0;
    if (LAsVRError e = media->GetDiskFreeSpace(freeBytes); e.IsError()) {
        LFILE_LOG(u"VRWriter::run() GetDiscFreeSpace error %s \n", e.GetErrorString());
    }
    m_plan.setFreeSpace(freeBytes);
    for (int i = 0; i < count; ++i) {
        LString title;
        if (LAsVRError e = meta->GetProgramName(i, title); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetProgramName error %s \n", e.GetErrorString());
        }
        LString station;
        if (LAsVRError e = meta->GetProgramStationName(i, station); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetProgramStationName error %s \n", e.GetErrorString());
        }
        LDateTime date;
        if (LAsVRError e = meta->GetProgramTime(i, date); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetProgramTime error %s \n", e.GetErrorString());
        }
        int64_t duration = 0;
        if (LAsVRError e = meta->GetProgramDuration(i, duration); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetProgramDuration error %s \n", e.GetErrorString());
        }
        m_plan.addProgramInfo(Velmora::LDvdProgramInfo(title, date, station, duration));
    }
    return 0;
}

// ---- VRWriter ----

VRWriter::VRWriter(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan)
    : VRWriterBase(notifier, plan, "VRWriter") {
    // The event is not made inactive again by a run, so a writer that was aborted stays aborted.
    m_abortEvent.SetEventInActive();
}

// Joins the writer thread first, because that thread starts and replaces m_progressThread itself.
// The join also has to happen here and not in a base destructor: run() calls virtual methods and
// uses members of this class.
VRWriter::~VRWriter() {
    join(-1);
    stopProgressThread();
}

// Only sets the event and returns at once. The writer notices it at its next check or in the
// middle of a WaitFor, then closes the disc on its own thread.
void VRWriter::abort() { m_abortEvent.SetEventActive(); }

// executeVrProc holds this object's monitor for its whole length, so entering the monitor here
// blocks until the writing is over. Engine set-up and the final notification of run() lie outside
// it.
void VRWriter::waitForWriting() const { QelMonitor monitor(this); }

// An abort also makes executeVrProc return 0, so the event decides here which of the two results
// is reported.
void VRWriter::notifyComplete() {
    if (m_abortEvent.IsActive()) {
        LFILE_LOG(u"VRWriter Aborted.\n");
        m_notifier->NotifyAborted();
    } else {
        LFILE_LOG(u"VRWriter BurnComplate \n");
        m_notifier->NotifyCompleted();
    }
}

// The old thread must be gone before the new one starts, because both would share the same stop
// and ended events. m_totalTime is handed over by value, so it has to be computed before this
// call.
void VRWriter::startProgressThread(unsigned start, unsigned span, uint32_t durationMs, bool direct) {
    stopProgressThread();
    if (direct) {
        m_progressThread = std::make_unique<VRBurnNotifyThreadForDirectRecording>(
            m_notifier, m_progressThreadEnded, m_progressThreadStop, start, span, durationMs, m_totalTime);
    } else {
        m_progressThread = std::make_unique<VRBurnNotifyThread>(m_notifier, m_progressThreadEnded,
                                                                m_progressThreadStop, start, span, durationMs,
                                                                m_totalTime);
    }
    m_progressThread->start();
}

void VRWriter::stopProgressThread() {
    // Signalled before the reset, since the join in the thread's destructor would otherwise last
    // for the rest of the planned duration.
    m_progressThreadStop.SetEventActive();
    if (m_progressThread) {
        m_progressThread.reset(); // joins, then sets the ended event
    }
    m_progressThreadEnded.Wait();
}

int32_t VRWriter::executeVrProc() {
    // Held until the return, which is what waitForWriting waits on.
    QelMonitor monitor(this);
    m_plan.resetCursor();
    m_dataWritten = false;
    m_lastFileEnded = false;
    m_recordedFiles.clear();
    ILAsVRBurnController* burn = m_manager->GetBurnController();
    if (burn->IsNull()) {
        return VR_ERROR_NULL_CONTROLLER;
    }
    const int32_t code = writeDisc(burn);
    // Some error returns of writeDisc leave the initialising progress running. Stopping it here
    // covers them all before run() releases the engine and reports.
    stopProgressThread();
    return code;
}

// Runs the whole disc: open the project, check an existing disc, write the files as they arrive,
// set the metadata, close. The metadata has to go in before CloseDisc, and the programs must exist
// before they can be named.
int32_t VRWriter::writeDisc(ILAsVRBurnController* burn) {
    // Direct recording skips this, because its shares are planned later, in writeStream, once the
    // current file is complete.
    if (!m_directRecording) {
        setProgressParam();
        startProgressThread(0, m_initializeShare, m_plan.getInitializeTime() * 1000, false);
        // Set to the end of the span at once, while the thread still moves towards it. Later
        // reports then continue from there.
        m_progress = m_initializeShare;
    }
    if (!initializeProject(burn)) {
        stopProgressThread();
        return VR_ERROR_INITIALIZE_PROJECT;
    }
    m_discProgramCount = 0;
    if (m_plan.isAddingMode()) {
        ILAsVRMetaDataController* meta = m_manager->GetMetaDataController();
        ILAsVRMediaInfoForAppend* media = m_manager->GetMediaInfoForAppend();
        if (meta->IsNull() || media->IsNull()) {
            LFILE_LOG(meta->IsNull() ? u"VRWriter::setMetaData MetaDataController is NULL AddingMode \n"
                                     : u"VRWriter::setMetaData MediaController is NULL AddingMode \n");
            burn->CloseDisc(1);
            return VR_ERROR_NULL_CONTROLLER;
        }
        int tv = -1;
        if (LAsVRError e = burn->GetTVSystem(tv); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetTVSystem error %s \n", e.GetErrorString());
            burn->CloseDisc(1);
            return VR_ERROR_GET_TV_SYSTEM;
        }
        const bool ntsc = LVideoTime::GetVideoSystem() == Velmora::VS_NTSC;
        // Only the two clear contradictions are refused. Any other TV system value passes.
        if ((ntsc && tv == 1) || (!ntsc && tv == 0)) {
            LFILE_LOG(u"VRWriter::run() ERROR_AUTHOR_SCRIPT_DASH_VR_MISMATCHVIDEOSYSTEM \n");
            burn->CloseDisc(1);
            return VR_ERROR_TV_SYSTEM_MISMATCH;
        }
        m_discProgramCount = media->GetProgramCount();
        // Checked before the first file is written. With 94 programs on the disc, 5 files make 99
        // and pass, while 6 files make 100 and are refused.
        if (m_discProgramCount + m_plan.getFileCount() > kMaxPrograms) {
            LFILE_LOG(u"VRWriter::run OVER_PROGRAMCOUNT ERROR\n");
            burn->CloseDisc(1);
            return VR_ERROR_PROGRAM_COUNT;
        }
    }
    // The steps timed by the thread end here. It must be stopped before NotifyInitializeCompleted,
    // or a late initialising percentage could follow that message.
    stopProgressThread();
    if (m_abortEvent.IsActive()) {
        LFILE_LOG(u"VRWrite Abort \n");
        burn->CloseDisc(2);
        releaseEngine();
        m_notifier->NotifyAborted();
        return 0;
    }
    m_notifier->NotifyInitializeCompleted();
    LFILE_LOG(u"VRWriter::executeVrProc() InitializeCompleted.\n");
    m_fileError = 0;

    // Takes the files in plan order and polls for more while the input is still open, so files may
    // be added during the burn. The waits inside only leave their own inner loop on an abort. The
    // check at the top of this loop then ends it.
    for (;;) {
        if (m_abortEvent.IsActive()) {
            break;
        }
        LString path;
        if (!m_plan.nextFile(path)) {
            if (m_plan.isInputFinished()) {
                break;
            }
            VRClock::WaitFor(m_abortEvent, kNextFileWaitMs);
            continue;
        }
        if (m_plan.isWaitForCompleteFiles()) {
            while (!m_plan.isCurrentComplete()) {
                if (VRClock::WaitFor(m_abortEvent, kCompleteWaitMs)) {
                    break;
                }
            }
        }
        int64_t size = FileSizeOf(path);
        // A file of exactly 2097152 bytes still waits, one of 2097153 goes on. A file that is
        // small but complete will not grow, so it is skipped and not waited for.
        while (size <= MIN_FILE_SIZE) {
            if (m_plan.isCurrentComplete()) {
                m_plan.skipCurrent();
                LFILE_LOG(u"VRWriter::executeVrProc() %s(size = %d) Skipped\n", path, size);
                break;
            }
            if (VRClock::WaitFor(m_abortEvent, kGrowWaitMs)) {
                break;
            }
            size = FileSizeOf(path);
        }
        if (m_plan.isCurrentSkipped() || m_abortEvent.IsActive()) {
            continue;
        }
        if (writeFile(path, burn)) {
            // Remembers the cursor and not a count, so setMetaData can match names to programs
            // even when files in between were skipped or failed.
            m_recordedFiles.push_back(m_plan.getCursor());
        } else {
            if (m_plan.isInputFinished()) {
                break;
            }
            VRClock::WaitFor(m_abortEvent, kFailedFileWaitMs);
        }
    }

    // Without any data there is nothing to finish, so the disc is closed without metadata or
    // closing progress. A recorded file error takes precedence over reporting an abort.
    if (!m_dataWritten) {
        LFILE_LOG(u"VRWrite Abort \n");
        burn->CloseDisc(2);
        releaseEngine();
        if (m_fileError != 0) {
            return m_fileError;
        }
        m_notifier->NotifyAborted();
        return 0;
    }
    // m_lastFileEnded is set when a stream reaches the end of its file, and cleared when the
    // medium is full or a write fails. Without it the disc is closed with no metadata from the
    // plan.
    if (m_lastFileEnded && !setMetaData()) {
        return VR_ERROR_METADATA;
    }
    // Fills the bar up to 98 while CloseDisc blocks: from 90 the span is 8, from 98 or more it is
    // 0. The last two points are reported by hand around the engine's release.
    startProgressThread(m_progress, m_progress < 98 ? 98 - m_progress : 0, m_plan.getCloseTime() * 1000,
                        m_directRecording);
    if (LAsVRError e = burn->CloseDisc(1); e.IsError()) {
        // Stopped before returning, so no progress report follows the error.
        stopProgressThread();
        LFILE_LOG(u"VRWriter::run() FinishRecording error %s \n", e.GetErrorString());
        return VR_ERROR_CLOSE_DISC;
    }
    stopProgressThread();
    reportProgress(98);
    releaseEngine();
    reportProgress(100);
    return 0;
}

// Waits for a first file because the project needs a TV system before anything is written. A file
// that cannot be probed, an abort or an input that ends empty leaves the NTSC default of
// FileProbe.
bool VRWriter::initializeProject(ILAsVRBurnController* burn) {
    FileProbe probe;
    while (!m_abortEvent.IsActive()) {
        // Read before looking for the file, so a file added just before the input ended is found.
        const bool inputFinished = m_plan.isInputFinished();
        LString path;
        if (m_plan.nextFile(path)) {
            ProbeFile(path, probe);
            break;
        }
        // Input that ended without any file brings none: the project starts with the defaults and
        // the file loop finds nothing to write.
        if (inputFinished) {
            break;
        }
        if (VRClock::WaitFor(m_abortEvent, kFirstFileWaitMs)) {
            break;
        }
    }
    // Looking for the first file moved the cursor. Without the reset the file loop would start at
    // the second file.
    m_plan.resetCursor();
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(probe.ntsc);
    m_plan.setTVSystem(probe.ntsc ? 0 : 1);
    // The second argument is true for a new disc and false when adding. The deleter and the disc
    // reader pass false as well, as they work on what the disc already holds.
    return !burn->InitializeVRProject(probe.ntsc ? 0 : 1, !m_plan.isAddingMode()).IsError();
}

// Makes one program from one file in the fixed order prepare, start, stream, stop, finish. False
// means the file did not become a program. A file that cannot be opened or probed leaves
// m_fileError as it was, while the other failures record a code that writeDisc returns if no data
// reached the disc.
bool VRWriter::writeFile(const LString& path, ILAsVRBurnController* burn) {
    Velmora::LFileReader reader;
    if (!reader.ShareOpen(path.GetString())) {
        return false;
    }
    FileProbe probe;
    if (!ProbeFile(path, probe)) {
        reader.Close();
        return false;
    }
    const int tv = m_plan.getTVSystem();
    // -1 stands for not yet known, in which case this file sets the system. Otherwise the file
    // must match, since one disc carries one TV system.
    if (tv == -1) {
        m_plan.setTVSystem(probe.ntsc ? 0 : 1);
    } else if ((probe.ntsc && tv == 1) || (!probe.ntsc && tv == 0)) {
        m_fileError = VR_ERROR_TV_SYSTEM_MISMATCH;
        return false;
    }
    if (!prepare(path, !probe.wide, burn)) {
        m_fileError = VR_ERROR_PREPARE;
        return false;
    }
    if (burn->StartRecording().IsError()) {
        m_fileError = VR_ERROR_START_RECORDING;
        return false;
    }
    if (!writeStream(reader, burn)) {
        m_fileError = VR_ERROR_WRITE;
    }
    reader.Close();
    // Pauses between the last write and StopRecording. An abort cuts the pause short, but the
    // recording is still stopped and finished.
    VRClock::WaitFor(m_abortEvent, kAfterStreamPauseMs);
    if (LAsVRError e = burn->StopRecording(); e.IsError()) {
        m_fileError = VR_ERROR_STOP_RECORDING;
        LFILE_LOG(u"VRWriter::run() StopRecording %s \n", e.GetErrorString());
        return false;
    }
    // FinishRecording gives no progress while it blocks, so the thread covers its share. With
    // m_progress at 40 and a finish share of 5, it moves from 40 to 45 in 15 seconds and
    // m_progress is already 45 for the next file.
    startProgressThread(m_progress, m_finishShare, kFinishDurationMs, m_directRecording);
    m_progress += m_finishShare;
    if (burn->FinishRecording().IsError()) {
        m_fileError = VR_ERROR_FINISH_RECORDING;
        stopProgressThread();
        return false;
    }
    stopProgressThread();
    return true;
}

// Gathers the facts for the file at the plan's cursor, so it must run before the cursor moves on.
bool VRWriter::prepare(const LString& path, bool is43, ILAsVRBurnController* burn) {
    VRPrepareFacts facts;
    facts.allFilesComplete = m_plan.isAllComplete();
    facts.bilingual = m_plan.isCurrentBilingual();
    facts.ntsc = LVideoTime::GetVideoSystem() != Velmora::VS_PAL;
    facts.is43 = is43;
    facts.bitRate = m_plan.getBitRate();
    LAsVRBurnPrepareParam param;
    FillPrepareParam(param, path, facts);
    return !burn->Prepare(param).IsError();
}

// Copies the file to the engine while it may still be growing. Returns false only for a write
// error. The end of the file, a full medium and an abort all return true, and the flags
// m_lastFileEnded and m_dataWritten tell them apart for writeDisc.
bool VRWriter::writeStream(Velmora::LFileReader& reader, ILAsVRBurnController* burn) {
    std::vector<uint8_t> buffer(BUFFER_SIZE);
    uint32_t wait = 0;
    bool completeBefore = false;
    bool directPlanned = false;
    uint64_t base = 0;
    for (;;) {
        // With a wait of 0 this only polls the abort event, so a full-speed copy can still be
        // stopped between two blocks.
        if (VRClock::WaitFor(m_abortEvent, wait)) {
            break;
        }
        const uint32_t count = static_cast<uint32_t>(reader.Read(buffer.data(), BUFFER_SIZE));
        bool last = false;
        if (count > 0) {
            const LAsVRError error = burn->Write(buffer.data(), count);
            if (error.IsError() && !error.IsMediaFull()) {
                // Clearing the flag sends writeDisc to its no-data branch, even after earlier
                // blocks went through, unless a later write succeeds.
                m_dataWritten = false;
                m_lastFileEnded = false;
                return false;
            }
            // A full medium ends this stream but is no error. The rejected block is not counted as
            // written.
            if (error.IsMediaFull()) {
                if (m_directRecording) {
                    m_notifier->NotifyMediaFull();
                }
                m_lastFileEnded = false;
                last = true;
            } else {
                m_bytesWritten += count;
                m_dataWritten = true;
            }
        }
        // The emptier the read, the longer the wait, so that a growing file can fill up. A full
        // block of 1000000 bytes gives 0 ms, half a block 2500 ms and an empty read 5000 ms.
        wait = (BUFFER_SIZE - count) / 200;

        if (!m_directRecording) {
            const unsigned percentage = normalPercentage();
            // Reports only a rise, so the bar does not move back and the same value is not sent
            // twice.
            if (percentage > m_progress) {
                m_progress = percentage;
                reportProgress(percentage);
            }
        } else if (!m_plan.isCurrentComplete()) {
            m_notifier->NotifyWrittenSize(m_bytesWritten);
        } else {
            // Done once per stream, on the first pass that finds the file complete. `base` stays
            // fixed from then on and marks where the percentage scale begins.
            if (!directPlanned) {
                base = m_bytesWritten;
                planDirectProgress(base);
                directPlanned = true;
            }
            const unsigned percentage = directPercentage(base);
            if (percentage > m_progress) {
                m_progress = percentage;
                reportProgress(percentage);
            }
        }

        // One empty read is not enough, as the source may have added its last bytes just after it
        // and then been marked complete. The file ends only with an empty read in a pass that
        // began with completeness already seen.
        if (completeBefore && count == 0) {
            m_lastFileEnded = true;
            last = true;
        }
        if (m_plan.isCurrentComplete()) {
            completeBefore = true;
        }
        if (last) {
            break;
        }
    }
    return true;
}

// Must run before the disc is closed and after the last file. Any failure other than an entry
// point's stops it and makes writeDisc return VR_ERROR_METADATA.
bool VRWriter::setMetaData() {
    if (m_manager == nullptr) {
        LFILE_LOG(u"VRWriter::setMetaData AsVRManager is NULL\n");
        return false;
    }
    ILAsVRMetaDataController* meta = m_manager->GetMetaDataController();
    if (meta->IsNull()) {
        LFILE_LOG(u"VRWriter::setMetaData MetaDataController is NULL\n");
        return false;
    }
    m_plan.resetCursor();
    if (meta->SetCharSet(CharacterSetForSelector(m_plan.getCharacterSetSelector())).IsError()) {
        return false;
    }
    const bool adding = m_plan.isAddingMode();
    // Program indices start at 0, so on a disc that held 4 programs the first new one has index 4.
    int program = adding ? m_discProgramCount : 0;
    // Checked again because files may have joined the plan since writeDisc made the same check.
    if (adding && program + m_plan.getFileCount() > kMaxPrograms) {
        LFILE_LOG(u"VRWriter::setMetaData OVER_PROGRAMCOUNT ERROR\n");
        return false;
    }
    LString discName1;
    LString discName2;
    m_plan.getDiscNames(discName1, discName2);
    if (meta->SetDiscName(discName1, discName2).IsError()) {
        return false;
    }
    LString path;
    while (m_plan.nextFile(path)) {
        // The program data goes to the programs that were made, in their order on the disc.
        if (m_plan.isCurrentSkipped() || std::find(m_recordedFiles.begin(), m_recordedFiles.end(),
                                                   m_plan.getCursor()) == m_recordedFiles.end()) {
            continue;
        }
        LString name1;
        LString name2;
        m_plan.getCurrentProgramNames(name1, name2);
        if (meta->SetProgramName(program, name1, name2).IsError()) {
            return false;
        }
        LDateTime date;
        // A file without a recording date keeps whatever time the engine gave the program, and an
        // empty station name is likewise not set.
        if (m_plan.getCurrentRecordingDate(date) && meta->SetProgramTime(program, date).IsError()) {
            return false;
        }
        LString station;
        m_plan.getCurrentStationName(station);
        if (!station.IsEmpty() && meta->SetProgramStationName(program, station).IsError()) {
            return false;
        }
        LVideoTime frame;
        m_plan.getCurrentPictureFrame(frame);
        if (meta->SetProgramPictureFrame(program, frame.GetFrameIndex()).IsError()) {
            return false;
        }
        setEntryPoint(meta, program);
        // Advances only for files that became programs. If files 0 and 2 were recorded and 1 was
        // skipped on a new disc, they get the indices 0 and 1.
        ++program;
    }
    return true;
}

// Returns nothing, so a rejected entry point costs only the rest of this program's points and the
// metadata goes on.
void VRWriter::setEntryPoint(ILAsVRMetaDataController* meta, int program) {
    const unsigned count = m_plan.getCurrentEntryPointCount();
    LFILE_LOG(u"VRWriter::setMetaData EntryPointCount %d + Zero programIndex = %d \n", count, program);
    for (unsigned i = 0; i < count; ++i) {
        // Indices 0 to 999 are added, so with 1200 points the loop stops at index 1000.
        if (i > kMaxEntryPointIndex) {
            LFILE_LOG(u"VRWriter::setEntryPoint EntryPoin over999 \n");
            return;
        }
        LVideoTime point;
        m_plan.getCurrentEntryPoint(i, point);
        if (meta->AddEntryPoint(program, point.GetFrameIndex()).IsError()) {
            LFILE_LOG(u"VRWriter::AddEntryPoint() Error \n");
            return;
        }
    }
}

// ---- progress ----

namespace {
// Percentage of the total, cut to a whole number: 50 of 700 seconds gives 7. The cut means that
// shares may add up to less than 100. A total of 0 gives 0 and avoids the division.
unsigned Share(double part, unsigned total) {
    return total == 0 ? 0u : static_cast<unsigned>(part / static_cast<double>(total) * 100.0);
}
} // namespace

void VRWriter::logShares() const {
    LFILE_LOG(u"VRWriter::setProgressParam  [ InitializeRate : %d ] [ WriteTimeRate : %d ] [ FinishRate : %d ] "
              u"[ CloseRate : %d ] \n",
              m_initializeShare, m_writeShare, m_finishShare, m_closeShare);
}

// The speed counts units of 1024 bytes per second and must not be 0. For example, 1048576000 bytes
// at 2048 take 500 seconds, which is a write share of 80 in a total of 625. The cast keeps the
// product in 64 bits.
void VRWriter::setProgressParam() {
    m_totalTime = m_plan.getEstimatedTime();
    const uint64_t writeSeconds =
        m_plan.getTotalSize() / (static_cast<uint64_t>(m_plan.getEffectiveSpeed()) * 1024u);
    m_initializeShare = Share(m_plan.getInitializeTime(), m_totalTime);
    m_writeShare = Share(static_cast<double>(writeSeconds), m_totalTime);
    m_finishShare = Share(m_plan.getFinishTime(), m_totalTime);
    m_closeShare = Share(m_plan.getCloseTime(), m_totalTime);
    logShares();
}

// Plans only what is left from `base` on. With 141824000 bytes left the writing takes 100 seconds;
// 15 for finishing and 85 for closing make a total of 200 and a write share of 50.
void VRWriter::planDirectProgress(uint64_t base) {
    const uint64_t total = m_plan.getTotalSize();
    const unsigned remaining = total > base ? static_cast<unsigned>((total - base) / DIRECT_BYTES_PER_SECOND) : 0u;
    m_totalTime = m_plan.getFinishTime() + m_plan.getCloseTime() + remaining;
    m_initializeShare = 0;
    m_writeShare = Share(remaining, m_totalTime);
    m_finishShare = Share(m_plan.getFinishTime(), m_totalTime);
    m_closeShare = Share(m_plan.getCloseTime(), m_totalTime);
    // The rest is measured on a scale of its own, from 0.
    m_progress = 0;
    logShares();
}

// Adds the shares of the steps already behind: initialising, the written part, and one finish
// share per file before the current one. With shares of 5, 70 and 2, half the bytes written and
// the cursor at 1, this gives 5 + 35 + 2 = 42.
unsigned VRWriter::normalPercentage() {
    const uint64_t total = m_plan.getTotalSize();
    if (total == 0) {
        return m_initializeShare;
    }
    const double written = std::min(1.0, static_cast<double>(m_bytesWritten) / static_cast<double>(total));
    const unsigned cursor = static_cast<unsigned>(std::max(m_plan.getCursor(), 0));
    return std::min(100u, m_initializeShare + static_cast<unsigned>(written * m_writeShare) + cursor * m_finishShare);
}

unsigned VRWriter::directPercentage(uint64_t base) {
    const uint64_t total = m_plan.getTotalSize();
    double written = 1.0;
    // Guards the unsigned subtraction and the division. When nothing is left beyond `base`, the
    // writing counts as complete.
    if (total > base) {
        written = std::min(1.0, static_cast<double>(m_bytesWritten - base) / static_cast<double>(total - base));
    }
    return std::min(100u, static_cast<unsigned>(written * m_writeShare));
}

void VRWriter::reportProgress(unsigned percentage) {
    const unsigned p = std::min(percentage, 100u);
    // The elapsed part is cut to whole seconds, so the remaining time is never too short by
    // rounding. At 25 percent of 200 seconds, 150 remain.
    const unsigned remaining = m_totalTime - static_cast<unsigned>(static_cast<double>(m_totalTime) * p * 0.01);
    if (m_directRecording) {
        m_notifier->NotifyDirectProgress(p, remaining);
    } else {
        m_notifier->NotifyProgress(p, remaining);
    }
}

// ---- VRDeleter ----

VRDeleter::VRDeleter(VRWritingProgressNotifier* notifier, VRWritingDiscInfo& plan, ILDashVRInfo* listener,
                     std::vector<uint32_t> programNumbers, uint32_t count)
    : VRWriterBase(notifier, plan, "VRDeleter"), m_listener(listener), m_programNumbers(std::move(programNumbers)),
      m_count(count) {}

// Joined here because the running thread calls this class's virtual methods and uses its members,
// which are gone by the time a base destructor runs.
VRDeleter::~VRDeleter() { join(-1); }

void VRDeleter::notifyComplete() {
    LFILE_LOG(u"VRWriter DeleteComplate \n");
    if (m_notifier != nullptr) {
        m_notifier->NotifyDeleted();
    }
}

// Opens the existing disc, deletes, reads the new state back into the plan, tells the listener,
// and only then closes the disc. The reading needs the open project, so it cannot move behind
// CloseDisc.
int32_t VRDeleter::executeVrProc() {
    ILAsVRBurnController* burn = m_manager->GetBurnController();
    if (burn->IsNull()) {
        return VR_ERROR_NULL_CONTROLLER;
    }
    if (burn->InitializeVRProject(0, false).IsError()) {
        return VR_ERROR_INITIALIZE_PROJECT;
    }
    // The numbers must be in ascending order and without duplicates for the shift to be right: 3,
    // 5 and 8 are deleted as 3, 4 and 6. The size check keeps a count that is too large inside the
    // list.
    for (uint32_t i = 0; i < m_count && i < m_programNumbers.size(); ++i) {
        // Each deletion moves the later programs down by one.
        if (burn->DeleteProgram(static_cast<uint8_t>(m_programNumbers[i] - i)).IsError()) {
            burn->CloseDisc(2);
            return VR_ERROR_DELETE_PROGRAM;
        }
    }
    readDiscInfo();
    int tv = -1;
    if (LAsVRError e = burn->GetTVSystem(tv); e.IsError()) {
        LFILE_LOG(u"VRWriter::run() GetTVSystem error %s \n", e.GetErrorString());
    }
    m_plan.setTVSystem(tv);
    if (m_listener != nullptr) {
        Velmora::LDvdProgramInfoList programs;
        m_plan.copyProgramInfo(programs);
        const uint64_t freeBytes = m_plan.getFreeSpace();
        // The free space is split into its low and high 32 bits. The program list is a local, so
        // the pointer is valid only during this call.
        m_listener->SetDiscInfo(static_cast<uint32_t>(freeBytes), static_cast<uint32_t>(freeBytes >> 32),
                                VideoSystemForTVSystem(tv), &programs);
    }
    if (LAsVRError e = burn->CloseDisc(1); e.IsError()) {
        LFILE_LOG(u"VRWriter::DeleteProgram()  error %s \n", e.GetErrorString());
        return VR_ERROR_CLOSE_DISC;
    }
    return 0;
}

// ---- VRProgramInfoChecker ----

VRProgramInfoChecker::VRProgramInfoChecker(VRWritingDiscInfo& plan, int32_t* result)
    : VRWriterBase(nullptr, plan, "VRProgramInfoChecker"), m_result(result) {}

VRProgramInfoChecker::~VRProgramInfoChecker() { join(-1); }

// There is no notifier in this job, so the code goes out through m_result, which must stay valid
// until the thread has been joined.
int32_t VRProgramInfoChecker::executeVrProc() {
    int32_t code = 0;
    ILAsVRBurnController* burn = m_manager->GetBurnController();
    if (burn->IsNull()) {
        code = VR_ERROR_NULL_CONTROLLER;
    } else if (burn->InitializeVRProject(0, false).IsError()) {
        code = VR_ERROR_INITIALIZE_PROJECT;
    } else if ((code = readDiscInfo()) == 0) {
        int tv = -1;
        if (LAsVRError e = burn->GetTVSystem(tv); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() GetTVSystem error %s \n", e.GetErrorString());
        }
        // Stays -1 when the engine could not tell, which writeFile reads as not yet known.
        m_plan.setTVSystem(tv);
        if (LAsVRError e = burn->CloseDisc(2); e.IsError()) {
            LFILE_LOG(u"VRWriter::run() CloseDisc error %s \n", e.GetErrorString());
            code = VR_ERROR_CLOSE_DISC;
        }
    }
    if (m_result != nullptr) {
        *m_result = code;
    }
    return code;
}
