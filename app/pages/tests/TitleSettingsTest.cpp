// The title dialogs on the scripted driver over the workflow core with the probe titlers (90 and 71
// frames) and NTSC DV chapters: a full folder offers only the title over the chapter, the tabs start
// and stop the preview, Cancel gives back a clean project, the length check, the placeholder texts of
// the preview and the refusal of empty texts, the title clip's format read back by ffprobe, a title
// of its own saved and loaded back by the project writer, and the edit dialog.
#include "ReelcraftPages/DlgMovieTitleSettings.h"
#include "ReelcraftPages/DlgMovieTitleSettingsDetail.h"
#include "ReelcraftPages/DlgMovieTitleSettingsEdit.h"
#include "ReelcraftPages/DlgMovieTitleSettingsType.h"
#include "ReelcraftPages/ReelettePlayer.h"

#include "EditDialogsTesting.h"
#include "PagesTesting.h"

#include "DiscFlowKeeper/ILProjectManagement.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "TBaseU/TImage.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "Utility/LVideoFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace Velmora {
namespace {

using namespace EditDialogsTesting;

// Counts the workflow's events of one id.
class EventCount : public QelObserver {
public:
    // The id is fixed for the object's life, so a test makes a separate counter for each event it
    // waits for.
    explicit EventCount(int32_t id) : m_id(id) {}
    // Atomic because the workflow may notify from a thread of its own while the test's thread
    // polls the value.
    std::atomic<int> count{0};
    void update(QelObservable&, void* record) override {
        // The record comes as a void pointer, from which dynamic_cast cannot start, so it is first
        // taken as the base LCommandResult. Records of another result type then give null and are
        // not counted.
        const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
        if (result != nullptr && result->GetEventId() == m_id) {
            ++count;
        }
    }

private:
    int32_t m_id;
};

// Fixture for the title dialogs: one workflow core, one parent window and the probe titlers for
// each test. The dialogs are locals of the test bodies, so they are gone before TearDown releases
// the core and the window they were given.
class TitleSettingsTest : public testing::Test {
protected:
    // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs, possibly
    // with m_facade still null.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 20, 20, 900, 700,
                                      HWND(), HMENU()));
        // The probe titlers and the video system are set before the core is created, so the core
        // starts with both in place. The frame counts in the tests assume NTSC, where the length
        // check takes a second as 29 frames.
        InstallProbePlugins();
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
    }
    void TearDown() override {
        // The core goes first, while the parent window still exists.
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        // MFC wraps window handles it does not know in temporary CWnd objects, kept in a map for
        // the thread. Clearing the map keeps one test's wrappers from being found by the next.
        CWnd::DeleteTempMap();
    }
    // Asks the core again on each call and dereferences the answer unchecked, so a folder must be
    // selected. Asking again matters after a project is loaded, when a reference kept from before
    // may no longer be the selected folder.
    ILStructCutList& Folder() { return *m_facade->GetClipKeeper().GetSelectedMovieFolder(); }
    ILDvdStructManager& Structure() { return m_facade->GetDvdStructManager(); }
    // Chooses the titler of that display name on the title page.
    static void ChooseTitler(DlgMovieTitleSettingsDetail& page, const char16_t* name) {
        ChooseByText(page, DlgMovieTitleSettingsDetail::IDC_TITLERS, name);
    }
    static void SetText(DlgMovieTitleSettingsDetail& page, int id, const char16_t* text) {
        // The control is used unchecked, so the page's window must already exist and hold this id.
        page.GetDlgItem(id)->SetWindowText(text);
    }
    // Waits for the preview's first frames.
    static bool Played(ReelettePlayer* player) {
        // A null player gives false at once, without pumping. Otherwise messages are pumped until
        // position 2 or later, which shows that the preview moves and has not just opened on its
        // first frame.
        return player != nullptr && PagesTesting::PumpUntil([&] { return player->GetPosition() >= 2; });
    }
    // A null page, a page whose window is not created yet and a hidden page all count as not
    // visible. IsWindowVisible also needs every parent window to be visible.
    static bool Visible(CWnd* window) { return window && window->m_hWnd && window->IsWindowVisible(); }

    // Members are destroyed in reverse order, so the session outlives the resources and the parent
    // window declared after it.
    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    // Created in SetUp and given back through ReleaseCore in TearDown. The tests borrow it and
    // must not release it.
    ILDiscFlowKeeper* m_facade = nullptr;
};

