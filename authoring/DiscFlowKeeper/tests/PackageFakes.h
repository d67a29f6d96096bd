// Fakes of every package the workflow core drives. Each fake writes what is done to it into one shared
// call log ("create <package>", "release <package>", ...), so that tests check the order of creation
// and release across packages. Operations a test does not use throw (see the generated stubs).
#pragma once

#include "ControllerManager.h"

#include "PackageStubs.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"

#include "CoreKit/LFolder.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"
#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"
#include "QelThread/QelObservable.h"
#include "RecDiscScribe/ILRecDiscScribeManager.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LCommandResult.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDvdProgramInfo.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoSourceList.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FlowTest {

using namespace Velmora;

// The file names of a movie list, joined by commas.
inline std::string Names(const LVideoSourceList& movies) {
    std::string names;
    for (unsigned i = 0; i < movies.GetCount(); ++i) {
        names += (i == 0 ? "" : ",") +
                 Os::Utf16ToUtf8(movies.GetVideoSource(i).GetSourceFile().GetFileName().Text());
    }
    return names;
}

inline std::string Utf8(const LString& text) {
    return Os::Utf16ToUtf8(text.Text());
}

class CallLog {
public:
    void Add(const std::string& entry) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.push_back(entry);
        }
        if (onEntry) {
            onEntry(entry);
        }
    }
    // Called on the adding thread after each entry; set it before the packages are used.
    std::function<void(const std::string&)> onEntry;
    std::vector<std::string> Entries() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    // The entries that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : Entries()) {
            if (entry.rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }
    bool Has(const std::string& entry) const {
        const auto entries = Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// A one-way gate between threads: Wait blocks until Open.
class Gate {
public:
    void Open() {
        std::call_once(m_once, [this] { m_promise.set_value(); });
    }
    void Wait() { m_future.wait(); }

private:
    std::once_flag m_once;
    std::promise<void> m_promise;
    std::shared_future<void> m_future = m_promise.get_future().share();
};

// A package's observable: it sends each result record to its observers from a thread of its own, as
// the packages do.
struct Reporter : QelObservable {
    void Send(LCommandResult& record) {
        std::thread worker([&] {
            setChanged();
            notifyObservers(&record);
        });
        worker.join();
    }
};

// Logs "release <name>" and deletes itself on the interface's release operation.
template <class Stub> class Logged : public Stub {
public:
    template <class... Args>
    Logged(CallLog& log, std::string name, Args&... args)
        : Stub(args...), m_log(log), m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }

protected:
    void Released() {
        m_log.Add("release " + m_name);
        delete this;
    }
    void Note(const std::string& what) { m_log.Add(what + " " + m_name); }

    CallLog& m_log;
    std::string m_name;
};

#define FLOWTEST_RELEASED_BY(Operation)                                                                      \
    void Operation() override {                                                                              \
        this->Released();                                                                                    \
    }

// A fake of an observed package: its observers are kept by `observers`, through which a test sends the
// package's reports.
template <class Base> struct Observed : Base {
    using Base::Base;
    void AddObserver(QelObserver* observer) override { observers.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { observers.removeObserver(observer); }
    Reporter observers;
};

struct FakeRunner : Logged<Stubs::StubILActionRunnerManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeAssetItems : Logged<Stubs::StubILAssetItemManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeStructure : Logged<Stubs::StubILDvdStructManager> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    bool HasContents() override { return hasContents; }
    bool IsModified() override { return modified; }
    bool WillCreateMovieTitle() override {
        Note("ask movie title");
        return movieTitle;
    }
    bool WillCreateStillTitle() override {
        Note("ask still title");
        return stillTitle;
    }
    bool WillUsePhotoContent() override {
        Note("ask photo content");
        return photoContent;
    }
    bool GetAuxiliaryFlag() override { return cleanStart; }
    void SetAuxiliaryFlag(bool flag) override {
        Note(flag ? "mark clean start" : "clear clean start");
        cleanStart = flag;
    }
    void ClearModified() override {
        Note("clear modified");
        modified = false;
    }
    // The disc's root, when a test gives one (of a real structure).
    ILStructDvd* GetStructDvd() override { return disc; }
    ILStructDvd* disc = nullptr;
    bool cleanStart = false;
    bool hasContents = false;
    bool modified = false;
    bool movieTitle = false;
    bool stillTitle = false;
    bool photoContent = false;
};

