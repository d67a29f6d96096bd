// The device object over the simulated camcorder: the preview window hand-over (the receive is set up
// again only when a window comes or goes) and the movie of a closed DV capture file with the sound
// file beside it.
#include "CamcorderFixture.h"

#include "CamcorderIntakeResult.h"
#include "MessageReceivers.h"
#include "VideoDevice.h"
#include "VideoDeviceObservable.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"

#include <ctime>
#include <optional>

namespace Velmora::CamcorderTest {
namespace {

using DeviceObjectTest = CamcorderFixture;

// The DV plug-in's first device moniker.
IMoniker* DvMoniker() {
    // Asks the locator for plug-ins that handle DV AVI in either video system, creates the first
    // one found as a device enumerator and takes its first moniker. Returns null when any step
    // fails; otherwise the caller owns one reference and must release it.
    ICapturePluginLocator* locator = nullptr;
    if (FAILED(CreateCaptureLibraryObject(CLSID_CapturePluginLocator, IID_ICapturePluginLocator,
                                          reinterpret_cast<void**>(&locator)))) {
        return nullptr;
    }
    const GUID formats[] = {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL};
    // Zeroed so that `ids` is a null pointer if the search fills nothing in; CoTaskMemFree below
    // accepts null.
    CapturePluginList plugins{};
    IMoniker* moniker = nullptr;
    if (locator->Find(2, formats, &plugins) == S_OK && plugins.count > 0) {
        IDeviceEnum* devices = nullptr;
        IEnumMoniker* monikers = nullptr;
        ULONG fetched = 0;
        // The body runs when both objects were made but the enumerator had no device to give. If
        // an earlier step fails, `moniker` still holds its initial null.
        if (SUCCEEDED(CoCreateInstance(plugins.ids[0], nullptr, CLSCTX_INPROC_SERVER, IID_IDeviceEnum,
                                       reinterpret_cast<void**>(&devices))) &&
            SUCCEEDED(devices->CreateEnumrator(&monikers)) && monikers->Next(1, &moniker, &fetched) != S_OK) {
            moniker = nullptr;
        }
        // The enumerators can go here because a moniker handed out by Next carries its own
        // reference. Each pointer is tested on its own, as the chain above may have stopped
        // between the two.
        if (monikers != nullptr) {
            monikers->Release();
        }
        if (devices != nullptr) {
            devices->Release();
        }
    }
    CoTaskMemFree(plugins.ids);
    locator->Release();
    return moniker;
}

// Keeps a copy of the movie of the last kind-11 result.
class SourceKeeper final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // The void pointer is first read as the common base LCommandResult, and the dynamic_cast
        // then yields null for results of another type, which are skipped.
        const auto* result =
            dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
        if (result != nullptr && result->GetKind() == 11) {
            // A fresh source is made for each result, so nothing of an earlier movie remains in
            // it. The copy is needed because the test looks at it after the call has returned.
            kept.emplace();
            result->GetSource(*kept);
            continuation = result->IsContinuation();
        }
    }
    std::optional<LVideoSource> kept;
    // Starts as true so that a false value proves a result was received and set it.
    bool continuation = true;
};

