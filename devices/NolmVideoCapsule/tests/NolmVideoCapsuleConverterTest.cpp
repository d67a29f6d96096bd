// The capsule converter as the plug-in in lib/NolmDevices makes it for a playback destination, over
// capsules written in the test around the short TV recording: opening finished and growing capsules,
// the player over the real graph (play, pause, seeks, scans, the end, an abort), the audio modes of a
// growing capsule, and the parental lock's events and sound.
#include "CapsuleGraphFixture.h"
#include "CoreManager.h"
#include "RatingFeed.h"
#include "NolmVideoCapsuleClass.h"
#include "NolmVideoCapsuleConverter.h"
#include "NolmVideoCapsuleModule.h"

#include "Nolm/NolmObjects.h"

#include "objectfile/PropertyList.h"
#include "objectfile/SideFileReader.h"

#include "BookmarkFixture/BookmarkFile.h"
#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/Formats.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace Velmora::NolmVideoCapsule::ConverterTest {
namespace {

constexpr int64_t kRecordingMs = 1944; // the fixture's length

// A capsule in its own folder: a copy of the TV recording, its bookmark file (format, picture size,
// the recorder's status values, the first picture and the stereo audio mode) and its index file.
struct Capsule {
    std::string folder;
    std::u16string main;
    std::u16string bookmarks;
    std::u16string index;
};

// An audio-mode record's bytes, as the recorder appends it.
std::string AudioModeBytes(const std::string& folder, int64_t timeMs, uint32_t mode) {
    io_file file;
    const std::u16string path = Os::FromNativePath(folder + "/record.bin");
    EXPECT_EQ(file.Open(path.c_str(), io_file::MODE_WRITE), S_OK);
    CMarkerRecord record;
    record.m_kind = 3;
    record.m_time = timeMs * 10000;
    record.m_payload = {uint8_t(mode), uint8_t(mode >> 8), uint8_t(mode >> 16), uint8_t(mode >> 24)};
    record.Write(file);
    file.Close();
    return TestSupport::ReadFileBytes(folder + "/record.bin");
}

// At the end of the file in place, as a recorder writes (readers never see it shorter).
void AppendBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

// A recorder's status value (11181, 400, 401) written over the old one in place.
void Status(Capsule& capsule, uint32_t id, int64_t value) {
    ASSERT_TRUE(BookmarkFixture::UpdateCapsuleValue(capsule.folder + "/c.nlbm", id, value));
}

// `status` 7 while recorded, 2 finished; the index file has `indexBytes`.
void MakeCapsule(Capsule& capsule, const char* name, int32_t status, int64_t durationMs, int64_t bytes,
                 size_t indexBytes = 200) {
    capsule.folder = TestSupport::MakeScratchFolder(name);
    capsule.main = Os::FromNativePath(capsule.folder + "/c.mpg");
    capsule.bookmarks = Os::FromNativePath(capsule.folder + "/c.nlbm");
    capsule.index = Os::FromNativePath(capsule.folder + "/c.nlix");
    std::filesystem::copy_file(MediaFixtures::FixturePath("cue_tv_32k.mpg"), capsule.folder + "/c.mpg");
    TestSupport::WriteFileBytes(capsule.folder + "/c.nlix", std::string(indexBytes, '\0'));
    ASSERT_TRUE(BookmarkFixture::WriteCapsuleBookmarkFile(capsule.folder + "/c.nlbm", status, durationMs, bytes));
}

// The rating filter's script beside `capsule`: US TV level 2 with V and D from the start.
std::string UsTvRatingScript(const Capsule& capsule) {
    const std::string script = capsule.folder + "/rating.txt";
    TestSupport::WriteFileBytes(script, "0 0x04A00024\n");
    return script;
}

struct Event {
    LONG event;
    LONG state;
    VARTYPE type;
    LONG value;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.event << ", state " << e.state << ", vt " << e.type << ", " << std::hex << e.value
               << std::dec << "}";
}

// The client's callback: every event, from any thread.
class Events final : public INolmConverterCallback {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT OnConverterEvent(void*, LONG event, LONG state, VARIANT value) override {
        std::lock_guard guard(m_lock);
        m_events.push_back({event, state, value.vt, value.lVal});
        return S_OK;
    }
    std::vector<Event> Of(LONG event) {
        std::lock_guard guard(m_lock);
        std::vector<Event> found;
        for (const Event& e : m_events) {
            if (e.event == event) {
                found.push_back(e);
            }
        }
        return found;
    }
    bool Has(const Event& wanted) {
        std::lock_guard guard(m_lock);
        return std::find(m_events.begin(), m_events.end(), wanted) != m_events.end();
    }

private:
    std::mutex m_lock;
    std::vector<Event> m_events;
};

// Pumps the converter's notices on this thread and moves the session's clock until `done` holds.
bool Until(UiTestSession& session, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        session.Advance(20);
        UiTestSession::Pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

NolmRef<INolmMedia> Bag(LONG kind, std::initializer_list<std::pair<LONG, std::u16string>> texts) {
    NolmRef<INolmMedia> bag;
    EXPECT_EQ(MakeBag(CoreManager(), bag), S_OK);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = kind;
    bag->PutProperty(NOLM_PROPERTY_MEDIA_KIND, v);
    for (const auto& [id, text] : texts) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text.c_str());
        EXPECT_EQ(bag->PutProperty(id, v), S_OK);
        VariantClear(&v);
    }
    return bag;
}