struct FakeEffects : Logged<Stubs::StubILEffectKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
};

struct FakeClips : Observed<Logged<Stubs::StubILClipKeeper>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    // Logs "cuts and divide <name>,<name>... clips" and keeps the list.
    int MakeCutsAndDivide(const LVideoSourceList& movies) override {
        Note("cuts and divide " + Names(movies));
        std::lock_guard<std::mutex> lock(m_cutsMutex);
        cuts.push_back(movies);
        return 0;
    }
    std::vector<LVideoSourceList> Cuts() {
        std::lock_guard<std::mutex> lock(m_cutsMutex);
        return cuts;
    }
    int MakeCutsWithSuperChapter(const LVideoSourceList& movies) override {
        Note("cuts with super chapters " + Names(movies));
        return 0;
    }
    int MakeCutsFromBatchCapture(const LVideoSource& movie, bool append, int32_t rate) override {
        Note("batch cut " + Names(LVideoSourceList(movie)) + (append ? " marked " : " ") +
             std::to_string(rate));
        return 0;
    }
    void AbortBatchCapture() override { Note("abort batch cut"); }
    int MakeMovieFolder() override {
        Note("movie folder");
        return 0;
    }
    void ReleaseClipPreviewerManager() override {}
    // Movies the manager takes as they are; all when unset.
    bool CheckVideoSource(const LVideoSource& movie) override { return !accepts || accepts(movie); }
    std::function<bool(const LVideoSource&)> accepts;

private:
    std::mutex m_cutsMutex;
    std::vector<LVideoSourceList> cuts;
};

struct FakePhotos : Observed<Logged<Stubs::StubILPhotoKeeper>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    void RebuildAllSlideShows() override { Note("rebuild slide shows"); }
    // `stills` pictures on the card; a negative count cannot be read.
    bool GetDcimStillsInfo(const LString&, unsigned& count, int64_t& bytes) override {
        count = stills > 0 ? static_cast<unsigned>(stills) : 0;
        bytes = stillBytes;
        return stills > 0;
    }
    int64_t EstimateDcimSlideShowTime(const LString&, int64_t& transitions) override {
        transitions = 0;
        return 0;
    }
    bool GetStillListFlag() override { return false; }
    int AddDcimStillsAsync(const LString& drive) override {
        Note("import stills from " + Os::Utf16ToUtf8(drive.Text()));
        return 0;
    }
    void AbortAddStills() override { Note("abort still import"); }
    int stills = -1;
    int64_t stillBytes = 0;
};

struct FakeStyles : Observed<Logged<Stubs::StubILStyleKeeper>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    int GenerateDvdStructTree() override {
        Note("generate menu tree");
        return 0;
    }
    ILThemeCategory* GetSelectedThemeCategory() override { return nullptr; }
};

struct FakePages : Logged<Stubs::StubILPageKeeper> {
    using Logged::Logged;
    FLOWTEST_RELEASED_BY(Release)
    int SetMuteAllMenuBgm() override {
        Note("mute menu music");
        return 0;
    }
};

struct FakePlans : Observed<Logged<Stubs::StubILPlanKeeper>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    int LoadProject(const LString& path) override {
        Loaded("load " + Velmora::Os::Utf16ToUtf8(path.Text()));
        Note("load project");
        if (failLoad) {
            failLoad();
        }
        return 0;
    }
    int LoadProjectNoReset(const LString& path, const LString& title) override {
        Loaded("load " + Velmora::Os::Utf16ToUtf8(path.Text()) + " as \"" +
               Velmora::Os::Utf16ToUtf8(title.Text()) + "\"");
        Note("load project keeping the structure");
        if (failLoad) {
            failLoad();
        }
        return 0;
    }
    int NewProjectKeepingName() override {
        Note("new project");
        return 0;
    }
    void CancelProjectImport() override { Note("cancel the import"); }
    // Throws what a test wants a load to throw.
    std::function<void()> failLoad;
    // "load <path>" and "load <path> as "<title>"" of every load, in order.
    std::vector<std::string> Loads() {
        std::lock_guard<std::mutex> lock(m_loadsMutex);
        return m_loads;
    }