TEST_F(TitleSettingsTest, AFullFolderOffersOnlyTheTitleOverTheChapterAndTheTabsStartAndStopThePreview) {
    const std::shared_ptr<ILAssetItem> movie = Movie(MediaFixtures::FixturePath("dv_ntsc.dv"));
    ASSERT_TRUE(movie);
    ILStructCutList& folder = Folder();
    // Fills the folder to its limit whatever that limit is. The loop ends because AddChapter adds
    // a cut on each pass.
    while (folder.GetCutCount() < folder.GetMaxCutCount()) {
        AddChapter(folder, movie);
    }
    {
        // The inner block ends this dialog before a cut is deleted below, so the second dialog is
        // built on a folder that has room.
        DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
        UiScript script(m_session);
        // The steps are put together first. Run then opens the modal dialog and the steps act on
        // it while DoModal is still waiting, so the last step has to close the dialog for Run to
        // come back.
        script
            .Call([&] {
                EXPECT_FALSE(dialog.HasRoom());
                DlgMovieTitleSettingsType* types = dialog.GetTypePage();
                // An ASSERT in a step leaves that lambda, not the whole test.
                ASSERT_NE(types, nullptr);
                EXPECT_TRUE(Enabled(*types, DlgMovieTitleSettingsType::IDC_OVER));
                EXPECT_FALSE(Enabled(*types, DlgMovieTitleSettingsType::IDC_BEFORE));
                EXPECT_FALSE(Enabled(*types, DlgMovieTitleSettingsType::IDC_AFTER));
                EXPECT_FALSE(Enabled(dialog, DlgMovieTitleSettings::IDC_DETAIL_TAB));
                EXPECT_TRUE(Visible(types));
                EXPECT_FALSE(Visible(dialog.GetDetailPage()));
                // The frames of the columns.
                CRect client;
                types->GetClientRect(&client);
                EXPECT_EQ(PagesTesting::PixelAt(types->m_hWnd, 0, 100), DlgMovieTitleSettingsType::kFrameColour);
                PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMovieTitleSettings-type");
                PagesTesting::WriteSnapshot(m_session, types->m_hWnd, "DlgMovieTitleSettingsType");
                // Posted and not sent: the step returns first, and the dialog's own message loop
                // then handles the command and ends.
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    }

    // Takes away the last cut, which frees one place and leaves cut 0, the one the dialog is
    // opened for, as it was.
    folder.DeleteStructCut(folder.GetCutCount() - 1);
    DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(dialog.HasRoom());
            DlgMovieTitleSettingsType* types = dialog.GetTypePage();
            DlgMovieTitleSettingsDetail* detail = dialog.GetDetailPage();
            EXPECT_TRUE(Enabled(*types, DlgMovieTitleSettingsType::IDC_BEFORE));
            EXPECT_TRUE(Enabled(*types, DlgMovieTitleSettingsType::IDC_AFTER));
            // Choosing a type shows the title page and plays its preview.
            Click(*types, DlgMovieTitleSettingsType::IDC_OVER);
            // The types are numbers: IDC_OVER gives 0 and IDC_BEFORE gives 1. Type 0 ends as an
            // OVERWRAP_TITLER on the chapter's own cut, type 1 as an OPENING_TITLER in a cut of
            // its own.
            EXPECT_EQ(dialog.GetChosenType(), 0);
            EXPECT_EQ(detail->GetType(), 0);
            EXPECT_TRUE(Enabled(dialog, DlgMovieTitleSettings::IDC_DETAIL_TAB));
            EXPECT_TRUE(Visible(detail));
            EXPECT_FALSE(Visible(types));
            EXPECT_TRUE(detail->IsPageVisible());
            EXPECT_TRUE(detail->GetPreviewPlayer()->IsPlaying());
            // The background picture is only for titles of their own.
            EXPECT_FALSE(Enabled(*detail, DlgMovieTitleSettingsDetail::IDC_BACKGROUND));
            EXPECT_FALSE(Enabled(*detail, DlgMovieTitleSettingsDetail::IDC_BACKGROUND_NAME));
            // Back to the types: the preview stops; forward again: it plays.
            Click(dialog, DlgMovieTitleSettings::IDC_TYPE_TAB);
            EXPECT_TRUE(Visible(types));
            EXPECT_FALSE(detail->IsPageVisible());
            EXPECT_FALSE(detail->GetPreviewPlayer()->IsPlaying());
            Click(dialog, DlgMovieTitleSettings::IDC_DETAIL_TAB);
            EXPECT_TRUE(detail->IsPageVisible());
            EXPECT_TRUE(detail->GetPreviewPlayer()->IsPlaying());
            // A clip of its own: the background controls come on with the placeholder text.
            Click(dialog, DlgMovieTitleSettings::IDC_TYPE_TAB);
            Click(*types, DlgMovieTitleSettingsType::IDC_BEFORE);
            EXPECT_EQ(detail->GetType(), 1);
            EXPECT_TRUE(Enabled(*detail, DlgMovieTitleSettingsDetail::IDC_BACKGROUND));
            CString name;
            detail->GetDlgItem(DlgMovieTitleSettingsDetail::IDC_BACKGROUND_NAME)->GetWindowText(name);
            EXPECT_EQ(name.Str(), ProgramString(30021));
            ASSERT_NE(detail->GetNewUnit(), nullptr);
            EXPECT_EQ(detail->GetNewUnit()->GetTitlerType(), OPENING_TITLER);
            // Both texts are set in one step and the script then moves the clock on by
            // kTypingDelayMs, so the preview is judged after the page's wait for the end of
            // typing.
            SetText(*detail, DlgMovieTitleSettingsDetail::IDC_TITLE, u"Summer by the lake");
            SetText(*detail, DlgMovieTitleSettingsDetail::IDC_SUB_TITLE, u"July 2009");
        })
        .Advance(DlgMovieTitleSettingsDetail::kTypingDelayMs)
        .Call([&] {
            ASSERT_TRUE(Played(dialog.GetDetailPage()->GetPreviewPlayer()));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMovieTitleSettings-detail");
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
}

// The build's five titler plug-ins: listed by their display names in file order; the fade chosen, its
// preview is stopped at frame 60.
TEST_F(TitleSettingsTest, TheBuildsTitlersAreOfferedByNameAndTheFadePreviews) {
    // Runs after SetUp has installed the probe titlers and before the dialog is made. The list
    // expected below has no probe titler in it, so this call has to replace them and not add to
    // them.
    InstallPlugins(BUILD_PLUGIN_FOLDER,
                   {"tiCrossDim", "tiScaleBounce", "tiScrollOn", "tiSwoop", "tiSwoopQuick"});
    AddChapter(Folder(), Movie(MediaFixtures::FixturePath("dv_ntsc.dv")));
    DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
    UiScript script(m_session);
    script
        .Call([&] {
            Click(*dialog.GetTypePage(), DlgMovieTitleSettingsType::IDC_OVER);
            DlgMovieTitleSettingsDetail& detail = *dialog.GetDetailPage();
            // The whole vector is compared, so a missing, additional or reordered name fails. The
            // order is that of the plug-in names above: tiCrossDim gives the first entry and
            // tiSwoopQuick the last.
            EXPECT_EQ(ComboTexts(detail, DlgMovieTitleSettingsDetail::IDC_TITLERS),
                      (std::vector<std::u16string>{u"Fade-in, fade-out", u"Zoom in-out", u"Rolling title",
                                                   u"Fly-in, fly-out", u"Fast fly-in, fly-out"}));
            ChooseTitler(detail, u"Fade-in, fade-out");
            SetText(detail, DlgMovieTitleSettingsDetail::IDC_TITLE, u"Summer by the lake");
            SetText(detail, DlgMovieTitleSettingsDetail::IDC_SUB_TITLE, u"July 2009");
        })
        .Advance(DlgMovieTitleSettingsDetail::kTypingDelayMs)
        .Call([&] {
            ReelettePlayer* player = dialog.GetDetailPage()->GetPreviewPlayer();
            ASSERT_NE(player, nullptr);
            // The length is checked first because the preview is then held at frame 60, which must
            // lie inside the titler's 135 frames.
            ASSERT_EQ(dialog.GetDetailPage()->GetCurrentTitler()->GetLength(), 135);
            ASSERT_TRUE(HoldPreviewAt(m_session, *player, 60));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgMovieTitleSettings-detail-titlers");
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
}

TEST_F(TitleSettingsTest, CancelLeavesAProjectCleanAtOpeningCleanAndKeepsTheMarksOfAChangedOne) {
    AddChapter(Folder(), Movie(MediaFixtures::FixturePath("dv_ntsc.dv")));
    // Both cases change cut 0 while the dialog is open. Opened clean, Cancel must take that mark
    // away again (IsModified false); opened changed, the project must still count as changed
    // (true).
    for (const bool cleanAtOpening : {true, false}) {
        SCOPED_TRACE(cleanAtOpening);
        if (cleanAtOpening) {
            Structure().ClearModified();
        } else {
            // Marking a cut is enough to make the whole structure report itself modified, which
            // the ASSERT below confirms before the dialog opens.
            Folder().GetStructCut(0)->SetModified();
        }
        ASSERT_EQ(Structure().IsModified(), !cleanAtOpening);
        DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
        UiScript script(m_session);
        script
            .Call([&] {
                Click(*dialog.GetTypePage(), DlgMovieTitleSettingsType::IDC_OVER);
                // A change made while the dialog is open.
                Folder().GetStructCut(0)->SetModified();
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
        EXPECT_EQ(Structure().IsModified(), !cleanAtOpening);
        EXPECT_FALSE(Structure().GetAuxiliaryFlag());
    }
}

// ffprobe's display aspect ratio as a number (0 when there is none).
double AspectRatio(const std::map<std::string, std::string>& probed) {
    // For "4:3" the colon is at index 1, the height is 3 and the result 4 / 3 = 1.333. A missing
    // entry, or a text without a colon such as "N/A", gives 0.
    const auto found = probed.find("display_aspect_ratio");
    const size_t colon = found != probed.end() ? found->second.find(':') : std::string::npos;
    if (colon == std::string::npos) {
        return 0;
    }
    // A height of 0 gives 0 and is not divided by. Text that is not a number makes std::stod
    // throw.
    const double height = std::stod(found->second.substr(colon + 1));
    return height > 0 ? std::stod(found->second.substr(0, colon)) / height : 0;
}

// Renders frame 1 of an effect at a small size.
std::vector<uint8_t> Frame(ITransition& effect) {
    TImage* picture = effect.RenderFrameMode1(1, 160, 120);
    // A failed render gives an empty vector. The caller asserts that its first picture is not
    // empty, so two failed renders cannot pass as equal pictures.
    if (picture == nullptr || !picture->IsValid()) {
        return {};
    }
    // The bytes are copied out, so a result stays as it is when the same effect renders again.
    return std::vector<uint8_t>(picture->GetBits(), picture->GetBits() + picture->GetSize());
}

TEST_F(TitleSettingsTest, EmptyTextsPreviewThePlaceholdersAndAreRefused) {
    AddChapter(Folder(), Movie(DvClip(100)));
    DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
    std::u16string refusal;
    UiScript script(m_session);
    script
        .Call([&] {
            Click(*dialog.GetTypePage(), DlgMovieTitleSettingsType::IDC_OVER);
            ChooseTitler(*dialog.GetDetailPage(), u"Quick title");
            ITransitionTitler* shown = dialog.GetDetailPage()->GetCurrentTitler();
            ASSERT_NE(shown, nullptr);
            // The test works on a clone so that changing texts does not touch the titler being
            // previewed. The clone and twin are the same object, so the one Release below ends
            // both.
            ITransition* copy = shown->Clone();
            auto* twin = dynamic_cast<ITransitionTitler*>(copy);
            ASSERT_NE(twin, nullptr);
            const std::vector<uint8_t> preview = Frame(*shown);
            ASSERT_FALSE(preview.empty());
            twin->SetText(u"", u"");
            // Empty texts must give another picture than the preview. This shows that the texts
            // can be seen in frame 1; without it the equality below could hold for a frame that
            // shows no text at all.
            EXPECT_NE(Frame(*twin), preview);
            // With strings 30002 and 30003 as title and subtitle the clone must match the preview
            // byte for byte, so these are the texts the page put in for the empty ones.
            twin->SetText(ProgramString(30002).c_str(), ProgramString(30003).c_str());
            EXPECT_EQ(Frame(*twin), preview);
            copy->Release();
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { refusal = box.text; })
        .Call([&] {
            // The refused OK leaves the dialog open, so the script still has to cancel it.
            EXPECT_TRUE(dialog.m_hWnd && dialog.IsWindowVisible());
            dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDCANCEL); });
    EXPECT_EQ(refusal, ProgramString(51003));
    EXPECT_EQ(Folder().GetStructCut(0)->GetTitlerTransition(), nullptr);
}

TEST_F(TitleSettingsTest, ATitlerLongerThanTheChapterLessASecondIsRefusedAndTheAcceptedOneIsEncodedAndEdited) {
    const std::shared_ptr<ILAssetItem> movie = Movie(DvClip(100));
    ASSERT_TRUE(movie);
    AddChapter(Folder(), movie);
    // The limits below are worked out from 100 frames, so the chapter's length is checked before
    // anything depends on it.
    ASSERT_EQ(Folder().GetStructCut(0)->GetDuration().GetFrameIndex(), 100);
    DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
    std::vector<std::u16string> told;
    UiScript script(m_session);
    // Accepting the title encodes a clip before the dialog closes, so the script is allowed a
    // longer time without progress.
    script.StallAfter(std::chrono::seconds(120))
        .Call([&] {
            Click(*dialog.GetTypePage(), DlgMovieTitleSettingsType::IDC_OVER);
            DlgMovieTitleSettingsDetail& page = *dialog.GetDetailPage();
            SetText(page, DlgMovieTitleSettingsDetail::IDC_TITLE, u"At the lake");
            ChooseTitler(page, u"Rising title");
            // 90 frames and one second (29) are more than 100.
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { told.push_back(box.text); })
        .Call([&] {
            EXPECT_TRUE(dialog.m_hWnd && dialog.IsWindowVisible());
            // This titler has 71 frames, and 71 + 29 = 100 is exactly the chapter's length. It is
            // accepted, so the check refuses a sum above the chapter and not one equal to it.
            ChooseTitler(*dialog.GetDetailPage(), u"Quick title");
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    // One entry means that the first OK was refused with this text and the second brought up no
    // box.
    ASSERT_EQ(told, std::vector<std::u16string>{ProgramString(51026)});

    // Laid over the chapter: the clip has the chapter's picture size, at most 8,000,000 bits a second.
    DlgMovieTitleSettingsDetail& page = *dialog.GetDetailPage();
    // The dialog's window has closed by now, but the page object lives as long as the dialog
    // object and still holds the format and the clip.
    ASSERT_NE(page.GetTargetFormat(), nullptr);
    const auto* source = dynamic_cast<const LVideoFormat*>(movie->GetSourceInfo()->GetFormat());
    ASSERT_NE(source, nullptr);
    // The source must be above the limit, otherwise the checks of the limit that follow would pass
    // without any limiting.
    EXPECT_GT(source->bitRate, DlgMovieTitleSettingsDetail::kMaxBitRate);
    EXPECT_EQ(page.GetTargetFormat()->bitRate, DlgMovieTitleSettingsDetail::kMaxBitRate);
    EXPECT_LE(page.GetTargetFormat()->maxBitRate, DlgMovieTitleSettingsDetail::kMaxBitRate);
    ASSERT_TRUE(page.GetEncodedClip());
    const auto probed = ProbeVideo(Os::Utf16ToUtf8(page.GetEncodedClip()->GetPathName().GetString()));
    // map::at throws for a missing key, so the count is asked first and a value ffprobe did not
    // report fails as a plain mismatch.
    EXPECT_EQ(probed.count("width") ? probed.at("width") : "", "720");
    EXPECT_EQ(probed.count("height") ? probed.at("height") : "", "480");
    EXPECT_EQ(probed.count("codec_name") ? probed.at("codec_name") : "", "mpeg2video");
    // ffprobe writes N/A for a value it does not know, and std::stoll would throw on that text.
    if (probed.count("max_bit_rate") && probed.at("max_bit_rate") != "N/A") {
        EXPECT_LE(std::stoll(probed.at("max_bit_rate")), 8000000);
    }
    ILStructTitlerTransitionUnit* titler = Folder().GetStructCut(0)->GetTitlerTransition();
    ASSERT_NE(titler, nullptr);
    EXPECT_EQ(titler->GetTitlerType(), OVERWRAP_TITLER);
    // Compares just the first field of the plug-in's GUID, which is enough to tell the probe
    // titlers apart.
    EXPECT_EQ(titler->GetPluginGuid().GetGuid().Data1, kTitler71);
    EXPECT_EQ(titler->GetTitleText(), LString(u"At the lake"));

    // The edit dialog shows the title; OK closes even when the page refuses, and the title stays.
    DlgMovieTitleSettingsEdit edit(m_facade, 0, &m_parent);
    std::u16string refusal;
    UiScript editing(m_session);
    editing
        .Call([&] {
            DlgMovieTitleSettingsDetail& shown = *edit.GetDetailPage();
            CString title;
            shown.GetDlgItem(DlgMovieTitleSettingsDetail::IDC_TITLE)->GetWindowText(title);
            EXPECT_EQ(title, CString(u"At the lake"));
            EXPECT_EQ(shown.GetType(), 0);
            EXPECT_FALSE(Enabled(shown, DlgMovieTitleSettingsDetail::IDC_BACKGROUND));
            CComboBox* titlers = static_cast<CComboBox*>(shown.GetDlgItem(DlgMovieTitleSettingsDetail::IDC_TITLERS));
            CString chosen;
            titlers->GetLBText(titlers->GetCurSel(), chosen);
            EXPECT_EQ(chosen, CString(u"Quick title"));
            ASSERT_TRUE(Played(shown.GetPreviewPlayer()));
            PagesTesting::WriteSnapshot(m_session, edit.m_hWnd, "DlgMovieTitleSettingsEdit");
            // Unlike the first dialog, this one returns IDOK after the refusal box, so no further
            // step is needed to close it.
            SetText(shown, DlgMovieTitleSettingsDetail::IDC_TITLE, u"");
            edit.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { refusal = box.text; })
        .Run([&] { EXPECT_EQ(edit.DoModal(), IDOK); });
    EXPECT_EQ(refusal, ProgramString(51003));
    // Fetched again and not read through the earlier pointer, since the edit dialog has worked on
    // this cut in between.
    ASSERT_NE(Folder().GetStructCut(0)->GetTitlerTransition(), nullptr);
    EXPECT_EQ(Folder().GetStructCut(0)->GetTitlerTransition()->GetTitleText(), LString(u"At the lake"));
}

TEST_F(TitleSettingsTest, ASmallFirstMovieGetsAQuarterSizeClipAndATitleOfItsOwnIsSavedAndLoadedBack) {
    const std::shared_ptr<ILAssetItem> movie = Movie(NtscMpeg1Clip());
    ASSERT_TRUE(movie);
    AddChapter(Folder(), movie);
    DlgMovieTitleSettings dialog(m_facade, 0, &m_parent);
    UiScript script(m_session);
    script.StallAfter(std::chrono::seconds(120))
        .Call([&] {
            Click(*dialog.GetTypePage(), DlgMovieTitleSettingsType::IDC_BEFORE);
            DlgMovieTitleSettingsDetail& page = *dialog.GetDetailPage();
            SetText(page, DlgMovieTitleSettingsDetail::IDC_TITLE, u"Our trip");
            SetText(page, DlgMovieTitleSettingsDetail::IDC_SUB_TITLE, u"Part one");
            ChooseTitler(page, u"Quick title");
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { EXPECT_EQ(dialog.DoModal(), IDOK); });
    DlgMovieTitleSettingsDetail& page = *dialog.GetDetailPage();
    ASSERT_TRUE(page.GetEncodedClip());
    // The path is kept as text so that it can still be compared after the project has been loaded
    // again.
    const std::string clip = Os::Utf16ToUtf8(page.GetEncodedClip()->GetPathName().GetString());
    const auto probed = ProbeVideo(clip);
    EXPECT_EQ(probed.count("width") ? probed.at("width") : "", "352");
    EXPECT_EQ(probed.count("height") ? probed.at("height") : "", "240");
    // MPEG-1 tells the aspect by the pixel's shape, the nearest of its table to 4:3 for 352 x 240.
    EXPECT_NEAR(AspectRatio(probed), 4.0 / 3.0, 0.01);

    // A cut of its own before the chapter, holding the encoded clip.
    const auto titled = [&](const char* when) {
        // Called once after the dialog and once after loading, with the trace telling which call
        // failed. An ASSERT in here leaves the lambda, not the test.
        SCOPED_TRACE(when);
        ILStructCutList& folder = Folder();
        // One cut for the title and one for the chapter added at the start, with the title in
        // front at index 0.
        ASSERT_EQ(folder.GetCutCount(), 2u);
        ILStructTitlerTransitionUnit* titler = folder.GetStructCut(0)->GetTitlerTransition();
        ASSERT_NE(titler, nullptr);
        EXPECT_EQ(titler->GetTitlerType(), OPENING_TITLER);
        EXPECT_EQ(titler->GetTitleText(), LString(u"Our trip"));
        EXPECT_EQ(titler->GetSubText(), LString(u"Part one"));
        EXPECT_EQ(titler->GetPluginGuid().GetGuid().Data1, kTitler71);
        ASSERT_TRUE(titler->GetMediaItem());
        EXPECT_EQ(Os::Utf16ToUtf8(titler->GetMediaItem()->GetPathName().GetString()), clip);
    };
    titled("applied");

    EventCount saved(521);
    // The observer is added before the save begins, so the event cannot come and go unseen. It is
    // removed again before the local counter is destroyed.
    m_facade->AddObserver(&saved);
    m_facade->GetProjectManagement()->SaveProjectAs(u"Titled", u"TopPage");
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return saved.count.load() == 1; }));
    m_facade->RemoveObserver(&saved);
    // The path is taken from the project management after the save and not put together from the
    // name, so loading uses the file actually written.
    const LString path = m_facade->GetProjectManagement()->GetProjectPath();
    ASSERT_FALSE(path.IsEmpty());
    EventCount loaded(519);
    m_facade->AddObserver(&loaded);
    m_facade->GetProjectManagement()->LoadProject(path);
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return loaded.count.load() == 1; }));
    m_facade->RemoveObserver(&loaded);
    titled("loaded");
}

} // namespace
} // namespace Velmora
