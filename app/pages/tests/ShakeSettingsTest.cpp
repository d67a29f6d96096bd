// The shake opening dialog on the scripted driver over the workflow core with the probe movie shake:
// without settings the generator is asked for five clips of 15 seconds, a disc without an opening
// disables Cancel and draws clips at once; with a shake opening Cancel is on, new clips then Cancel
// give back the start, and the effect plays in the preview. The build's three shake plug-ins are
// listed by their display names, and the soft one previews.
#include "ReelcraftPages/DlgShakeSettings.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "EditDialogsTesting.h"
#include "PageStubs.h"
#include "PagesTesting.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "EffectKeeper/ILTransitionData.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILShakeListGenerator.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;

// The theme manager's shake generator, writing down what it is asked and drawing copies of one movie.
class RecordingGenerator : public ILShakeListGenerator {
public:
    struct Ask {
        long long durationMs;
        unsigned count;
    };
    std::vector<Ask> asked;
    std::shared_ptr<ILAssetItem> movie;
    ILAssetItemList MakeShakeList(ILAssetItemList& list, LVideoTime& duration, unsigned count) override {
        asked.push_back({duration.GetUnadjustedMilliSec(), count});
        list.items.assign(count, movie);
        return list;
    }
};

class RecordingStyles : public Stubs::StubILStyleKeeper {
public:
    RecordingStyles(ILActionRunnerManager& runner, ILDvdStructManager& structure)
        : StubILStyleKeeper(runner, structure) {}
    ILShakeListGenerator& GetShakeListGenerator() override { return generator; }
    RecordingGenerator generator;
};

// The workflow core with the recording theme manager.
class ShakeCore : public Stubs::StubILDiscFlowKeeper {
public:
    ShakeCore(ILDiscFlowKeeper& real, ILStyleKeeper& styles) : m_real(real), m_styles(styles) {}
    ILEffectKeeper& GetEffectKeeper() override { return m_real.GetEffectKeeper(); }
    ILPageKeeper& GetPageKeeper() override { return m_real.GetPageKeeper(); }
    ILStyleKeeper& GetStyleKeeper() override { return m_styles; }
    ILDvdStructManager& GetDvdStructManager() override { return m_real.GetDvdStructManager(); }
    ILAssetItemManager& GetAssetItemManager() override { return m_real.GetAssetItemManager(); }

private:
    ILDiscFlowKeeper& m_real;
    ILStyleKeeper& m_styles;
};

class ShakeSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        InstallProbePlugins();
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        m_runner = CreateActionRunnerManager();
        m_styles = std::make_unique<RecordingStyles>(*m_runner, m_facade->GetDvdStructManager());
        m_styles->generator.movie = Movie(MediaFixtures::FixturePath("dv_ntsc.dv"));
        m_core = std::make_unique<ShakeCore>(*m_facade, *m_styles);
    }
    void TearDown() override {
        m_core.reset();
        m_styles.reset();
        if (m_runner) {
            m_runner->Release();
        }
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    static bool Plays(DlgShakeSettings& dialog) {
        return PagesTesting::PumpUntil([&] {
            return dialog.GetShakeEffect() != nullptr && dialog.GetPreviewPlayer() != nullptr &&
                   dialog.GetPreviewPlayer()->GetPosition() >= 2;
        });
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    ILDiscFlowKeeper* m_facade = nullptr;
    ILActionRunnerManager* m_runner = nullptr;
    std::unique_ptr<RecordingStyles> m_styles;
    std::unique_ptr<ShakeCore> m_core;
};

TEST_F(ShakeSettingsTest, WithoutAnOpeningCancelIsOffAndFiveClipsOfFifteenSecondsAreDrawn) {
    ASSERT_EQ(m_facade->GetDvdStructManager().GetStructDvd()->GetFirstPlayUnit(), nullptr);
    DlgShakeSettings dialog(m_core.get(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_FALSE(Enabled(dialog, IDCANCEL));
            ASSERT_EQ(m_styles->generator.asked.size(), 1u);
            EXPECT_EQ(m_styles->generator.asked[0].durationMs, 15000);
            EXPECT_EQ(m_styles->generator.asked[0].count, 5u);
            ASSERT_TRUE(Plays(dialog));
            EXPECT_EQ(dialog.GetClipList().items.size(), 5u);
            ASSERT_NE(dialog.GetSelectedEffect(), nullptr);
            EXPECT_EQ(dialog.GetSelectedEffect()->GetGuid()->Data1, kShake);
            CString shown;
            dialog.GetDlgItem(DlgShakeSettings::IDC_EFFECTS)->GetWindowText(shown);
            EXPECT_EQ(shown, CString(u"Gentle shake"));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgShakeSettings");
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // The choice stays with the dialog for its owner.
    EXPECT_NE(dialog.GetShakeEffect(), nullptr);
    EXPECT_EQ(dialog.GetClipList().items.size(), 5u);
}

TEST_F(ShakeSettingsTest, NewClipsThenCancelGiveBackTheOpeningsClipsAndEffect) {
    const GUID plugin = {kShake, 0x7A6E, 0x4C1D, {0x91, 0x13, 0x35, 0x57, 0x79, 0x9B, 0xBD, 0xDF}};
    ILAssetItemList opening;
    opening.items.assign(2, m_styles->generator.movie);
    ASSERT_TRUE(m_facade->GetPageKeeper().MakeShakeFirstPlayMovie(LGuid(plugin), LGuid(TransitionKind::Shake),
                                                                  opening, nullptr));
    ASSERT_NE(m_facade->GetDvdStructManager().GetStructDvd()->GetFirstPlayUnit(), nullptr);
    DlgShakeSettings dialog(m_core.get(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_TRUE(Enabled(dialog, IDCANCEL));
            EXPECT_TRUE(m_styles->generator.asked.empty());
            EXPECT_EQ(dialog.GetClipList().items.size(), 2u);
            ASSERT_TRUE(Plays(dialog));
            Click(dialog, DlgShakeSettings::IDC_NEW_CLIPS);
            EXPECT_EQ(m_styles->generator.asked.size(), 1u);
            EXPECT_EQ(dialog.GetClipList().items.size(), 5u);
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    EXPECT_EQ(dialog.GetClipList().items.size(), 2u);
    ASSERT_NE(dialog.GetSelectedEffect(), nullptr);
    EXPECT_EQ(dialog.GetSelectedEffect()->GetGuid()->Data1, kShake);
}

// The build's three shake plug-ins: listed by their display names in file order; the soft shake chosen,
// its preview is held at frame 100 (the second clip fading in over the first).
TEST_F(ShakeSettingsTest, TheBuildsShakesAreOfferedByNameAndTheSoftOnePreviews) {
    InstallPlugins(BUILD_PLUGIN_FOLDER, {"shGentle", "shRegular", "shStrong"});
    DlgShakeSettings dialog(m_core.get(), &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            // The first effect is previewed once the dialog has drawn its clips.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.GetShakeEffect() != nullptr; }));
            EXPECT_EQ(ComboTexts(dialog, DlgShakeSettings::IDC_EFFECTS),
                      (std::vector<std::u16string>{u"Soft shake", u"Normal shake", u"Hard shake"}));
            ChooseByText(dialog, DlgShakeSettings::IDC_EFFECTS, u"Soft shake");
            ASSERT_NE(dialog.GetShakeEffect(), nullptr);
            EXPECT_EQ(dialog.GetShakeEffect()->GetLength(), 450);
            ASSERT_TRUE(HoldPreviewAt(m_session, *dialog.GetPreviewPlayer(), 100));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgShakeSettings-shakes");
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    ASSERT_NE(dialog.GetSelectedEffect(), nullptr);
    EXPECT_EQ(dialog.GetSelectedEffect()->GetGuid()->Data1, 0xC6C2EBF2u);
}

} // namespace
} // namespace Velmora
