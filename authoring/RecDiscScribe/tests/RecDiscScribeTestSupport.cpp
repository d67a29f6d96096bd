// What the DVD-VR writer's tests share.
#include "RecDiscScribeTestSupport.h"

#include "VRJobs.h"

#include "AsRecBridge/ILAsVRManager.h"
#include "AuthoringEngine/AsDashVR.h"
#include "CoreKit/LFile.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoIndexInfo.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"

#include <filesystem>

using Velmora::LString;

namespace RecTest {

// Time starts at 1000000 and advances by the factor for each whole real millisecond: with a factor
// of 1000, 15 ms after construction gives 1015000. The steady clock keeps it from running
// backwards when the system time is changed.
uint64_t FastClock::NowMilliseconds() {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
    return 1000000 + static_cast<uint64_t>(real.count()) * m_factor;
}

// Runs on the thread that reports. The record is only lent for the call, so its fields are copied
// out and no pointer to it is kept. The cast relies on the observable sending nothing but
// LBurningCommandResult records.
void ResultLog::update(QelObservable&, void* record) {
    const auto* r = static_cast<const Velmora::LBurningCommandResult*>(record);
    Result result;
    result.command = r->GetCommandId();
    result.kind = r->GetResult();
    result.progress = r->GetProgress();
    result.error = r->GetError();
    result.event = r->GetEventId();
    result.step = r->GetStep();
    result.remaining = r->GetRemainingTime();
    result.size = r->GetSize();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(result);
    }
    // Signalled after the lock is released, so a woken waiter can take the mutex at once.
    m_changed.notify_all();
}

// Returns a copy made under the lock, so a test can go through it while a job is still reporting.
std::vector<Result> ResultLog::Results() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}

// The condition is tested before the first wait, so results already logged count. It runs with
// m_mutex held and must not call back into this log, which would block on the same mutex. The
// time-out is real time and does not follow FastClock.
bool ResultLog::WaitUntil(const std::function<bool(const std::vector<Result>&)>& done, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_results); });
}