// The player's interfaces of one converter.
struct Player {
    NolmRef<INolmConverter> converter;
    NolmRef<INolmPlayer> player;
    NolmRef<INolmVideoOutput2> video;
    NolmRef<INolmAudioOutput> audio;
    NolmRef<INolmParentalLock> lock;

    LONG State() {
        LONG state = -1;
        EXPECT_EQ(player->GetState(&state), S_OK);
        return state;
    }
    int64_t Position() {
        int64_t ms = -1;
        EXPECT_EQ(player->GetPosition(&ms), S_OK);
        return ms;
    }
};

// The core as the converter's manager, whose bags can be made to fail (the index refresh needs them).
class FailingManager final : public ForwardingManager {
public:
    HRESULT CreateObject(LONG kind, REFIID iid, void** object) override {
        return failing ? E_OUTOFMEMORY : ForwardingManager::CreateObject(kind, iid, object);
    }

    std::atomic<bool> failing{false};
};

// The feed source's module stays loaded as in the graph's tests (with the libraries the graph's filters
// share, which keep what they made).
class CapsuleConverterTest : public CapsuleGraphTest {
protected:
    // The converter the plug-in's class in lib/NolmDevices makes for `capsule` and a playback
    // destination, with the core as manager and `events` (when given) as callback.
    Player Make(const Capsule& capsule, Events* events) {
        void* module = dlopen(NOLM_VIDEO_CAPSULE_MODULE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(module, nullptr) << dlerror();
        using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
        auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(module, "DllGetClassObject"));
        NolmRef<IClassFactory> factory;
        NolmRef<INolmClass> klass;
        EXPECT_EQ(getClassObject(CLSID_NolmVideoCapsuleClass, IID_IClassFactory, factory.Out()), S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmClass, klass.Out()), S_OK);
        NolmRef<INolmMedia> source =
            Bag(2, {{500, capsule.main}, {516, capsule.bookmarks}, {518, capsule.index}});
        Player made;
        EXPECT_EQ(klass->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia, Bag(4, {}).Get(),
                                      IID_INolmConverter, made.converter.Out()),
                  S_OK);
        EXPECT_EQ(made.converter->QueryInterface(IID_INolmPlayer, made.player.Out()), S_OK);
        EXPECT_EQ(made.converter->QueryInterface(IID_INolmVideoOutput2, made.video.Out()), S_OK);
        EXPECT_EQ(made.converter->QueryInterface(IID_INolmAudioOutput, made.audio.Out()), S_OK);
        EXPECT_EQ(made.converter->QueryInterface(IID_INolmParentalLock, made.lock.Out()), S_OK);
        EXPECT_EQ(made.converter->SetConverterCsManager(IID_INolmCsManager, &m_manager), S_OK);
        if (events != nullptr) {
            EXPECT_EQ(made.converter->SetConverterCallback(events), S_OK);
        }
        return made;
    }

    UiTestSession m_session;
    FailingManager m_manager;
};