private:
    void Loaded(const std::string& what) {
        std::lock_guard<std::mutex> lock(m_loadsMutex);
        m_loads.push_back(what);
    }
    std::mutex m_loadsMutex;
    std::vector<std::string> m_loads;
};

// One drive of the scripted drive managers: its letter index (0 = A), whether it writes, its medium
// and the fastest speed it writes at.
struct ScriptedDrive {
    uint32_t letter;
    bool writable = true;
    LMediaInfo medium = LMediaInfo();
    unsigned maxSpeed = 1385;
};

// A medium of `kind` in state `state`, with the flags and capacity given.
inline LMediaInfo Medium(LMediaInfo::MEDIA_TYPE kind, LMediaInfo::MEDIA_STATE state = LMediaInfo::MEDIA_READY,
                         bool blank = true, bool erasable = false, int64_t capacity = 4700000000LL,
                         bool doubleLayer = false) {
    LMediaInfo medium;
    medium.type = kind;
    medium.state = state;
    medium.isBlank = blank;
    medium.isErasable = erasable;
    medium.isWritable = blank;
    medium.isFormattable = erasable;
    medium.capacity = capacity;
    medium.isDoubleLayer = doubleLayer;
    return medium;
}

inline LDriveInformation DriveRecord(const ScriptedDrive& drive, const LMediaInfo& medium) {
    const char16_t letter[] = {static_cast<char16_t>(u'A' + drive.letter), u':', 0};
    return LDriveInformation(drive.letter, LString(letter), LString(u"Vendor"), LString(u"Writer"),
                             LString(u"1.0"), medium, drive.writable);
}

// The drives both drive-manager fakes report, and what the drive engines were asked ("begin drive
// control", "eject 4", "quit and lock session", ...). `onEnumerate` runs inside each enumeration, so a
// test can hold a refresh there.
struct DriveScript {
    std::vector<ScriptedDrive> drives;
    CallLog calls;
    std::function<void()> onEnumerate;
    // The DVD writer manager's answer to a device-list refresh.
    bool writerRefreshes = true;
    unsigned writerSpeed = 5540;
    // The code the exclusive-access step answers, and the bytes an image folder takes.
    int exclusiveAccessCode = 0;
    uint64_t imageBytes = 0;
    // The drive manager's estimate of the writing time.
    unsigned writeMilliseconds = 120001;

    std::vector<ScriptedDrive> Drives() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return drives;
    }
    void SetDrives(std::vector<ScriptedDrive> list) {
        std::lock_guard<std::mutex> lock(m_mutex);
        drives = std::move(list);
    }
    const ScriptedDrive* Find(const std::vector<ScriptedDrive>& list, int letter) {
        for (const ScriptedDrive& drive : list) {
            if (static_cast<int>(drive.letter) == letter) {
                return &drive;
            }
        }
        return nullptr;
    }

private:
    std::mutex m_mutex;
};