TEST_F(DeviceObjectTest, TheReceiveIsSetUpAgainOnlyWhenAWindowComesOrGoes) {
    Use(SimCamUnit(Persona::Dv).Recording(30));
    IMoniker* moniker = DvMoniker();
    ASSERT_NE(moniker, nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"CamcorderPreviewTest";
    RegisterClassW(&windowClass);
    // A message-only window gives a real handle to pass as owner without anything appearing on the
    // screen.
    HWND window = CreateWindowExW(0, u"CamcorderPreviewTest", u"", 0, 0, 0, 320, 240, HWND_MESSAGE, HMENU{},
                                  HINSTANCE{}, nullptr);
    ASSERT_TRUE(window);
    // Declared outside the block because the device holds on to it by reference and has to be
    // destroyed first.
    VideoDeviceObservable observable;
    {
        DvVideoDevice device(*moniker, observable);
        // Counted after the device is built, so that its own set-up does not enter into the
        // differences below.
        const size_t created = Calls("Create").size();
        EXPECT_TRUE(device.SetPreviewWindow(window));
        EXPECT_EQ(Calls("Create").size(), created + 1) << "a window came";
        EXPECT_EQ(Calls("SetOwner").size(), 2u) << "shown, then shown again after the set-up";
        EXPECT_TRUE(device.SetPreviewWindow(window));
        EXPECT_EQ(Calls("Create").size(), created + 1) << "the same window again";
        EXPECT_TRUE(device.SetPreviewWindow(HWND{}));
        EXPECT_EQ(Calls("Create").size(), created + 2) << "the window went";
        // Two calls came from the first hand-over and one from giving the same window again, which
        // sets the owner anew without another Create; 2 + 1 + 0 for hiding makes 3.
        EXPECT_EQ(Calls("SetOwner").size(), 3u) << "hiding touches no owner";
        EXPECT_EQ(Calls("SetVisible 3").size(), 3u) << "hidden when built and twice when the window went";
    }
    // The block above has ended the device, so neither the moniker nor the window is taken away
    // while it is in use.
    moniker->Release();
    DestroyWindow(window);
}

TEST_F(DeviceObjectTest, AClosedDvFileBecomesAMovieWithTheSoundBesideIt) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Use(SimCamUnit(Persona::Dv).Recording(30));
    const std::filesystem::path movie = m_folder / "001-Capture0501-100000-000.avi";
    // Same folder and stem as the movie, differing in the extension alone. The device is told just
    // the movie's path, so it has to find the sound by name.
    const std::filesystem::path sound = m_folder / "001-Capture0501-100000-000.wav";
    // Each temporary stream closes at the end of its statement, so both files are complete and
    // unlocked before the device is told of them.
    std::ofstream(movie) << "movie";
    std::ofstream(sound) << "sound";
    IMoniker* moniker = DvMoniker();
    ASSERT_NE(moniker, nullptr);
    VideoDeviceObservable observable;
    SourceKeeper keeper;
    observable.addObserver(&keeper);
    {
        DvVideoDevice device(*moniker, observable);
        // Calls the handler directly, without a window or message; the two frame numbers 29 and 59
        // become the two in points checked below.
        device.OnCaptureFileClosed(movie.u16string().c_str(), LDateTime(2026, 5, 1, 10, 0, 0), {29, 59});
    }
    moniker->Release();
    ASSERT_TRUE(keeper.kept.has_value());
    EXPECT_FALSE(keeper.continuation);
    const LVideoSource& source = *keeper.kept;
    EXPECT_EQ(std::u16string(source.GetSourceFile().GetPathName().GetString()), movie.u16string());
    EXPECT_EQ(std::u16string(source.GetAudioSourceFile().GetPathName().GetString()), sound.u16string());
    EXPECT_EQ(source.GetInPointCount(), 2u);
    EXPECT_EQ(source.GetRecordingDate(), LDateTime(2026, 5, 1, 10, 0, 0));
    EXPECT_TRUE(std::filesystem::exists(sound));
    // Destroys the kept movie, and with it the files on disk. `source` refers into this optional
    // and must not be used after this step.
    keeper.kept.reset();
    EXPECT_FALSE(std::filesystem::exists(movie)) << "the movie's files go with it";
    EXPECT_FALSE(std::filesystem::exists(sound));
}

