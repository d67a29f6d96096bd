// The preview converter and its preview hardware object over SimTv's tuner: the allowed and default
// preview modes and the window adapter they pick, PowerOn's failures, the converter's own answers,
// the sound under an auto scan and under the parental lock, the picture in the owner window, device
// event 4, and bad input.
#include "HalFixture.h"
#include "NolmHalInput.h"
#include "NolmTvDevicePreview.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/KeptFiles.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

#include <atomic>
#include <functional>
#include <thread>

namespace Velmora::NolmDevices::HalTesting {
namespace {

// A rating of the US TV system, level 2, violence and drug content; the lock mask 0x04 forbids it.
constexpr char kRated[] = "rating = 0x04A00024\n";

// Each test describes the tuner as scenario text, opens a converter through Opened, and then
// judges it by return codes, by the device calls written to the log and by the events gathered in
// m_events.
class TvPreviewTest : public HalTest {
protected:
    // The tuner T with `fields`, and a preview converter over it opened with the events callback.
    NolmRef<CNolmTvDevicePreview> Opened(const std::string& fields) {
        // The fields land in the same [tuner] section after the name, so callers pass whole `key =
        // value` lines, each with its newline.
        Scenario("[tuner]\nname = T\n" + fields);
        // The log is emptied and m_seen reset together: m_seen is an index into the log's Renderer
        // lines, and an old value could point past the end of the new, shorter list.
        TestSupport::WriteFileBytes(m_log, "");
        m_seen = 0;
        NolmRef<CNolmTvDevicePreview> preview(new CNolmTvDevicePreview());
        // These checks are EXPECT, not ASSERT, because ASSERT returns without a value and cannot
        // stand in a function that returns one. A failed step is recorded and the test goes on
        // with the converter as it is.
        EXPECT_EQ(preview->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
        // Media kind 4 names a preview destination; with kind 2 OpenConverter fails, as
        // BadInputIsRefused shows.
        EXPECT_EQ(preview->SetConverterDestination(IID_INolmMedia, Bag({{NOLM_PROPERTY_MEDIA_KIND, 4}}).Get()), S_OK);
        EXPECT_EQ(preview->SetConverterCallback(m_events.Get()), S_OK);
        EXPECT_EQ(preview->OpenConverter(0), S_OK);
        return preview;
    }
    // The renderer flags logged since the last call.
    std::vector<std::string> NewRendererLines() {
        // Lines gives the whole list on each call, so the new entries are those from index m_seen
        // on. Tests also call this just before PowerOn, ignoring the result, to skip what was
        // logged earlier.
        std::vector<std::string> lines = Lines("Renderer");
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(m_seen), lines.end());
        m_seen = lines.size();
        return fresh;
    }

