// Core error codes as messages: nothing shown for some, the generic message with the code for
// unknown ones, numbers filled in (limits without a stage, the fixed one), the icon, and the page
// deciding the message of a camcorder error.
#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "FakeDiscFlowKeeper.h"

#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "UiDriver/TestDriver.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

// Feeds core error codes to ErrorMessageHandler and checks the box that comes up, its icon and the
// button returned, first with no stage and then with a stage whose current page matters. This
// small panel takes the place of the real pages in the scene and reports just a scene name.
// OpenStage registers it under the pages' class names and builds the stage, while Show answers the
// box from a script. The resource module must be the current one throughout, as SetUp arranges.
class ErrorTestPanel : public CUxItemPlain, public CUxPagePanel {
public:
    explicit ErrorTestPanel(CString scene) : m_scene(std::move(scene)) {}
    bool EnterPage() override { return true; }
    bool LeavePage() override { return true; }
    CString GetSceneName() override { return m_scene; }
    CWnd* GetMenuBarWindow() override { return nullptr; }
    CWnd* GetPanelWindow() override { return nullptr; }

private:
    CString m_scene;
};

// Each scene's name equals the name its panel returns from GetSceneName, as set by the makers in
// OpenStage; change the two together.
constexpr const char* kErrorScene = R"(<Stage width="200" height="100">
  <Window kind="0" rect="0,0,200,100" fill="#202830">
    <Scene name="TopPage"><Item name="Top" class="RlqUxMainTopPagePanel" rect="0,0,200,100"/></Scene>
    <Scene name="MovieCapturePage"><Item name="Capture" class="RlqUxMovieCapturePanel" rect="0,0,200,100"/></Scene>
  </Window>
</Stage>
)";

class ErrorMessageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // Kept so that TearDown can put back whatever module was current before this test.
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
    }
    void TearDown() override {
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMainTopPagePanel", {});
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieCapturePanel", {});
        m_host.DestroyWindow();
        // The former handle is put back before the library is freed; the other way round, the
        // current resource handle would name an unloaded module.
        AfxSetResourceHandle(m_previous);
        AfxFreeLibrary(m_module);
        CWnd::DeleteTempMap();
    }
    // The classes and the facade maker are set before Create, which reads the scene naming those
    // classes. The checks are EXPECT because an ASSERT cannot be used in a function that returns a
    // value. The caller owns the stage, and as a local of the test it is gone before TearDown
    // destroys the host window.
    std::unique_ptr<CUxStageCustom> OpenStage() {
        CUxClassFactoryCustom::RegisterItemClass(
            u"RlqUxMainTopPagePanel", [] { return static_cast<CUxItem*>(new ErrorTestPanel(u"TopPage")); });
        CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMovieCapturePanel", [] {
            return static_cast<CUxItem*>(new ErrorTestPanel(u"MovieCapturePage"));
        });
        EXPECT_TRUE(m_host.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100,
                                    HWND(), HMENU()));
        const std::string path = TestSupport::MakeScratchFolder("errors") + "/App.xml";
        TestSupport::WriteFileBytes(path, kErrorScene);
        auto stage = std::make_unique<CUxStageCustom>();
        stage->SetFacadeMaker(
            [this] { return static_cast<ILDiscFlowKeeper*>(new ShellTesting::FakeDiscFlowKeeper(m_core)); });
        EXPECT_TRUE(stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        return stage;
    }
    // Shows the code's error and answers the box (if one comes) with OK; what it showed.
    struct Shown {
        bool box = false;
        std::string text;
        UINT style = 0;
        int result = 0;
    };
    Shown Show(ErrorMessageHandler& handler, int code) {
        Shown shown;
        UiScript script(m_session);
        // An answer is queued only when the handler has a text for the code, since otherwise no
        // box would come to take it. With no box, the fields keep their starting values and only
        // result is set.
        if (!handler.MessageFor(code).IsEmpty()) {
            script.AnswerBox(IDOK, [&](const UiBoxInfo& box) {
                shown.box = true;
                shown.text = Os::Utf16ToUtf8(box.text);
                shown.style = box.style;
            });
        }
        script.Run([&] { shown.result = handler.ShowError(code, 7); });
        return shown;
    }

    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
    CWnd m_host;
    // The stage's facade maker passes this to the keepers it makes, so it has to outlive the
    // stage; as a fixture member it does.
    ShellTesting::FakeCoreLog m_core;
};