// A drive manager over the scripted drives.
struct FakeBurner : Observed<Logged<Stubs::StubILBurnerKeeper>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    DriveScript* script = nullptr;

    void BeginDriveControl() override { script->calls.Add("begin drive control"); }
    void EndDriveControl() override { script->calls.Add("end drive control"); }
    void ResetDriveControl() override {
        script->calls.Add("reset drive control");
        if (script->onEnumerate) {
            script->onEnumerate();
        }
    }
    void GetDriveLetterIndexList(std::vector<uint32_t>& letters, int kind) override {
        for (const ScriptedDrive& drive : script->Drives()) {
            const int type = drive.medium.type;
            const bool holdsDvd = type == 5 || type == 7 || type == 8 || type == 9 || type == 10;
            if (kind == 0 || (kind == 1 && holdsDvd)) {
                letters.push_back(drive.letter);
            }
        }
    }
    // The record carries no medium: the medium comes from GetMediaInformation.
    LDriveInformation GetDriveInformation(int letter) override {
        const auto drives = script->Drives();
        const ScriptedDrive* drive = script->Find(drives, letter);
        return drive != nullptr ? DriveRecord(*drive, LMediaInfo()) : LDriveInformation();
    }
    LMediaInfo GetMediaInformation(int letter) override {
        const auto drives = script->Drives();
        const ScriptedDrive* drive = script->Find(drives, letter);
        return drive != nullptr ? drive->medium : LMediaInfo();
    }
    unsigned GetMaxSpeedToWrite(int letter) override {
        script->calls.Add("max speed " + std::to_string(letter));
        const auto drives = script->Drives();
        const ScriptedDrive* drive = script->Find(drives, letter);
        return drive != nullptr ? drive->maxSpeed : 1385;
    }
    void Eject(int letter) override { script->calls.Add("eject " + std::to_string(letter)); }
    int TakeExclusiveAccess(int letter) override {
        return Step("take exclusive access", letter, script->exclusiveAccessCode);
    }
    int ReleaseExclusiveAccess(int letter) override { return Step("release exclusive access", letter); }
    int LockDrive(int letter) override { return Step("lock tray", letter); }
    int UnlockDrive(int letter) override { return Step("unlock tray", letter); }
    int ReleaseDrive(int letter) override { return Step("release drive", letter); }
    uint64_t GetFolderSizeOnDisc(int, const LFolder& folder) override {
        script->calls.Add("size of " + Velmora::Os::Utf16ToUtf8(folder.GetPath().Text()));
        return script->imageBytes;
    }
    int StartFormatAndWrite(int letter, int formatKind, const LFolder& folder, const LString& label,
                            const LString&) override {
        script->calls.Add("write " + std::to_string(letter) + " format " + std::to_string(formatKind) + " " +
                          Velmora::Os::Utf16ToUtf8(folder.GetPath().Text()) + " as " +
                          Velmora::Os::Utf16ToUtf8(label.Text()));
        return 0;
    }
    void Abort(int letter) override { script->calls.Add("abort " + std::to_string(letter)); }
    unsigned EstimateFormatAndWriteTime(int letter, uint64_t bytes, int kind) override {
        script->calls.Add("estimate " + std::to_string(letter) + " " + std::to_string(bytes) + " " +
                          std::to_string(kind));
        return script->writeMilliseconds;
    }
    // A report of the image writing, sent from a thread of its own.
    void SendWrite(LCommandResultId kind, LBurnerKeeperCommandResult::DriveProgressStatus status,
                   int progress) {
        LBurnerKeeperCommandResult record(BURNER_KEEPER_COMMAND_WRITE);
        record.SetResult(kind);
        record.SetDriveProgressStatus(status);
        record.SetProgress(static_cast<uint32_t>(progress));
        observers.Send(record);
    }

private:
    int Step(const std::string& what, int letter, int code = 0) {
        script->calls.Add(what + " " + std::to_string(letter));
        return code;
    }
};

// The DVD writer: its jobs are logged as called ("Burn(size, rate, format, \"label\", fit)",
// "BuildDvdImage(size, rate, fit)"); a test sends the job's reports through `observers`. With a drive
// script its drive operations answer over the script's drives and note "writer eject", "writer
// refresh" and "writer wait" there.
struct FakeDiscScribe : Observed<Logged<Stubs::StubILDiscScribeManager>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    DriveScript* script = nullptr;
    void Abort() override { Note("abort"); }
    void Burn(uint64_t size, int32_t rate, bool format, const LString& label, bool fit) override {
        m_log.Add("Burn(" + std::to_string(size) + ", " + std::to_string(rate) + ", " +
                  (format ? "true" : "false") + ", \"" + Velmora::Os::Utf16ToUtf8(label.Text()) + "\", " +
                  (fit ? "true" : "false") + ")");
    }
    void BuildDvdImage(uint64_t size, int32_t rate, bool fit) override {
        m_log.Add("BuildDvdImage(" + std::to_string(size) + ", " + std::to_string(rate) + ", " +
                  (fit ? "true" : "false") + ")");
    }
    void Eject() override {
        Note("eject");
        if (script != nullptr) {
            script->calls.Add("writer eject");
        }
    }
    uint32_t UpdateDriveList() override {
        if (script == nullptr) {
            return 1;
        }
        script->calls.Add("writer refresh");
        return script->writerRefreshes ? static_cast<uint32_t>(script->Drives().size()) : 0;
    }
    uint32_t GetMaxWriteSpeed() override { return script != nullptr ? script->writerSpeed : 5540; }
    void WaitThradGurdFunctionsFinished() override {
        Note("wait");
        if (script != nullptr) {
            script->calls.Add("writer wait");
        }
    }
    uint32_t GetDriveCount() override {
        return script != nullptr ? static_cast<uint32_t>(script->Drives().size()) : 1;
    }
    void GetDriveList(LDriveInformationList& list) override {
        for (size_t i = 0; script != nullptr && i < script->Drives().size(); ++i) {
            const ScriptedDrive drive = script->Drives()[i];
            list.AddInformation(DriveRecord(drive, drive.medium));
        }
    }
    // A report of the writer's job, sent from a thread of its own.
    void SendJob(int command, LCommandResultId kind, int status, int progress = 0) {
        LDiscScribeCommandResult record{static_cast<LCommandId>(command)};
        record.SetResult(kind);
        record.SetStatus(status);
        record.SetProgress(static_cast<uint32_t>(progress));
        observers.Send(record);
    }
};