// Searches the whole log, not just new arrivals: an event that was reported earlier satisfies the
// wait immediately, and so does a second wait for the same event.
bool ResultLog::WaitForEvent(int32_t event, int timeoutMs) const {
    return WaitUntil(
        [event](const std::vector<Result>& results) {
            for (const Result& r : results) {
                if (r.event == event) {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

std::vector<int32_t> ResultLog::Events() const {
    std::vector<int32_t> events;
    for (const Result& r : Results()) {
        events.push_back(r.event);
    }
    return events;
}

// ---- the pass-through engine manager ----

namespace {

// Guards the one list of calls for the whole process, which the jobs' threads may add to while a
// test reads it.
std::mutex g_callsMutex;
std::vector<std::string> g_calls;

void Note(const std::string& call) {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.push_back(call);
}

// Forwards every call to the real controller, which it does not own. The noted calls are written
// down before they are forwarded, so one that then fails is in the list too. Recording and writing
// calls pass without a note.
class NotingBurnController : public ILAsVRBurnController {
public:
    explicit NotingBurnController(ILAsVRBurnController* real) : m_real(real) {}
    LAsVRError InitializeVRProject(int system, bool create) override {
        Note("Initialize " + std::to_string(system) + " " + std::to_string(create ? 1 : 0));
        return m_real->InitializeVRProject(system, create);
    }
    LAsVRError UninitializeVRProject() override { return m_real->UninitializeVRProject(); }
    LAsVRError Prepare(LAsVRBurnPrepareParam& parameters) override {
        Note("Prepare");
        return m_real->Prepare(parameters);
    }
    LAsVRError StartRecording() override { return m_real->StartRecording(); }
    LAsVRError Write(uint8_t* bytes, uint32_t length) override { return m_real->Write(bytes, length); }
    LAsVRError Write(LAsVRBurnBuffer& buffer) override { return m_real->Write(buffer); }
    LAsVRError StopRecording() override { return m_real->StopRecording(); }
    LAsVRError FinishRecording() override { return m_real->FinishRecording(); }
    LAsVRError CloseDisc(int mode) override {
        Note("CloseDisc " + std::to_string(mode));
        return m_real->CloseDisc(mode);
    }
    bool IsNull() override { return m_real->IsNull(); }
    LAsVRError DeleteProgram(uint8_t program) override {
        // to_string promotes the 8-bit number to int, so program 4 is noted as "4" and not as a
        // character.
        Note("DeleteProgram " + std::to_string(program));
        return m_real->DeleteProgram(program);
    }
    LAsVRError GetTVSystem(int& system) override { return m_real->GetTVSystem(system); }

private:
    ILAsVRBurnController* m_real;
};

// Stands in for the bridge's manager and wraps its burn controller. The constructor and destructor
// are private, so an instance comes from Create and ends through Release.
class NotingManager : public ILAsVRManager {
public:
    static ILAsVRManager* Create() { return new NotingManager(CreateAsVRManager()); }

    bool Initialize() override { return m_real->Initialize(); }
    bool Uninitialize() override { return m_real->Uninitialize(); }
    bool Release() override {
        m_real->Release();
        // The real manager goes first, while m_real can still be reached. After the delete no
        // member may be touched.
        delete this;
        return true;
    }
    bool UpdateDevice() override { return m_real->UpdateDevice(); }
    unsigned GetDeviceCount() override { return m_real->GetDeviceCount(); }
    bool SelectDevice(int32_t index) override { return m_real->SelectDevice(index); }
    LAsVRError ChangeDevice(int32_t index) override { return m_real->ChangeDevice(index); }
    ILAsVRBurnController* GetBurnController() override {
        // Each call builds a new wrapper and destroys the one before, so a controller pointer from
        // an earlier call is no longer valid.
        m_burn = std::make_unique<NotingBurnController>(m_real->GetBurnController());
        return m_burn.get();
    }
    ILAsVRMediaInfoForAppend* GetMediaInfoForAppend() override { return m_real->GetMediaInfoForAppend(); }
    ILAsVRMetaDataController* GetMetaDataController() override { return m_real->GetMetaDataController(); }
    // Forwarded without a note: the "DeleteProgram" entries come from deletions made through the
    // burn controller.
    LAsVRError DeleteProgram(uint8_t program) override { return m_real->DeleteProgram(program); }

private:
    explicit NotingManager(ILAsVRManager* real) : m_real(real) {}
    ~NotingManager() override = default;

    ILAsVRManager* m_real;
    std::unique_ptr<NotingBurnController> m_burn;
};

std::u16string U16(const std::string& text) { return Velmora::Os::Utf8ToUtf16(text); }

} // namespace

std::vector<std::string> EngineCalls() {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    return g_calls;
}

void ClearEngineCalls() {
    std::lock_guard<std::mutex> lock(g_callsMutex);
    g_calls.clear();
}

void UsePassThroughManager(bool on) { SetVRManagerFactory(on ? &NotingManager::Create : nullptr); }

// ---- movie files and sources ----

std::string MovieBytes(size_t bytes, bool pal, bool wide, char fill) {
    // Pack header (MPEG-2), then a sequence header: 720 x 480 or 576, aspect 4:3 (2) or 16:9 (3),
    // frame rate 29.97 (4) or 25 (3).
    std::string head = {'\x00', '\x00', '\x01', '\xBA', '\x44', '\x00', '\x04', '\x00', '\x04', '\x01',
                        '\x01', '\x89', '\xC3', '\xF8', '\x00', '\x00', '\x01', '\xB3', '\x2D'};
    // These two bytes carry the height: 01 E0 is hexadecimal 1E0, or 480 lines, and 02 40 is 240,
    // or 576.
    head.push_back(pal ? '\x02' : '\x01');
    head.push_back(pal ? '\x40' : '\xE0');
    // The aspect code takes the upper four bits and the frame rate the lower four: wide PAL gives
    // hexadecimal 33, 4:3 NTSC gives 24.
    head.push_back(static_cast<char>(((wide ? 3 : 2) << 4) | (pal ? 3 : 4)));
    std::string all = head;
    // The size never drops below the 22 bytes of the headers, so asking for 10 bytes still gives
    // 22 with the sequence header whole.
    all.resize(std::max(bytes, head.size()), fill);
    return all;
}

void WriteMovie(const std::string& path, size_t bytes, bool pal, bool wide, char fill) {
    TestSupport::WriteFileBytes(path, MovieBytes(bytes, pal, wide, fill));
}

Velmora::LVideoSource Source(const std::string& path, const std::u16string& name, const std::u16string& alternative,
                             const std::u16string& station, const std::vector<long long>& chaptersMs,
                             long long thumbnailMs) {
    Velmora::LVideoSource source(Velmora::LFile(LString(U16(path)), 0), Velmora::LDateTime(2009, 7, 14, 10, 20, 30),
                                 false);
    source.SetName(LString(name));
    source.SetAlternativeName(LString(alternative));
    source.SetStationName(LString(station));
    // Each chapter becomes one in point, in the order given; an empty list adds none.
    for (long long ms : chaptersMs) {
        source.SetInPointInfo(Velmora::LVideoIndexInfo(Velmora::LVideoTime(ms), LString(), true,
                                                       Velmora::LAudioFormat::AM_STEREO));
    }
    source.SetVideoTime(Velmora::LVideoTime(thumbnailMs));
    return source;
}

// Opens the disc through the engine directly, so the reading leaves nothing in EngineCalls.
// `folder` must be the volume folder of the first device, because the stream bytes are read from
// there. The checks are EXPECTs because a fatal assertion cannot be used in a function that
// returns a value.
DiscContent ReadDisc(const std::u16string& folder) {
    DiscContent content;
    // The name handed to AS_Init points into this string, so the string must outlive that call.
    std::u16string product = u"RecDiscScribe tests";
    AS_String name{AS_STRING_UTF16, static_cast<uint32_t>(product.size()), product.data()};
    EXPECT_EQ(AS_Init(&name), AS_OK);
    AS_Device device{};
    EXPECT_EQ(AS_SelectDevice(0, &device), AS_OK);
    AS_DashVR project{};
    EXPECT_EQ(AS_Device_OpenDashVR(&device, &project), AS_OK);
    AS_DashVR_GetTVSystem(&project, &content.tv);
    AS_DashVR_GetCharset(&project, &content.charset);
    uint32_t count = 0;
    AS_DashVR_GetProgramCount(&project, &count);
    // Stream files are numbered from 1 in recording order; a deleted program's file goes.
    uint32_t serial = 1;
    for (uint32_t i = 0; i < count; ++i) {
        DiscProgram program;
        uint32_t points = 0;
        AS_DashVR_GetProgramEntrypointCount(&project, i, &points);
        for (uint32_t k = 0; k < points; ++k) {
            AS_DashVRTime time{};
            AS_DashVR_GetProgramEntrypoint(&project, i, k, &time);
            program.entryPoints.push_back(time.value);
        }
        AS_DashVRTime picture{};
        AS_DashVR_GetProgramPicture(&project, i, &picture);
        program.picture = picture.value;
        // The search carries on from the last file found. With files 1 and 3 left, program 0 takes
        // 1, and program 1 passes over 2 and takes 3. If no file below 1000 is found, the
        // program's bytes stay empty.
        for (; serial < 1000; ++serial) {
            const std::string path = Velmora::Os::Utf16ToUtf8(Hooks::DashVRProgramFile(folder, serial));
            if (std::filesystem::exists(path)) {
                program.bytes = TestSupport::ReadFileBytes(path);
                // The break skips the loop's own increment. Without this one the next program
                // would read the same file again.
                ++serial;
                break;
            }
        }
        content.programs.push_back(program);
    }
    // The project is closed before the engine is shut down.
    AS_DashVR_Close(&project, 3);
    AS_Quit();
    return content;
}

// ---- the fixture ----

void RecorderFixture::SetUp() {
    // The clock, the manager factory and the recorder are all in place before the manager is
    // created, so nothing it does meets the real clock or the bridge's own manager.
    Velmora::Os::SetTestClock(&clock_);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    movies_ = TestSupport::MakeScratchFolder("movies");
    volume_ = U16(TestSupport::MakeScratchFolder("volume"));
    // The list outlives each test, so the calls of the previous one are cleared here.
    ClearEngineCalls();
    UsePassThroughManager(true);
    SetRecorder(4700372992ull);
    manager_ = CreateRecDiscScribeManager();
    ASSERT_NE(manager_, nullptr);
    manager_->AddObserver(&log_);
}

void RecorderFixture::TearDown() {
    // The manager is null if SetUp failed, since TearDown runs even then. It is released before
    // the factory, the injected errors and the clock are taken away, so a job still running keeps
    // them to its end.
    if (manager_ != nullptr) {
        manager_->Release();
        manager_ = nullptr;
    }
    UsePassThroughManager(false);
    Hooks::ClearDashVRInjections();
    // clock_ is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed.
    Velmora::Os::SetTestClock(nullptr);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN);
}

// Puts one formatted recorder in place of the whole device list. The volume folder stays the same,
// so SetUp must have filled in volume_ first.
void RecorderFixture::SetRecorder(uint64_t capacity, std::vector<Hooks::DashVRProgram> programs, int32_t tv,
                                  int32_t driveState) {
    Hooks::DashVRDevice recorder;
    recorder.device.volumeFolder = volume_;
    recorder.device.capacityBytes = capacity;
    recorder.programs = std::move(programs);
    recorder.formatted = true;
    recorder.tvSystem = tv;
    recorder.driveState = driveState;
    Hooks::SetDashVRDevices({recorder});
}

std::string RecorderFixture::MoviePath(const std::string& name) const { return movies_ + "/" + name; }

} // namespace RecTest