// The file events as the library sends them to a device's window: a recording date (kept only after
// 1994), chapter marks (n - 1 for a camcorder's mark of n >= 2 frames), and the close, which makes
// the movie of a known file and nothing of an unknown one.
TEST_F(DeviceObjectTest, FileEventsCollectDateAndChaptersUntilTheFileCloses) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Use(SimCamUnit(Persona::Dv).Recording(30));
    IMoniker* moniker = DvMoniker();
    ASSERT_NE(moniker, nullptr);
    VideoDeviceObservable observable;
    SourceKeeper keeper;
    Recorder recorder;
    observable.addObserver(&keeper);
    observable.addObserver(&recorder);
    {
        DvVideoDevice device(*moniker, observable);
        VideoDeviceMessageReceiveWnd window(device);
        ASSERT_TRUE(window.CreateReceiveWindow());
        // SendMessageW returns after the window has handled the message, so the record on this
        // stack and the caller's data stay valid throughout, and results can be checked right
        // after each call.
        const auto send = [&](uint32_t code, const void* data) {
            CaptureEventRecord record{sizeof record, code, 0};
            SendMessageW(window.Window(), DeviceEventMessage(), reinterpret_cast<WPARAM>(&record),
                         reinterpret_cast<LPARAM>(data));
        };
        std::tm recorded{};
        // std::tm counts years from 1900 and months from 0, so month 4 is May. The -1 below leaves
        // the C library to decide on daylight saving time.
        recorded.tm_year = 2026 - 1900;
        recorded.tm_mon = 4;
        recorded.tm_mday = 1;
        recorded.tm_hour = 10;
        recorded.tm_isdst = -1;
        std::tm old = recorded;
        old.tm_year = 1994 - 1900;
        const std::u16string first = (m_folder / "001.avi").u16string();
        const std::u16string second = (m_folder / "002.avi").u16string();
        // The second field is the file number that ties later events to this file: 1 has an
        // acceptable date, 2 one that is too old.
        const CaptureFileBlock dated{nullptr, 1, &recorded};
        const CaptureFileBlock olden{nullptr, 2, &old};
        send(CAPTURE_EVENT_FILE_CAPTURED, &dated);
        send(CAPTURE_EVENT_FILE_CAPTURED, &olden);
        // All four marks are for file 1, yet two in points are expected: frame 2 gives 1 and frame
        // 61 gives 60. The mark at frame 1 is below the minimum, and the one ending in 0 adds
        // none.
        for (const CaptureChapterMark& mark : {CaptureChapterMark{1, 1, 1}, CaptureChapterMark{1, 2, 1},
                                               CaptureChapterMark{1, 61, 0}, CaptureChapterMark{1, 61, 1}}) {
            send(CAPTURE_EVENT_CHAPTER_MARK, &mark);
        }
        // Carries the path of file 1 but the number 7, which shows that the number, not the path,
        // selects the file.
        const CaptureFileBlock unknown{first.c_str(), 7, nullptr};
        send(CAPTURE_EVENT_FILE_CLOSED, &unknown);
        EXPECT_FALSE(keeper.kept.has_value()) << "a file the table does not know";
        const CaptureFileBlock closed{first.c_str(), 1, nullptr};
        send(CAPTURE_EVENT_FILE_CLOSED, &closed);
        ASSERT_TRUE(keeper.kept.has_value());
        EXPECT_EQ(keeper.kept->GetRecordingDate(), LDateTime(2026, 5, 1, 10, 0, 0));
        ASSERT_EQ(keeper.kept->GetInPointCount(), 2u);
        EXPECT_EQ(keeper.kept->GetInPointInfo(0).GetInPoint().GetFrameIndex(), 1);
        EXPECT_EQ(keeper.kept->GetInPointInfo(1).GetInPoint().GetFrameIndex(), 60);
        const CaptureFileBlock closedOld{second.c_str(), 2, nullptr};
        send(CAPTURE_EVENT_FILE_CLOSED, &closedOld);
        // The keeper held the 2026 date until now, so the zero date shows that a new result came
        // and that the 1994 date was dropped. The in points of file 1 do not leak into file 2
        // either.
        EXPECT_EQ(keeper.kept->GetRecordingDate(), LDateTime(0.0));
        EXPECT_EQ(keeper.kept->GetInPointCount(), 0u);
        // A second close of file 1 must publish nothing, which the list of kinds at the end
        // confirms with its two entries of 11.
        send(CAPTURE_EVENT_FILE_CLOSED, &closed);
        // The window is taken down while the device it reports to still exists.
        window.DestroyReceiveWindow();
    }
    moniker->Release();
    EXPECT_EQ(recorder.Kinds(), (std::vector<int32_t>{20, 20, 11, 11})) << "each file closes once";
}

// The record lent to observers: a kind-13 result answers from the recording list, and one past the
// last recording is out of range; a copy keeps its file name.
TEST(CamcorderIntakeResultTest, TheRecordingListAndCopiesAnswerThroughTheView) {
    RecordingList list;
    list.Reset(2);
    // Each entry holds start, end and duration. The total is set by hand below, with no allowance
    // added, so 60000 must come back unchanged.
    list.entries = {{0, 900, 30000}, {1200, 2100, 30000}};
    list.totalDuration = 60000;
    list.blankTape = true;
    CamcorderIntakeResult scan(13);
    scan.SetRecordingList(list);
    // Reads through the const interface that observers are given, not through the class that has
    // the setters.
    const LCamcorderIntakeResult& view = scan;
    EXPECT_EQ(view.GetCommandId(), LCommandId{1100});
    EXPECT_EQ(view.GetKind(), 13);
    EXPECT_EQ(view.GetRecordingCount(), 2u);
    EXPECT_EQ(view.GetRecordingsDuration(), 60000u);
    EXPECT_EQ(view.GetRecordingDuration(1), 30000u);
    // Indexes start at 0, so with two recordings 1 is the last valid one and 2 must throw.
    EXPECT_THROW(view.GetRecordingDuration(2), std::out_of_range);
    EXPECT_TRUE(view.IsBlankTape());
    EXPECT_FALSE(view.IsCleaningTape());

    CamcorderIntakeResult opened(15);
    opened.SetFileName(LString(u"001-Capture.avi"));
    const CamcorderIntakeResult copy = opened;
    LString name;
    copy.GetFileName(name);
    EXPECT_EQ(name, LString(u"001-Capture.avi"));
    EXPECT_EQ(copy.GetRecordingCount(), 0u) << "no list outside kind 13";
    EXPECT_THROW(copy.GetRecordingDuration(0), std::out_of_range);
    CamcorderIntakeResult progress(19);
    progress.SetProgress(1000, 4000);
    EXPECT_EQ(progress.GetElapsed(), 1000u);
    EXPECT_EQ(progress.GetTotal(), 4000);
}

} // namespace
} // namespace Velmora::CamcorderTest