// The preview's player: it lives as long as its manager.
struct FakePreviewPlayer : Observed<Stubs::StubILDvdPreviewPlayer> {
    void Release() override {}
};

// The previewer: "quick preview <rate>", "abort", "abort and wait" are logged.
struct FakePreview : Observed<Logged<Stubs::StubILDvdPreviewManager>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    void StartQuickPreview(int rate) override { m_log.Add("quick preview " + std::to_string(rate)); }
    ILDvdPreviewPlayer* GetPreviewPlayer() override { return &player; }
    bool AbortPreview() override {
        Note("abort");
        return true;
    }
    void AbortAndWaitAllFinished() override { Note("abort and wait"); }
    bool CanFinish() override { return true; }
    FakePreviewPlayer player;
};

struct FakeFetcher : Observed<Logged<Stubs::StubILItemFetcher>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    bool AddDownload(const LContentsDownloadContext&) override {
        Note("queue download");
        return answer;
    }
    void CancelAll() override { Note("abort"); }
    bool answer = true;
};

struct FakeCapsules : Observed<Logged<Stubs::StubILCapsuleIntake>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    void AddImport(uint32_t id) override { Note("queue capsule " + std::to_string(id)); }
    void CancelAll() override { Note("abort"); }
};

struct FakeCamLink : Observed<Logged<Stubs::StubILCamLink>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    void Open() override { Note("open"); }
    void Close() override { Note("close"); }
    int32_t Flush(int32_t) override { return 0; }
    // The statuses and errors sent, in order ("status N", "error N"), kept apart from the call log.
    int32_t SendStatus(int32_t status, int32_t) override {
        sends.push_back("status " + std::to_string(status));
        return 0;
    }
    int32_t SendError(int32_t code, int32_t) override {
        sends.push_back("error " + std::to_string(code));
        return 0;
    }
    std::vector<std::string> sends;
};

struct FakeRecoder : Observed<Logged<Stubs::StubILClipRecoder>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Destroy)
    // Logs "convert <file name> <width>x<height> <normal|wide> <rate> recoder".
    int32_t Convert(const LVideoSource& source, const LResolutionSet& format, int32_t rate) override {
        Note("convert " + Names(LVideoSourceList(source)) + " " + std::to_string(format.GetWidth()) + "x" +
             std::to_string(format.GetHeight()) + " " +
             (format.GetAspectRatio().IsWide() ? "wide " : "normal ") + std::to_string(rate));
        names.push_back(Velmora::Os::Utf16ToUtf8(source.GetName().Text()));
        return 0;
    }
    void Abort() override { Note("abort"); }
    int32_t GetQueuedCount() override { return queued; }
    std::atomic<int32_t> queued{0};
    // The names of the converted sources, in order.
    std::vector<std::string> names;
};

// What the DVD-VR writer fake reads from the disc; `hold` (when set) is waited for inside the read.
struct VrDiscScript {
    int status = 0;
    uint64_t freeBytes = 0;
    int attribute = 0;
    unsigned programs = 0;
    Gate* hold = nullptr;
    CallLog calls;
};

