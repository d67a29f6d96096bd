// The preview through the manager: the simulated camcorder draws the picture under its tape head into
// the window the manager hands it (a headless UiRuntime window here), letterboxed to 4:3, follows the
// tape, and stops drawing when the window is taken away.
#include "CamcorderFixture.h"

#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"

namespace Velmora::CamcorderTest {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kUnpainted = RGB(255, 0, 255);

class PreviewTest : public CamcorderFixture {
protected:
    void SetUp() override {
        CamcorderFixture::SetUp();
        ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
        m_window = CreateTopLevelWindow(u"camcorder preview", 10, 10, 400, 240);
        ASSERT_TRUE(m_window);
        UpdateWindow(m_window);
        Pump();
        // Magenta until the camcorder draws, so a picture that never came shows.
        HDC dc = GetDC(m_window);
        RECT client{};
        GetClientRect(m_window, &client);
        HBRUSH magenta = CreateSolidBrush(kUnpainted);
        FillRect(dc, &client, magenta);
        DeleteObject(HGDIOBJ(magenta));
        ReleaseDC(m_window, dc);
    }
    void TearDown() override {
        CamcorderFixture::TearDown(); // the manager and its device go before the window
        DestroyWindow(m_window);
        StopUiRuntime();
    }

    COLORREF PixelAt(int x, int y) const {
        HDC dc = GetDC(m_window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(m_window, dc);
        return colour;
    }
    // Handles every message waiting for this thread (the camcorder's pictures are drawn here).
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    // Handles this thread's messages until `done` holds.
    bool PumpUntil(const std::function<bool()>& done) const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Pump();
        }
        return true;
    }

    HWND m_window;
};

TEST_F(PreviewTest, TheCamcorderPictureFollowsTheTapeInThePreviewWindow) {
    Use(SimCamUnit(Persona::Dv).Recording(30));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    ASSERT_TRUE(manager.SetPreviewWindow(m_window));

    // Over a recording: the unit's colour bars in a 320 x 240 picture amid black bars left and right
    // (the window is 400 x 240): white at the left, black at the right of the picture.
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(200, 120) != kUnpainted; }));
    EXPECT_EQ(PixelAt(20, 120), kBlack);
    EXPECT_EQ(PixelAt(380, 120), kBlack);
    EXPECT_GT(GetRValue(PixelAt(50, 120)), 200);
    EXPECT_GT(GetGValue(PixelAt(50, 120)), 200);
    EXPECT_GT(GetBValue(PixelAt(50, 120)), 200);
    EXPECT_LT(GetGValue(PixelAt(345, 120)), 40);
    const COLORREF middle = PixelAt(200, 120);
    EXPECT_NE(middle, kBlack);
    const std::string path = TestSupport::ScratchRoot() + "/camcorder_preview.png";
    ASSERT_TRUE(SnapshotWindow(m_window, std::u16string(path.begin(), path.end()).c_str()));
    TestSupport::KeepForViewing(path);

    // Wound to the tape's end: nothing under the head, the picture goes black.
    manager.FastForward();
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(200, 120) == kBlack; }));
    EXPECT_EQ(PixelAt(50, 120), kBlack);

    // Hidden once the window is taken away, the camcorder draws nothing more: back over the
    // recording, the window keeps its black.
    ASSERT_TRUE(manager.SetPreviewWindow(HWND()));
    EXPECT_EQ(Calls("SetVisible").back(), "SetVisible 3");
    manager.Rewind();
    ASSERT_TRUE(CallsReach("DoCommand 6", 1));
    Pump();
    EXPECT_EQ(PixelAt(200, 120), kBlack);
}

} // namespace
} // namespace Velmora::CamcorderTest