// A finished capsule below 64 KiB is refused; a recorded one is waited for until it is long and large
// enough and its index file holds more than its head; a second open is refused. Before an open the
// player answers without a graph; before the build the kept rate and the audio mode at 0.
TEST_F(CapsuleConverterTest, OpensFinishedAndGrowingCapsulesOnceTheyArePlayable) {
    ASSERT_TRUE(m_session.Started());
    struct OpenCase {
        const char* name;
        int32_t status;
        int64_t durationMs;
        int64_t bytes;
        size_t indexBytes;
        HRESULT result;
    };
    for (const OpenCase& c : {OpenCase{"capsule-small", 2, kRecordingMs, 65535, 200, kCapsuleTooSmall},
                              OpenCase{"capsule-short", 7, 1000, 30000, 200, S_OK},
                              OpenCase{"capsule-headonly", 7, 20000, 1 << 20, 112, S_OK}}) {
        SCOPED_TRACE(c.name);
        Capsule capsule;
        MakeCapsule(capsule, c.name, c.status, c.durationMs, c.bytes, c.indexBytes);
        Player made = Make(capsule, nullptr);
        // The recorder goes on: the capsule grows, then its index file.
        std::thread recorder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (c.durationMs < 1500) {
                Status(capsule, kPropertyDuration, 1500);
                Status(capsule, kPropertyFileSize, 65536);
            }
            if (c.indexBytes <= 112) {
                TestSupport::WriteFileBytes(capsule.folder + "/c.nlix", std::string(113, '\0'));
            }
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(made.converter->OpenConverter(0), c.result);
        recorder.join();
        if (c.result == S_OK) {
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50)) << "waited";
            EXPECT_EQ(made.converter->OpenConverter(0), E_FAIL) << "open already";
            LONG mode = 0;
            EXPECT_EQ(made.audio->GetSourceAudioMode(&mode), S_OK) << "the monitor runs without a callback";
            EXPECT_EQ(mode, NOLM_AUDIO_STEREO);
        }
        EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    }

    Capsule capsule;
    MakeCapsule(capsule, "capsule-open", 2, kRecordingMs, 1 << 20);
    Events events;
    Player made = Make(capsule, &events);
    double rate = 0;
    LONG value = 0;
    ULONG caps = 7;
    EXPECT_EQ(made.player->Play(), E_FAIL);
    EXPECT_EQ(made.player->GetRate(&rate), E_FAIL);
    EXPECT_EQ(made.player->GetRate(nullptr), E_POINTER);
    EXPECT_EQ(made.player->GetPosition(nullptr), E_POINTER);
    EXPECT_EQ(made.audio->GetSourceAudioMode(&value), E_FAIL);
    EXPECT_EQ(made.player->GetPlayCaps(&caps), S_OK);
    EXPECT_EQ(caps, 0u);
    EXPECT_EQ(made.player->SetTimeFormat(1), E_INVALIDARG);
    EXPECT_EQ(made.player->SetTimeFormat(32), S_OK);
    EXPECT_EQ(made.player->GetTimeFormat(&value), S_OK);
    EXPECT_EQ(value, 32);
    EXPECT_EQ(made.player->GetTimeFormatCaps(&caps), S_OK);
    EXPECT_EQ(caps, 32u);
    EXPECT_EQ(made.player->GetState(nullptr), E_POINTER);
    EXPECT_EQ(made.player->FastForward(), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(made.video->GetVisible(&value), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(made.video->GetAvailablePreviewMode(&value), S_OK);
    EXPECT_EQ(value, 0x4121) << "no overlay hardware";
    LONG size = 0;
    BYTE* image = nullptr;
    EXPECT_EQ(made.video->GetCurrentImage(&size, &image), E_FAIL);
    EXPECT_EQ(made.video->DisplayModeChanged(0), E_FAIL);
    EXPECT_EQ(made.video->PutRendererParameter(3, 4), E_FAIL);

    ASSERT_EQ(made.converter->OpenConverter(0), S_OK);
    EXPECT_EQ(made.player->Play(), E_FAIL) << "not powered on";
    EXPECT_EQ(made.State(), kStopped);
    EXPECT_EQ(made.player->SetRate(-2.0), S_OK);
    EXPECT_EQ(made.player->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, -2.0);
    int64_t duration = 0;
    EXPECT_EQ(made.player->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, kRecordingMs);
    EXPECT_EQ(made.audio->GetSourceAudioMode(&value), S_OK);
    EXPECT_EQ(value, NOLM_AUDIO_STEREO);
    EXPECT_EQ(events.Of(kEventAudioMode), (std::vector<Event>{{kEventAudioMode, kPlaying, VT_I4, 2}}));
    EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    EXPECT_EQ(made.player->GetDuration(&duration), E_FAIL);
}

// A recording whose side files never grow past their heads is given up after the recorder's time:
// an index file that keeps its 112 bytes, and a bookmark file that never passes its first picture's
// 14,400 bytes. Both wait about 10 s on the process clock, so the two opens wait side by side.
TEST_F(CapsuleConverterTest, GivesUpARecordingWhoseSideFilesStayAtTheirHeads) {
    ASSERT_TRUE(m_session.Started());
    Capsule indexHead;
    MakeCapsule(indexHead, "capsule-index-head", 7, 20000, 1 << 20, 112);
    Capsule bookmarkHead;
    MakeCapsule(bookmarkHead, "capsule-bookmark-head", 7, 20000, 1 << 20);
    std::filesystem::resize_file(bookmarkHead.folder + "/c.nlbm", 14400);
    struct Open {
        Player made;
        HRESULT result = S_OK;
        std::chrono::steady_clock::duration took{};
    };
    Open opens[] = {{Make(indexHead, nullptr)}, {Make(bookmarkHead, nullptr)}};
    std::vector<std::thread> waiting;
    for (Open& open : opens) {
        waiting.emplace_back([&open] {
            const auto started = std::chrono::steady_clock::now();
            open.result = open.made.converter->OpenConverter(0);
            open.took = std::chrono::steady_clock::now() - started;
        });
    }
    for (std::thread& thread : waiting) {
        thread.join();
    }
    for (Open& open : opens) {
        SCOPED_TRACE(&open == &opens[0] ? "index file" : "bookmark file");
        EXPECT_EQ(open.result, E_FAIL);
        EXPECT_GE(open.took, std::chrono::seconds(9)) << "waited for the recorder";
        EXPECT_EQ(open.made.converter->CloseConverter(), S_OK);
    }
}

// Built in a window: play, pause, a backward scan past the start (10), a forward one past the end (8),
// the end while playing (8, paused), Stop at 0, and the main file cut and removed while playing (5).
TEST_F(CapsuleConverterTest, PlaysPausesScansAndEndsAFinishedCapsule) {
    ASSERT_TRUE(m_session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    Capsule capsule;
    MakeCapsule(capsule, "capsule-play", 2, kRecordingMs, 1 << 20);
    Events events;
    Player made = Make(capsule, &events);
    ASSERT_EQ(made.converter->OpenConverter(0), S_OK);
    ASSERT_EQ(made.video->PutOwner(owner.Value()), S_OK);
    ASSERT_EQ(made.video->PowerOn(), S_OK);
    EXPECT_EQ(made.State(), kStopped);
    // The Video Mixing Renderer path's picture (a 352 x 240 DIB once the paused one is drawn) and its
    // repaint on a display-mode change; it takes no renderer parameter.
    LONG size = 0;
    BYTE* image = nullptr;
    ASSERT_TRUE(Until(m_session, [&] { return made.video->GetCurrentImage(&size, &image) != E_FAIL; }));
    ASSERT_NE(image, nullptr);
    VideoBitmapHeader header{};
    std::memcpy(&header, image, sizeof header);
    EXPECT_EQ(std::vector<LONG>({header.biWidth, header.biHeight, LONG(header.biBitCount), size}),
              std::vector<LONG>({352, 240, 32, LONG(sizeof header + 352 * 240 * 4)}));
    CoTaskMemFree(image);
    EXPECT_EQ(made.video->DisplayModeChanged(0), S_OK);
    EXPECT_EQ(made.video->PutRendererParameter(3, 4), NOLM_E_NOT_OFFERED);
    ASSERT_EQ(made.player->Play(), S_OK);
    EXPECT_EQ(made.State(), kPlaying);
    EXPECT_TRUE(events.Has({kEventAudioMode, kPlaying, VT_I4, NOLM_AUDIO_STEREO}));
    ASSERT_EQ(made.player->Pause(1), S_OK);
    EXPECT_EQ(made.State(), kPaused);

    const auto count = [&](LONG event) { return events.Of(event).size(); };
    ASSERT_EQ(made.player->Seek(1000), S_OK);
    ASSERT_EQ(made.player->SetRate(-2.0), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return count(kEventStart) > 0; }));
    EXPECT_EQ(events.Of(kEventStart).front(), (Event{kEventStart, kPaused, VT_I4, 0}));
    EXPECT_EQ(made.Position(), 0);

    ASSERT_EQ(made.player->SetRate(4.0), S_OK);
    ASSERT_EQ(made.player->Seek(kRecordingMs - 300), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return count(kEventEnd) > 0; }));
    EXPECT_EQ(events.Of(kEventEnd).front(), (Event{kEventEnd, kPaused, VT_I4, 0}));
    EXPECT_EQ(made.Position(), kRecordingMs);

    ASSERT_EQ(made.player->SetRate(1.0), S_OK);
    ASSERT_EQ(made.player->Seek(kRecordingMs - 300), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return count(kEventEnd) > 1; })) << "the end while playing";
    EXPECT_EQ(events.Of(kEventEnd).back(), (Event{kEventEnd, kPaused, VT_I4, 0}));
    EXPECT_EQ(made.State(), kPaused);
    ASSERT_EQ(made.player->Stop(), S_OK);
    EXPECT_EQ(made.State(), kStopped);
    EXPECT_EQ(made.Position(), 0);
    EXPECT_EQ(count(kEventEnd), 2u) << "the graph's end while paused at the end tells nothing";

    ASSERT_EQ(made.player->Play(), S_OK);
    std::filesystem::resize_file(capsule.folder + "/c.mpg", 0);
    std::filesystem::remove(capsule.folder + "/c.mpg");
    ASSERT_EQ(made.player->Seek(500), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return count(NOLM_EVENT_ERROR) > 0; }));
    EXPECT_EQ(events.Of(NOLM_EVENT_ERROR).front(), (Event{NOLM_EVENT_ERROR, kStopped, VT_I4, kSourceFileGone}));
    EXPECT_EQ(made.State(), kStopped);
    // The abort ended the index monitor: asking for the audio mode starts a new one.
    const size_t modes = count(kEventAudioMode);
    LONG mode = 0;
    EXPECT_EQ(made.audio->GetSourceAudioMode(&mode), S_OK);
    EXPECT_EQ(count(kEventAudioMode), modes + 1);
    EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    DestroyWindow(owner);
}