// A camcorder device manager: no device unless a test gives one (`ready`, or `found` by the first
// initialisation), with the capability flags and answers the test sets.
struct FakeVideoDevices : Observed<Logged<Stubs::StubILVideoDeviceManager>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    bool IsDeviceInitialized() override { return ready; }
    bool InitializeDevice() override {
        Note("initialise");
        ready = ready || found;
        return found;
    }
    int32_t TerminateDevice() override {
        Note("close");
        return 0;
    }
    bool SetPreviewVolume(uint32_t value) override {
        Note("preview volume " + std::to_string(value));
        return true;
    }
    uint32_t GetCapabilities() override { return flags; }
    bool SetCaptureFormat(int32_t format, int32_t rate) override {
        Note("capture format " + std::to_string(format) + " " + std::to_string(rate));
        return true;
    }
    void SetCaptureFolder(const LFolder&) override { Note("capture folder"); }
    void SetCaptureOptions(uint32_t value) override { Note("capture options " + std::to_string(value)); }
    uint32_t GetCaptureOptions() override { return 0; }
    bool StartTapeScan() override {
        Note("scan");
        return scans;
    }
    bool StartAutoCapture() override {
        Note("start capture");
        return starts;
    }
    bool StartBatchCapture(int32_t value) override {
        Note("batch capture " + std::to_string(value));
        return true;
    }
    int32_t ContinueBatchCapture() override { return batchState; }
    void StopCapture() override { Note("stop capture"); }
    void AbortTapeScan() override { Note("abort scan"); }
    std::atomic<bool> ready{false};
    bool found = false;
    uint32_t flags = 0;
    bool scans = true;
    bool starts = true;
    std::atomic<int32_t> batchState{0};
};

// An analog device manager: not ready; opening a device succeeds (its answer comes as a result the
// test sends) unless a test gives another code.
struct FakeAnalogDevices : Observed<Logged<Stubs::StubILAnalogDeviceManager>> {
    using Observed::Observed;
    FLOWTEST_RELEASED_BY(Release)
    void CloseDevice() override { Note("close"); }
    bool IsRecording() override { return recording; }
    bool IsDeviceReady() override { return ready; }
    int32_t OpenDevice() override {
        Note("open");
        return openCode;
    }
    int32_t CheckReservation(int32_t minutes) override {
        Note("check reservation " + std::to_string(minutes));
        return 0;
    }
    int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t, uint64_t) override {
        rates = LMovieBitRates(videoRate, audioRate);
        return 0;
    }
    int32_t StartRecording(int32_t minutes) override {
        Note("record " + std::to_string(minutes));
        return 0;
    }
    int32_t StopRecording() override {
        Note("stop recording");
        return 0;
    }
    // The recorded movie when a test gives one, else the device's refusal.
    int32_t GetCapturedVideoSource(LVideoSource& source) override {
        if (!recorded) {
            return 413000;
        }
        recorded(source);
        return 0;
    }
    void StopReservationWatch() override { Note("stop reservation watch"); }
    void ForgetCapturedFile() override { Note("forget captured file"); }
    bool recording = false;
    bool ready = false;
    int32_t openCode = 0;
    uint32_t videoRate = 6000000;
    uint32_t audioRate = 256000;
    std::function<void(LVideoSource&)> recorded;
};