    // Held by the fixture, so the callback object outlives the converters, which are locals of the
    // test bodies. Its values add up over a test.
    const NolmRef<Events> m_events{new Events()};
    // How many Renderer lines have been handed out already; valid for the current log only.
    size_t m_seen = 0;
};

// The chosen adapter is seen from outside by two traces: the flags its renderer was initialised
// with, and whether GetZoomMode is forwarded. A null adapter leaves no Renderer line at all.
TEST_F(TvPreviewTest, TheDevicesPropertiesGiveTheAllowedAndDefaultModesAndTheModeTheAdapter) {
    struct Case {
        const char* fields;
        LONG allowed;
        LONG mode; // 0: the default
        const char* renderer; // the initialise logged, or none
        HRESULT zoom;         // GetZoomMode: the Palvo adapters forward it
    };
    // The log shows flags in decimal. Mode 0x1 lacks bit 0x20 and gives 2; bit 0x10000 adds
    // 0x1000, so 0x10001 gives 0x1002 = 4098, and the default 0x10121, which has 0x20, gives
    // 0x1000 = 4096. The Palvo modes give 0 although they lack 0x20.
    const Case cases[] = {
        {"capabilities = 0x10\nextra = 3\n", 0x16121, 0, "Renderer 4096", NOLM_E_NOT_OFFERED}, // 0x10121
        {"capabilities = 0x10\n", 0x6000, 0, "Renderer 0", S_OK},                               // 0x2000, Palvo
        {"capabilities = 0x200\n", 0xC000, 0, "Renderer 0", S_OK},                              // 0x8000, Palvo
        {"capabilities = 0x20\n", 0x5121, 0, "Renderer 0", NOLM_E_NOT_OFFERED},                 // 0x121
        {"extra = 3\n", 0x14121, 0x121, "Renderer 0", NOLM_E_NOT_OFFERED},
        {"extra = 3\n", 0x14121, 0x1, "Renderer 2", NOLM_E_NOT_OFFERED},
        {"extra = 3\n", 0x14121, 0x10001, "Renderer 4098", NOLM_E_NOT_OFFERED},
        {"", 0x4121, 0x100, nullptr, NOLM_E_NOT_OFFERED}, // the null adapter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields << " mode " << c.mode);
        const NolmRef<CNolmTvDevicePreview> preview = Opened(c.fields);
        LONG allowed = 0;
        ASSERT_EQ(preview->GetAvailablePreviewMode(&allowed), S_OK);
        EXPECT_EQ(allowed, c.allowed);
        // With 0 no mode is put, so PowerOn has to work from the default that follows from the
        // device's properties.
        if (c.mode != 0) {
            ASSERT_EQ(preview->PutPreviewMode(c.mode, IID_INolmMedia, nullptr), S_OK);
        }
        // Skips what was logged so far, so that the comparison below sees PowerOn's lines alone.
        NewRendererLines();
        ASSERT_EQ(preview->PowerOn(), S_OK);
        EXPECT_EQ(NewRendererLines(), c.renderer != nullptr ? std::vector<std::string>{c.renderer}
                                                            : std::vector<std::string>{});
        ULONG zoom = 0;
        EXPECT_EQ(preview->GetZoomMode(&zoom), c.zoom);
        // The refused second PowerOn must leave the running preview alone: PowerOff still succeeds
        // after it.
        EXPECT_EQ(preview->PowerOn(), E_FAIL) << "twice";
        EXPECT_EQ(preview->PowerOff(), S_OK);
        EXPECT_EQ(preview->CloseConverter(), S_OK);
    }
}

TEST_F(TvPreviewTest, ARefusedModeStaysAndAFailedPowerOnIsExplainedByTheOverlayTest) {
    ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
    NolmRef<CNolmTvDevicePreview> preview = Opened("");
    // A tuner without extra fields allows 0x4121, which does not contain 0x2. The call reports the
    // refusal, yet the mode is stored, and as its bit 0x1 is clear the next PowerOn takes the null
    // adapter.
    EXPECT_EQ(preview->PutPreviewMode(0x2, IID_INolmMedia, nullptr), E_INVALIDARG);
    NewRendererLines();
    ASSERT_EQ(preview->PowerOn(), S_OK);
    EXPECT_TRUE(NewRendererLines().empty()) << "mode 2 kept: the null adapter, no renderer";
    EXPECT_EQ(preview->PowerOff(), S_OK);
    EXPECT_EQ(preview->CloseConverter(), S_OK);

    // A renderer that cannot start: with 0x20 the display's answer explains it.
    preview = Opened("fail = Renderer\n");
    // 0x121 has bit 0x1, which asks for a window renderer, and bit 0x20, which turns on the
    // overlay test after a failure.
    ASSERT_EQ(preview->PutPreviewMode(0x121, IID_INolmMedia, nullptr), S_OK);
    EXPECT_EQ(preview->PowerOn(), NOLM_E_NO_OVERLAY) << "headless: no YUY2 pictures";
    // This changes the answer of the headless display for the whole process, not for one
    // converter, so it is set back right after the check.
    SetHeadlessYuy2Pictures(true);
    EXPECT_EQ(preview->PowerOn(), E_FAIL) << "a display with them: the renderer's failure";
    SetHeadlessYuy2Pictures(false);
    // The display again offers no YUY2 pictures here. As mode 0x1 lacks 0x20 that is not looked
    // at, and the renderer's plain failure comes back instead of NOLM_E_NO_OVERLAY.
    ASSERT_EQ(preview->PutPreviewMode(0x1, IID_INolmMedia, nullptr), S_OK);
    EXPECT_EQ(preview->PowerOn(), E_FAIL) << "without 0x20 no overlay test";
    LONG state = 0;
    ASSERT_EQ(preview->GetState(&state), S_OK);
    EXPECT_EQ(state, 2) << "a failed PowerOn stops the device";
    EXPECT_EQ(preview->CloseConverter(), S_OK);
    StopUiRuntime();
}

TEST_F(TvPreviewTest, TheConverterAnswersForItselfAndPassesTheRestToThePreview) {
    const NolmRef<CNolmTvDevicePreview> preview = Opened("");
    ULONG caps = 0;
    EXPECT_EQ(preview->GetPlayCaps(&caps), S_OK);
    EXPECT_EQ(caps, 3u);
    // 77 is a marker: it comes back untouched, so S_OK from this method does not mean that a mode
    // was written.
    LONG mode = 77;
    EXPECT_EQ(preview->GetPreviewMode(&mode), S_OK);
    EXPECT_EQ(mode, 77) << "the caller's value";
    NolmRef<INolmVideoOutput2> second;
    ASSERT_EQ(preview->QueryInterface(IID_INolmVideoOutput2, second.Out()), S_OK);
    NolmRef<INolmVideoOutput> first;
    ASSERT_EQ(preview->QueryInterface(IID_INolmVideoOutput, first.Out()), S_OK);
    // INolmVideoOutput is a base of INolmVideoOutput2, and both queries must give the same
    // address: one interface pointer serves old and new clients.
    EXPECT_EQ(static_cast<INolmVideoOutput*>(second.Get()), first.Get()) << "one table";
    EXPECT_EQ(second->PutRendererParameter(1, 1), NOLM_E_NOT_OFFERED);
    EXPECT_EQ(first->GetVisible(&mode), NOLM_E_NOT_OFFERED);
    // Each face is released at the end of its round, so the queries leave no references behind on
    // the converter.
    for (const IID& iid : {IID_INolmAutoScan, IID_INolmAutoScan2, IID_INolmTvAudio, IID_INolmPowerManager,
                           IID_INolmClosedCaption, IID_INolmParentalLock, IID_INolmOutput, IID_INolmTvTuner}) {
        NolmRef<IUnknown> face;
        EXPECT_EQ(preview->QueryInterface(iid, face.Out()), S_OK);
    }
    NolmRef<INolmClosedCaption> captions;
    ASSERT_EQ(preview->QueryInterface(IID_INolmClosedCaption, captions.Out()), S_OK);
    // The value is reduced to shown or hidden: 5 goes in and GetVisible reads back 0, not 5.
    EXPECT_EQ(captions->PutVisible(5), S_OK) << "anything but 1 hides them";
    EXPECT_EQ(captions->GetVisible(&mode), S_OK);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(captions->PutVisible(1), S_OK);
    EXPECT_EQ(captions->GetVisible(&mode), S_OK);
    EXPECT_EQ(mode, 1);

    ASSERT_EQ(preview->PowerOn(), S_OK);
    // The event is waited for before the values are compared, as PowerOn's return alone does not
    // promise that it has arrived.
    ASSERT_TRUE(m_events->WaitFor(kEventOutputState));
    EXPECT_EQ(m_events->ValuesOf(kEventOutputState), (std::vector<LONG>{1}));
    // Stop succeeds without stopping anything: the state stays 1 (running) until PowerOff brings
    // it to 2 (stopped).
    EXPECT_EQ(preview->Stop(), S_OK);
    LONG state = 0;
    EXPECT_EQ(preview->GetState(&state), S_OK);
    EXPECT_EQ(state, 1) << "the picture goes on";
    // The picture's width and height, then its aspect ratio, 4 to 3.
    LONG size[4] = {};
    EXPECT_EQ(preview->GetNativeVideoSize(&size[0], &size[1], &size[2], &size[3]), S_OK);
    EXPECT_EQ((std::vector<LONG>(size, size + 4)), (std::vector<LONG>{720, 480, 4, 3}));
    // Starts at 9 so that the 0 read back proves a write. After PowerOff the same holds for the
    // failing call: the output is set to 0 even though E_FAIL is returned.
    ULONG key = 9;
    EXPECT_EQ(preview->GetColorKey(&key), S_OK);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(preview->PowerOff(), S_OK);
    EXPECT_EQ(preview->GetState(&state), S_OK);
    EXPECT_EQ(state, 2);
    key = 9;
    EXPECT_EQ(preview->GetColorKey(&key), E_FAIL) << "no window adapter";
    EXPECT_EQ(key, 0u);
}

TEST_F(TvPreviewTest, TheSoundKeepsStillDuringAScanAndIsMutedWhileTheLockForbids) {
    const NolmRef<CNolmTvDevicePreview> preview = Opened(std::string("scanner = 1\n") + kRated);
    // Mix 3 has both bits set, which the device sees as both switches on, "1 1".
    ASSERT_EQ(preview->PutAudioMix(3), S_OK);
    EXPECT_EQ(Lines("AudioSwitches").back(), "AudioSwitches 1 1");
    // The converter's own auto scan of the device.
    ASSERT_EQ(preview->InitializeTuner(0), S_OK);
    // While the scan is initialised PutAudioMix answers S_FALSE, which SUCCEEDED accepts, and
    // drops the value: the mix read further down is still 3, not 1.
    ASSERT_EQ(preview->InitializeScan(0), S_OK);
    // The lines are counted because comparing the last one would miss a repeated call with the
    // same switches.
    const size_t before = Lines("AudioSwitches").size();
    EXPECT_EQ(preview->PutAudioMix(1), S_FALSE);
    EXPECT_EQ(Lines("AudioSwitches").size(), before) << "nothing set";
    ASSERT_EQ(preview->UninitializeScan(0), S_OK);

    // The arguments are rating system, level and content mask. The programme's content bits are
    // 0x24 = 0x20 + 0x04, so mask 0x04 meets one of them and the sound is muted.
    ASSERT_EQ(preview->PutLockSetting(2, 2, 0x04), S_OK);
    EXPECT_EQ(Lines("AudioSwitches").back(), "AudioSwitches 0 0");
    LONG mix = 0;
    EXPECT_EQ(preview->GetAudioMix(&mix), S_OK);
    EXPECT_EQ(mix, 3) << "the stored flags while muted";
    // 0x08 has no bit in common with 0x24, so the programme is permitted again and the stored mix
    // 3 returns to the switches without a new PutAudioMix.
    ASSERT_EQ(preview->PutLockSetting(2, 2, 0x08), S_OK) << "a mask that leaves the programme";
    EXPECT_EQ(Lines("AudioSwitches").back(), "AudioSwitches 1 1");
    // One report for each change, in order: 0 when mask 0x04 forbade the programme, 1 when 0x08
    // permitted it.
    EXPECT_EQ(m_events->ValuesOf(kEventPermission), (std::vector<LONG>{0, 1}));
    LONG rating[3] = {};
    EXPECT_EQ(preview->GetCurrentRating(&rating[0], &rating[1], &rating[2]), S_OK);
    EXPECT_EQ((std::vector<LONG>(rating, rating + 3)), (std::vector<LONG>{2, 2, 0x24}));
}

TEST_F(TvPreviewTest, BadInputIsRefused) {
    const NolmRef<CNolmTvDevicePreview> preview = Opened("rating = 0x08000000\n");
    // The mode is accepted without parameters, since 0x4001 lies within the allowed modes; they
    // are missed only at PowerOn, when the custom adapter needs a renderer name and id from them.
    ASSERT_EQ(preview->PutPreviewMode(0x4001, IID_INolmMedia, nullptr), S_OK);
    EXPECT_EQ(preview->PowerOn(), E_POINTER) << "a custom mode without preview parameters";
    LONG rating[3] = {};
    EXPECT_EQ(preview->GetCurrentRating(&rating[0], &rating[1], &rating[2]), S_OK);
    EXPECT_EQ((std::vector<LONG>(rating, rating + 3)), (std::vector<LONG>{0, 0, 1})) << "an unknown system";

    LONG value = 0;
    // The null checks run while the converter is still open, so E_POINTER cannot be confused with
    // the E_FAIL of a closed one. Where a method has several outputs, one null among them is
    // enough to refuse the call.
    EXPECT_EQ(preview->GetPlayCaps(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetState(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetColorKey(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetAvailablePreviewMode(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetNativeVideoSize(&value, &value, &value, nullptr), E_POINTER);
    EXPECT_EQ(preview->GetAudioMix(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetCurrentInputAudioMode(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetCurrentOutputAudioMode(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetCurrentRating(&value, nullptr, &value), E_POINTER);
    EXPECT_EQ(preview->CanShow(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetCaptionVisible(nullptr), E_POINTER);
    EXPECT_EQ(preview->GetOutputState(2, nullptr), E_POINTER);
    EXPECT_EQ(preview->GetOutputState(1, &value), E_INVALIDARG);
    EXPECT_EQ(preview->PutOwner(0), E_FAIL) << "not a window";
    EXPECT_EQ(preview->CloseConverter(), S_OK);
    // The pointers are all valid this time, so the failure comes from the closed converter.
    EXPECT_EQ(preview->GetNativeVideoSize(&value, &value, &value, &value), E_FAIL) << "closed";

    NolmRef<CNolmTvDevicePreview> recording(new CNolmTvDevicePreview());
    ASSERT_EQ(recording->SetConverterSource(IID_INolmMedia, Source().Get()), S_OK);
    // The destination itself is accepted whatever its kind; the kind is judged in OpenConverter.
    ASSERT_EQ(recording->SetConverterDestination(IID_INolmMedia, Bag({{NOLM_PROPERTY_MEDIA_KIND, 2}}).Get()), S_OK);
    EXPECT_EQ(recording->OpenConverter(0), E_FAIL) << "not a preview destination";
}

// The seven bars of the stream's top two thirds (75 % colour bars).
constexpr COLORREF kBars[] = {RGB(191, 191, 191), RGB(191, 191, 0), RGB(0, 191, 191), RGB(0, 191, 0),
                              RGB(191, 0, 191),   RGB(191, 0, 0),   RGB(0, 0, 191)};
// Until the renderer draws.
constexpr COLORREF kUnpainted = RGB(255, 0, 255);

// Allows 24 steps per channel for the losses of video coding and colour conversion: 191 matches
// 167 to 215. The bars differ from each other by 191 in at least one channel, and unpainted
// magenta is 64 away from the magenta bar, so neither can be mistaken.
bool Near(COLORREF a, COLORREF b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= 24; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Handles every message waiting for this thread (the renderer's pictures are drawn here).
void Pump() {
    MSG message;
    // PeekMessageW does not block, so the loop ends once the queue is empty; the null window takes
    // messages for all windows of this thread.
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

// Handles this thread's messages until `done` holds.
bool PumpUntil(const std::function<bool()>& done) {
    // The limit matters only when something fails; a steady clock keeps it right if the system
    // time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Messages are handled before each test of `done`, so an effect of the last message is noticed
    // without another wait.
    for (Pump(); !done(); Pump()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Wakes on new messages, but after 50 ms at the latest, because `done` can also turn true
        // without a message, as the flag set by the powering thread below does.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

TEST_F(TvPreviewTest, TheStreamsPictureShowsInTheOwnerWindowAndDeviceEventFourEndsThePreview) {
    ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
    const HWND window = CreateTopLevelWindow(u"tv preview", 0, 0, 320, 240);
    ASSERT_TRUE(window);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // The sampling points below are worked out for a client area of exactly 320 by 240.
    ASSERT_EQ((std::vector<LONG>{client.right, client.bottom}), (std::vector<LONG>{320, 240}));
    // The window's own first painting is finished here, so that it cannot later cover the magenta
    // or the picture.
    UpdateWindow(window);
    Pump();

    const std::string stream = "stream = " + MediaFixtures::FixturePath("cue_tv_32k.mpg") + "\n";
    // Powered on on the window's thread, and on another one (as a client's capture thread does).
    for (const bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "another thread" : "the window's thread");
        // Both rounds share the window. Painting it magenta again keeps the second round from
        // passing on the bars left by the first.
        HDC dc = GetDC(window);
        HBRUSH magenta = CreateSolidBrush(kUnpainted);
        FillRect(dc, &client, magenta);
        DeleteObject(HGDIOBJ(magenta));
        ReleaseDC(window, dc);
        const NolmRef<CNolmTvDevicePreview> preview = Opened(stream);
        ASSERT_EQ(preview->PutOwner(window.Value()), S_OK);
        const NolmRect whole{0, 0, 320, 240};
        ASSERT_EQ(preview->PutVideoPosition(nullptr, &whole), S_OK);
        if (otherThread) {
            HRESULT powered = E_FAIL;
            std::atomic<bool> done{false};
            // The thread uses locals by reference, so it has to be joined before this block is
            // left. Destroying a joinable std::thread would end the process, which is why the
            // result of PumpUntil is kept and asserted after join.
            std::thread powering([&] {
                powered = preview->PowerOn();
                done = true;
            });
            // Messages are handled while PowerOn runs elsewhere, so that anything it needs from
            // the window's thread can proceed; a bare join here could block both threads.
            const bool ended = PumpUntil([&] { return done.load(); });
            powering.join();
            ASSERT_TRUE(ended);
            ASSERT_EQ(powered, S_OK);
        } else {
            ASSERT_EQ(preview->PowerOn(), S_OK);
        }
        // The bars are 50 of the stream's 352 pixels wide.
        const auto centre = [](size_t bar) { return static_cast<int>((bar * 50 + 25) * 320 / 352); };
        // Drawing happens some time after PowerOn, so the last bar is awaited first. Row 60 of 240
        // lies well within the top two thirds, where the bars are.
        ASSERT_TRUE(PumpUntil([&] { return Near(PixelAt(window, centre(6), 60), kBars[6]); }));
        for (size_t bar = 0; bar < std::size(kBars); ++bar) {
            const COLORREF seen = PixelAt(window, centre(bar), 60);
            EXPECT_TRUE(Near(seen, kBars[bar])) << "bar " << bar << ": " << std::hex << seen;
        }
        if (!otherThread) {
            const std::string path = m_folder + "/tv_preview.png";
            EXPECT_TRUE(SnapshotWindow(window, std::u16string(path.begin(), path.end()).c_str()));
            TestSupport::KeepForViewing(path);
        }
        EXPECT_EQ(preview->CloseConverter(), S_OK);
    }

    // Device event 4 as the device runs: the break window's report, and the thread has ended.
    Scenario("[tuner]\nname = T\n" + stream + "[event]\nsource = device\nat = 0\ncode = 4\n");
    // The hardware object is used directly, without the converter around it. The callback is set
    // before Open so that the early event, at 0, finds it in place.
    NolmHalPreview hardware;
    ASSERT_EQ(hardware.SetCallback(IID_INolmConverterCallback, m_events.Get()), S_OK);
    ASSERT_EQ(hardware.Open(Source().Get(), Bag({{NOLM_PROPERTY_MEDIA_KIND, 4}}).Get(), 0), S_OK);
    // The open state is checked before the arguments: the null destination is not complained
    // about.
    EXPECT_EQ(hardware.Open(Source().Get(), nullptr, 0), S_FALSE) << "open already";
    ASSERT_EQ(hardware.Play(0), S_OK);
    ASSERT_TRUE(m_events->WaitFor(kEventDeviceLost));
    EXPECT_FALSE(hardware.IsRunning());
    LONG state = 0;
    EXPECT_EQ(hardware.GetState(&state), E_FAIL) << "closed by the break window";
    EXPECT_EQ(hardware.SetCallback(IID_INolmConverterCallback, nullptr), S_OK);
    DestroyWindow(window);
    StopUiRuntime();
}

} // namespace
} // namespace Velmora::NolmDevices::HalTesting