// A capsule still recorded: a new audio-mode record is followed at the playing position (21), also
// one written in two parts; a fast scan stops at the recording edge and plays on (42, rate 1); a
// refresh of the index that fails is told (5).
TEST_F(CapsuleConverterTest, FollowsAGrowingCapsulesAudioModesAndItsRecordingEdge) {
    ASSERT_TRUE(m_session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    Capsule capsule;
    MakeCapsule(capsule, "capsule-growing", 7, 20000, 1 << 20);
    Events events;
    Player made = Make(capsule, &events);
    ASSERT_EQ(made.converter->OpenConverter(0), S_OK);
    ASSERT_EQ(made.video->PutOwner(owner.Value()), S_OK);
    ASSERT_EQ(made.video->PowerOn(), S_OK);
    ASSERT_EQ(made.player->Seek(1000), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    EXPECT_EQ(events.Of(kEventAudioMode), (std::vector<Event>{{kEventAudioMode, kPlaying, VT_I4, 2}}));
    // A new record, and half of the one after it: the first is read, the other once it is whole.
    const std::string bookmarkFile = capsule.folder + "/c.nlbm";
    const std::string bytes = AudioModeBytes(capsule.folder, 900, NOLM_AUDIO_SURROUND);
    AppendBytes(bookmarkFile, AudioModeBytes(capsule.folder, 800, NOLM_AUDIO_DUAL_MONO_MAIN) + bytes.substr(0, 9));
    const Event dualMono{kEventAudioMode, kPlaying, VT_I4, NOLM_AUDIO_DUAL_MONO_MAIN};
    ASSERT_TRUE(Until(m_session, [&] { return events.Has(dualMono); }));
    LONG mode = 0;
    EXPECT_EQ(made.audio->GetSourceAudioMode(&mode), S_OK);
    EXPECT_EQ(mode, NOLM_AUDIO_DUAL_MONO_MAIN);
    AppendBytes(bookmarkFile, bytes.substr(9));
    ASSERT_TRUE(Until(m_session, [&] { return events.Has({kEventAudioMode, kPlaying, VT_I4, NOLM_AUDIO_SURROUND}); }));
    EXPECT_TRUE(events.Of(NOLM_EVENT_ERROR).empty()) << "a record cut short is no failure";

    ASSERT_EQ(made.player->Seek(16700), S_OK);
    ASSERT_EQ(made.player->SetRate(2.0), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return !events.Of(kEventRecordingEdge).empty(); }));
    EXPECT_EQ(events.Of(kEventRecordingEdge).front(), (Event{kEventRecordingEdge, kPlaying, VT_I4, 0}));
    double rate = 0;
    EXPECT_EQ(made.player->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(made.State(), kPlaying);

    m_manager.failing = true;
    ASSERT_TRUE(Until(m_session, [&] { return !events.Of(NOLM_EVENT_ERROR).empty(); }));
    EXPECT_EQ(events.Of(NOLM_EVENT_ERROR).front(), (Event{NOLM_EVENT_ERROR, kPlaying, VT_I4, kIndexRefreshFailed}));
    EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    DestroyWindow(owner);
}

// A US TV rating (level 2, V and D) locked by V for its level: the converter tells the new rating
// (37) and that it may not be shown (770, 0), the sound is silenced and a volume put meanwhile kept;
// lifting the lock tells 770 with 1 and puts that volume.
TEST_F(CapsuleConverterTest, TellsTheRatingAndThePermissionAndSilencesALockedProgramme) {
    ASSERT_TRUE(m_session.Started());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    Capsule capsule;
    MakeCapsule(capsule, "capsule-rating", 2, kRecordingMs, 1 << 20);
    const std::string script = UsTvRatingScript(capsule);
    const std::string log = capsule.folder + "/render.log";
    Events events;
    Player made = Make(capsule, &events);
    EXPECT_EQ(made.lock->PutLockSetting(2, 2, 0x04), E_FAIL) << "not open";
    ASSERT_EQ(made.converter->OpenConverter(0), S_OK);
    ASSERT_EQ(made.lock->PutLockSetting(2, 2, 0x04), S_OK);
    ASSERT_EQ(made.video->PutOwner(owner.Value()), S_OK);
    // The menu-background path hands out its filter, and through it the graph's rating filter.
    NolmRef<INolmMedia> media = Bag(0, {{11145, GuidText(CLSID_PageBackFilter)}});
    ASSERT_EQ(made.video->PutPreviewMode(0x4000, IID_INolmMedia, media.Get()), S_OK);
    ::setenv("VELMORA_RATING_SCRIPT", script.c_str(), 1);
    ::setenv("VELMORA_RENDER_LOG", log.c_str(), 1);
    const HRESULT built = made.video->PowerOn();
    ::unsetenv("VELMORA_RATING_SCRIPT");
    ASSERT_EQ(built, S_OK);
    NolmRef<IBaseFilter> pageBack;
    ASSERT_EQ(made.video->GetCustomInterface(IID_IBaseFilter, reinterpret_cast<void**>(pageBack.Out())), S_OK);
    FILTER_INFO info{};
    ASSERT_EQ(pageBack->QueryFilterInfo(&info), S_OK);
    NolmRef<IFilterGraph> graph(info.pGraph);
    NolmRef<IBaseFilter> rating;
    ASSERT_EQ(graph->FindFilterByName(u"Rating Decoder Filter", reinterpret_cast<IBaseFilter**>(rating.Out())), S_OK);
    FeedRatingFilter(rating.Get());

    const Event hidden{kEventPermission, kStopped, VT_UI4, 0};
    ASSERT_TRUE(Until(m_session, [&] { return events.Has(hidden); }));
    EXPECT_EQ(events.Of(kEventRating), (std::vector<Event>{{kEventRating, kStopped, VT_I4, 0}}));
    LONG system = -1;
    LONG level = -1;
    LONG attribute = -1;
    EXPECT_EQ(made.lock->GetCurrentRating(&system, &level, &attribute), S_OK);
    EXPECT_EQ(std::vector<LONG>({system, level, attribute}), std::vector<LONG>({2, 2, 0x24}));
    LONG volume = 1;
    EXPECT_EQ(made.audio->GetVolume(&volume), S_OK); // waits for the check to end
    EXPECT_EQ(volume, 0) << "the volume to put back";
    EXPECT_EQ(VolumesPut(log), std::vector<std::string>{"put_Volume -10000"});
    EXPECT_EQ(made.audio->PutVolume(-2000), S_OK);
    EXPECT_EQ(VolumesPut(log).size(), 1u) << "kept while silenced";
    ASSERT_EQ(made.lock->PutLockSetting(2, 2, 0), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return events.Has({kEventPermission, kStopped, VT_UI4, 1}); }));
    EXPECT_EQ(VolumesPut(log), (std::vector<std::string>{"put_Volume -10000", "put_Volume -2000"}));
    ::unsetenv("VELMORA_RENDER_LOG");
    EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    EXPECT_EQ(made.lock->CanShow(&attribute), E_FAIL);
    DestroyWindow(owner);
}