// The DVD-VR writer manager. It reads the disc of `disc` when given one, else a disc of 1234 free
// bytes in NTSC without programs.
struct FakeRecWriter : Stubs::StubILRecDiscScribeManager {
    explicit FakeRecWriter(CallLog& calls, VrDiscScript* disc = nullptr) : log(calls), disc(disc) {}
    void Release() override {
        log.Add("writer release");
        delete this;
    }
    void AddObserver(QelObserver* observer) override {
        log.Add("writer add observer");
        observers.addObserver(observer);
    }
    void RemoveObserver(QelObserver* observer) override { observers.removeObserver(observer); }
    void RemoveObservers() override {
        log.Add("writer remove observers");
        observers.removeObservers();
    }
    bool AddFile(const LString& path) override {
        log.Add("writer add file " + Utf8(path));
        return true;
    }
    void SetVideoSourceWithName(const LVideoSource& source, const LString& name, bool entryPoints) override {
        log.Add("writer source " + Utf8(source.GetSourceFile().GetPathName()) + " named " + Utf8(name) +
                (entryPoints ? " with entry points" : ""));
    }
    void FinishInput() override { log.Add("writer finish input"); }
    void StartWriting() override { log.Add("writer start"); }
    void Abort() override { log.Add("writer abort"); }
    void SetWriteSpeed(unsigned speed) override { log.Add("writer speed " + std::to_string(speed)); }
    void SetTimeFactor(double factor) override { log.Add("writer rate factor " + std::to_string(factor)); }
    bool SetCharacterSet(int selector) override {
        log.Add("writer character set " + std::to_string(selector));
        return true;
    }
    void SetDiscName(const LString& name, const LString& alternative) override {
        log.Add("writer disc name '" + Utf8(name) + "' '" + Utf8(alternative) + "'");
    }
    void SetBitRate(int rate) override { log.Add("writer bit rate " + std::to_string(rate)); }
    void SetRecordingDuration(int milliseconds) override {
        log.Add("writer duration " + std::to_string(milliseconds));
    }
    void SetWritingMode(int mode) override { log.Add("writer mode " + std::to_string(mode)); }
    void SetWaitForCompleteFiles(bool wait) override {
        log.Add(std::string("writer wait for files ") + (wait ? "1" : "0"));
    }
    int GetProgramInfo(uint64_t& freeBytes, int& videoSystem, LDvdProgramInfoList& programs) override {
        log.Add("writer read programs");
        if (disc == nullptr) {
            freeBytes = 1234;
            videoSystem = 1;
            return 0;
        }
        if (disc->hold != nullptr) {
            disc->hold->Wait();
        }
        freeBytes = disc->freeBytes;
        videoSystem = disc->attribute;
        for (unsigned i = 0; i < disc->programs; ++i) {
            LDvdProgramInfo program;
            program.SetProgramTitle(
                LString(Velmora::Os::Utf8ToUtf16("Program " + std::to_string(i + 1)).c_str()));
            programs.AddProgramInfo(program);
        }
        return disc->status;
    }
    void WaitForWriter() override { log.Add("writer wait"); }

    // A record of the writer: `command` 8006 ends the recording.
    void Send(int command, LCommandResultId kind, int progress = 0, int error = 0) {
        LBurningCommandResult record{static_cast<LCommandId>(command)};
        record.SetResult(kind);
        record.SetProgress(static_cast<uint32_t>(progress));
        record.SetError(static_cast<ERROR_CODE>(error));
        observers.Send(record);
    }

    CallLog& log;
    VrDiscScript* disc;
    Reporter observers;
};

// The HD data-disc creator.
struct FakeComposer : Stubs::StubIHdvDiscComposerMgr {
    explicit FakeComposer(CallLog& calls) : log(calls) {}
    void Release() override {
        log.Add("composer release");
        delete this;
    }
    void AddObserver(QelObserver* observer) override {
        log.Add("composer add observer");
        observers.addObserver(observer);
    }
    void RemoveObserver(QelObserver* observer) override {
        log.Add("composer remove observer");
        observers.removeObserver(observer);
    }
    int32_t Burn(ILDvdStructManager& structure, ILPlanKeeper& project, bool overwrite,
                 int32_t last) override {
        log.Add(std::string("composer burn ") + (&structure == expectedStructure ? "structure" : "other") +
                " " + (&project == expectedProject ? "plan" : "other") + " " +
                (overwrite ? "true" : "false") + " " + std::to_string(last));
        return 0;
    }
    int32_t ContinueBurning(bool overwrite) override {
        log.Add(std::string("composer continue ") + (overwrite ? "true" : "false"));
        return 0;
    }
    bool CancelBurning() override {
        log.Add("composer cancel burning");
        return true;
    }
    int32_t GetEstimationInfo(ILDvdStructManager& structure, const uint64_t* mode) override {
        log.Add(std::string("composer estimate ") +
                (&structure == expectedStructure ? "structure" : "other") + " " +
                (mode != nullptr ? std::to_string(*mode) : "null"));
        return 0;
    }

    void Send(LHdvDiscComposerBurnCommandResult& record) { observers.Send(record); }

    CallLog& log;
    ILDvdStructManager* expectedStructure = nullptr;
    ILPlanKeeper* expectedProject = nullptr;
    Reporter observers;
};