TEST_F(ErrorMessageTest, CodesWithoutAStageShowTheirMessageWithItsNumberAndIcon) {
    // Each text is searched for within the message, so part of a sentence is enough, as with
    // "needs 6 GB". The code 120017 gets the generic text with its number, just like the unknown
    // 999999.
    const struct {
        int code;
        const char* text; // null: nothing shown
        UINT icon;
    } cases[] = {
        {120005, nullptr, 0},
        {10006, nullptr, 0},
        {460010, nullptr, 0},
        {411013, nullptr, 0}, // no page to choose the message by
        {999999, "An error occurred (code 999999).", MB_ICONWARNING},
        {420010, "A disc can hold at most 16 titles.", MB_ICONWARNING},
        {420002, "A title can hold at most 99 chapters.", MB_ICONWARNING},
        {460012, "A disc can hold at most 16 titles. Some movies were not imported.", MB_ICONWARNING},
        {120001, "needs 6 GB", MB_ICONWARNING},
        {120012, "A project can hold at most 495 items.", MB_ICONWARNING},
        {411001, "The camcorder has no more recordings to capture.", MB_ICONINFORMATION},
        {413003, "The device could not be found. Check its connection.", MB_ICONWARNING},
        {440002, "The disc drive could not be used.", MB_ICONWARNING},
        {120017, "An error occurred (code 120017).", MB_ICONWARNING},
    };
    ErrorMessageHandler handler(nullptr);
    for (const auto& c : cases) {
        const Shown shown = Show(handler, c.code);
        EXPECT_EQ(shown.box, c.text != nullptr) << c.code;
        if (c.text) {
            EXPECT_NE(shown.text.find(c.text), std::string::npos) << c.code << ": " << shown.text;
            // Compares the whole style, so any further flag on the box fails too.
            EXPECT_EQ(shown.style, MB_OK | c.icon) << c.code;
            EXPECT_EQ(shown.result, IDOK) << c.code;
        } else {
            // With nothing shown the caller gets IDCANCEL, the same value as from a box that was
            // cancelled.
            EXPECT_EQ(shown.result, IDCANCEL) << c.code;
        }
    }
}

TEST_F(ErrorMessageTest, TheCurrentPageChoosesTheCamcorderMessage) {
    auto stage = OpenStage();
    ASSERT_NE(stage->GetSceneChanger(), nullptr);
    const struct {
        const char16_t* scene;
        const char* text;
    } cases[] = {{u"TopPage", "Start again from the top page."},
                 {u"MovieCapturePage", "The camcorder's recordings could not be read."}};
    for (const auto& c : cases) {
        stage->GetSceneChanger()->ChangeScene(c.scene);
        ASSERT_NE(stage->GetCurrentPanel(), nullptr);
        // Made anew after each change of scene, so the result does not depend on whether the
        // handler looks at the page when it is built or when it shows the error.
        ErrorMessageHandler handler(stage.get());
        const Shown shown = Show(handler, 411013);
        EXPECT_TRUE(shown.box);
        EXPECT_NE(shown.text.find(c.text), std::string::npos) << shown.text;
        // Checks both ways: the words "top page" must be there on the top page and must be missing
        // on the capture page.
        EXPECT_EQ(shown.text.find("top page") != std::string::npos, std::u16string(c.scene) == u"TopPage");
    }
    // The camcorder's MPEG recording that cannot be captured: DV from now on, for the mode the page
    // stands for (the top page's automatic mode, else the edit mode).
    LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    // Both settings are reached through static calls and outlast a single test, so both are
    // switched on here to give a known start.
    LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode();
    // The rows build on each other and their order matters. The top page switches off the
    // automatic setting and leaves the edit one on; the capture page then switches off the edit
    // one, while the automatic one is still off from the first row.
    const struct {
        const char16_t* scene;
        bool automaticMpeg;
        bool editMpeg;
    } modes[] = {{u"TopPage", false, true}, {u"MovieCapturePage", false, false}};
    for (const auto& m : modes) {
        stage->GetSceneChanger()->ChangeScene(m.scene);
        ErrorMessageHandler handler(stage.get());
        EXPECT_TRUE(Show(handler, 411010).box);
        EXPECT_EQ(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenAutomaticMode(), m.automaticMpeg);
        EXPECT_EQ(LDirectMpegCaptureSetting::ShouldUseMpegCaptureWhenEditMode(), m.editMpeg);
    }
    // The free-space threshold follows the disc the core reports.
    ErrorMessageHandler handler(stage.get());
    // MessageFor returns the text without opening a box, so no script is needed. The wording is
    // the same as without a stage.
    EXPECT_NE(Os::Utf16ToUtf8(handler.MessageFor(120001).GetString()).find("needs 6 GB"), std::string::npos);
}

} // namespace
} // namespace Velmora