// With the overlay hardware's probes the Palvo and Hydrel modes are available. The Citrel path has no
// rating branch, so a rated and locked programme rates (0, 0, 0) and tells nothing; the Hydrel path
// takes the renderer parameter and offers no current image; in the Palvo mode the end while playing
// seeks to the duration.
TEST_F(CapsuleConverterTest, OverlayModesTakeTheirPathsOperationsAndEndOnTheLastPicture) {
    ASSERT_TRUE(m_session.Started());
    RegisteredOverlayRenderers registered;
    ASSERT_TRUE(registered.Ok());
    const HWND owner = MakeOwner();
    ASSERT_TRUE(owner);
    Capsule capsule;
    MakeCapsule(capsule, "capsule-overlay", 2, kRecordingMs, 1 << 20);
    const std::string script = UsTvRatingScript(capsule);
    Events events;
    Player made = Make(capsule, &events);
    LONG modes = 0;
    EXPECT_EQ(made.video->GetAvailablePreviewMode(&modes), S_OK);
    EXPECT_EQ(modes, 0xE121);
    ASSERT_EQ(made.converter->OpenConverter(0), S_OK);
    ASSERT_EQ(made.video->PutOwner(owner.Value()), S_OK);

    ASSERT_EQ(made.video->PutPreviewMode(0x1000, GUID_NULL, nullptr), S_OK);
    EXPECT_EQ(made.video->PutRendererParameter(3, 4), NOLM_E_NOT_OFFERED);
    ASSERT_EQ(made.lock->PutLockSetting(2, 2, 0x04), S_OK);
    ::setenv("VELMORA_RATING_SCRIPT", script.c_str(), 1);
    const HRESULT built = made.video->PowerOn();
    ::unsetenv("VELMORA_RATING_SCRIPT");
    ASSERT_EQ(built, S_OK);
    EXPECT_EQ(made.video->DisplayModeChanged(0), S_FALSE);
    ASSERT_EQ(made.player->Play(), S_OK); // a forced rating check
    UiTestSession::Pump();
    LONG rating[3] = {-1, -1, -1};
    EXPECT_EQ(made.lock->GetCurrentRating(&rating[0], &rating[1], &rating[2]), S_OK);
    EXPECT_EQ(std::vector<LONG>(rating, rating + 3), std::vector<LONG>({0, 0, 0}));
    EXPECT_TRUE(events.Of(kEventRating).empty());
    EXPECT_TRUE(events.Of(kEventPermission).empty());
    ASSERT_EQ(made.video->PowerOff(), S_OK);

    ASSERT_EQ(made.video->PutPreviewMode(0x8000, GUID_NULL, nullptr), S_OK);
    ASSERT_EQ(made.video->PowerOn(), S_OK);
    EXPECT_EQ(made.video->PutRendererParameter(3, 4), S_OK);
    LONG size = 0;
    BYTE* image = nullptr;
    EXPECT_EQ(made.video->GetCurrentImage(&size, &image), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(made.video->DisplayModeChanged(0), S_OK);
    ASSERT_EQ(made.video->PowerOff(), S_OK);

    ASSERT_EQ(made.video->PutPreviewMode(0x2000, GUID_NULL, nullptr), S_OK);
    ASSERT_EQ(made.video->PowerOn(), S_OK);
    ASSERT_EQ(made.player->Seek(kRecordingMs - 300), S_OK);
    ASSERT_EQ(made.player->Play(), S_OK);
    ASSERT_TRUE(Until(m_session, [&] { return !events.Of(kEventEnd).empty(); }));
    EXPECT_EQ(events.Of(kEventEnd), (std::vector<Event>{{kEventEnd, kPaused, VT_I4, 0}}));
    EXPECT_EQ(made.Position(), kRecordingMs);
    EXPECT_EQ(made.converter->CloseConverter(), S_OK);
    DestroyWindow(owner);
}

} // namespace
} // namespace Velmora::NolmVideoCapsule::ConverterTest