// The factory record over the fakes; each factory logs "create <package>" first. `structure` is the
// structure fake the last controller manager made.
struct FakePackages {
    CallLog log;
    // What the HD data-disc creator was asked.
    CallLog recorders;
    FakeStructure* structure = nullptr;
    FakePlans* plans = nullptr;
    FakeStyles* styles = nullptr;
    FakeDiscScribe* writer = nullptr;
    FakePreview* preview = nullptr;
    FakePhotos* photos = nullptr;
    FakeVideoDevices* videoDevices = nullptr;
    FakeAnalogDevices* analogDevices = nullptr;
    FakeCamLink* camLink = nullptr;
    // Set on a device fake as it is made (before the event thread uses it).
    std::function<void(FakeVideoDevices&)> setUpVideo;
    std::function<void(FakeAnalogDevices&)> setUpAnalog;
    bool analogRecording = false;
    DriveScript drives;
    // The DVD writer's drive operations answer over `drives`.
    bool withDiscScribe = false;
    // Makes the real DVD structure instead of the structure fake.
    bool realStructure = false;
    // The import packages the last controller manager made.
    FakeClips* clips = nullptr;
    FakeFetcher* fetcher = nullptr;
    FakeCapsules* capsules = nullptr;
    FakeRecoder* recoder = nullptr;
    // Gives a DVD-VR writer over this disc.
    bool withVrWriter = false;
    VrDiscScript vrDisc;

    PackageFactories Factories() {
        PackageFactories f;
        f.actionRunner = [this] { return Made(new FakeRunner(log, "runner")); };
        f.assetItems = [this] { return Made(new FakeAssetItems(log, "assetitems")); };
        if (realStructure) {
            f.structure = [] { return CreateDvdStructManager(); };
        } else {
            f.structure = [this] { return structure = Made(new FakeStructure(log, "structure")); };
        }
        f.effects = [this](ILDvdStructManager&) { return Made(new FakeEffects(log, "effects")); };
        f.clips = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&) {
            return clips = Made(new FakeClips(log, "clips", r, s));
        };
        f.photos = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&,
                          ILEffectKeeper&) { return photos = Made(new FakePhotos(log, "photos", r, s)); };
        f.styles = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILEffectKeeper&) {
            return styles = Made(new FakeStyles(log, "styles", r, s));
        };
        f.pages = [this](ILActionRunnerManager& r, ILDvdStructManager& s) {
            return Made(new FakePages(log, "pages", r, s));
        };
        f.plans = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILStyleKeeper&, ILPhotoKeeper&) {
            return plans = Made(new FakePlans(log, "plans", r, s));
        };
        f.burner = [this] {
            auto* burner = Made(new FakeBurner(log, "burner"));
            burner->script = &drives;
            return burner;
        };
        f.discScribe = [this](ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&) {
            writer = Made(new FakeDiscScribe(log, "writer"));
            writer->script = withDiscScribe ? &drives : nullptr;
            return writer;
        };
        f.dvdPreview = [this](ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&) {
            return preview = Made(new FakePreview(log, "preview"));
        };
        f.quitAndLockAsProjectSession = [this] { drives.calls.Add("quit and lock session"); };
        f.restartAsProjectSession = [this] { drives.calls.Add("restart session"); };
        f.itemFetcher = [this] { return fetcher = Made(new FakeFetcher(log, "fetcher")); };
        f.capsuleIntake = [this] { return capsules = Made(new FakeCapsules(log, "capsules")); };
        f.camLink = [this] { return camLink = Made(new FakeCamLink(log, "camlink")); };
        f.videoDevices = [this] {
            videoDevices = Made(new FakeVideoDevices(log, "videodevices"));
            if (setUpVideo) {
                setUpVideo(*videoDevices);
            }
            return videoDevices;
        };
        f.analogDevices = [this] {
            auto* analog = analogDevices = Made(new FakeAnalogDevices(log, "analogdevices"));
            analog->recording = analogRecording;
            if (setUpAnalog) {
                setUpAnalog(*analog);
            }
            return analog;
        };
        f.hdvDiscComposer = [this](ILBurnerKeeper&) { return new FakeComposer(recorders); };
        f.clipRecoder = [this] { return recoder = Made(new FakeRecoder(log, "recoder")); };
        if (withVrWriter) {
            f.recDiscScribe = [this] { return new FakeRecWriter(vrDisc.calls, &vrDisc); };
        }
        return f;
    }

private:
    template <class Fake> Fake* Made(Fake* fake) {
        log.Add("create " + fake->Name());
        return fake;
    }
};

} // namespace FlowTest
