// The one-touch and several-discs burn dialogs, the HDV project page and the HD-disc drive choice on the
// scripted driver over a recording facade that reports from a thread of its own: the automatic starts,
// captions and device keys; the series display, its bar and its questions between discs; the page's
// title, estimate, information area and start; the drive list; their pictures.
#include "ReelcraftPages/DlgBurnProgressPlural.h"
#include "ReelcraftPages/DlgEasyrunBurnProgress.h"
#include "ReelcraftPages/DlgHdvCamArrived.h"
#include "ReelcraftPages/DlgLoadHdvDataFromDisc.h"
#include "ReelcraftPages/RlqUxMainHDVProjectPanel.h"

#include "BurnTesting.h"
#include "ImagePlaces.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"
#include "Utility/LWritingSetting.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using BurnTesting::RecordingFacade;

// An unknown id leaves the text empty, since LoadString then loads nothing. The tests compare
// against the loaded string, so they hold for whatever wording the resources carry.
CString HdText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString TextOfWindow(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
}

// The lookup is wrapped in a function, not done here, because the dialog does not exist yet while
// a script is being built. When the step runs, the control is sought in the window that is active
// then, and a null handle is the answer if there is no dialog or no such control.
UiTarget DialogControl(int id) {
    return UiTarget([id] {
        CWnd* dialog = CWnd::FromHandle(GetActiveWindow());
        CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr;
        return control ? control->m_hWnd : HWND();
    });
}

// The words of a series progress block.
LBurningCommandResult::ProgressDetails SeriesWords(int disc, int discs, int64_t perDisc, int64_t current,
                                                   int seriesSeconds, int64_t series, int64_t before,
                                                   int stepPercent, int status,
                                                   int question = PluralBurnProgressRecord::kNoQuestion) {
    LBurningCommandResult::ProgressDetails words{};
    // Splits a 64-bit amount over two words, low half first. 12000000000 is 2 * 4294967296 +
    // 3410065408, so the second word is 2 and the first holds the bits of 3410065408, which as a
    // signed word is -884901888. A reader therefore has to take the low word as unsigned before
    // joining the halves.
    const auto put = [&](size_t at, int64_t value) {
        words[at] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
        words[at + 1] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    };
    words[0] = disc;
    words[1] = discs;
    put(2, perDisc);
    put(4, current);
    words[6] = seriesSeconds;
    words[7] = stepPercent;
    put(8, series);
    put(10, before);
    words[12] = 0;
    words[13] = stepPercent;
    words[14] = status;
    // Zero is a question of its own, the one before the next disc, so a block that asks nothing
    // must carry kNoQuestion here and cannot leave the word at zero.
    words[15] = question;
    return words;
}

class HdvTest : public BurnTesting::ModuleTest {
protected:
    // The callback only queues the steps; they run once script.Run has opened the dialog. DoModal
    // returns when a step brings the dialog to its end, so each script has to finish with a click
    // or a report that closes it, and whatever the steps capture by reference must live until
    // then.
    INT_PTR Run(CDialog& dialog, const std::function<void(UiScript&)>& steps) {
        INT_PTR answer = 0;
        UiScript script(m_session);
        steps(script);
        script.Run([&] { answer = dialog.DoModal(); });
        return answer;
    }
    // Makes the check for a message box that a script answers later. The text is copied into the
    // check, so a temporary CString may be passed, but the flag is kept as a pointer and must
    // outlive the script. The flag is set even when text or style differ: it says that the box
    // came up, while the expectations judge its content.
    static std::function<void(const UiBoxInfo&)> Expect(const CString& text, UINT style, bool* seen) {
        const std::u16string wanted = text.GetString();
        return [wanted, style, seen](const UiBoxInfo& box) {
            EXPECT_EQ(box.text, wanted);
            EXPECT_EQ(box.style, style);
            *seen = true;
        };
    }

    // One facade serves a whole test, so its log adds up over all the dialogs that the test opens.
    RecordingFacade m_facade;
};

TEST_F(HdvTest, TheOneTouchRunStartsFromItsSource) {
    const struct {
        int camcorder, capture;
        const char* start;
    } cases[] = {
        {1, 0, "StartFromCamcorder 0 0"}, {1, 1, "StartFromFiles 0"}, {0, 0, "StartFromAnalog 0 45 0 0"}};
    for (const auto& c : cases) {
        // The log is emptied for each case, because the start is looked up by its position among
        // the calls of this dialog alone.
        m_facade.log.Clear();
        // The 45 only shows in the analog case, as the second number of its start call; the
        // camcorder and file starts do not carry it.
        DlgEasyrunBurnProgress dialog(&m_facade, c.camcorder, c.capture, nullptr, 45, &m_parent);
        const INT_PTR answer = Run(dialog, [&](UiScript& script) {
            // An aborted report is what closes the dialog here, and DoModal then answers IDCANCEL
            // without a click on any button.
            script.Call([&] { m_facade.Report(0, COMMAND_RESULT_ABORTED); });
        });
        EXPECT_EQ(answer, IDCANCEL);
        const std::vector<std::string> calls = m_facade.log.Calls();
        // Asserted, not expected, because the next line indexes the second call and must not be
        // reached with a shorter log.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[1], c.start);
    }
}

TEST_F(HdvTest, TheOneTouchRunsCaptionsAndItsDeviceKeys) {
    DlgEasyrunBurnProgress dialog(&m_facade, 1, 0, nullptr, 0, &m_parent);
    std::vector<CString> captions;
    bool asked = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        // The caption is read in a step after the report, not in the same one: the report comes
        // from another thread, and the dialog takes it up only when its message loop runs between
        // the steps.
        script.Call([&] { m_facade.Report(3, COMMAND_RESULT_STARTED, 418); }).Call([&] {
            captions.push_back(dialog.GetCaption());
        });
        // Steps 10 and 20 each bring a caption of their own. Step 7 has none, so the caption of
        // step 20 stays, which is why 42111 is expected twice.
        for (int step : {10, 20, 7}) {
            // The step number is captured by value, since the loop variable is gone by the time
            // the script runs.
            script.Call([this, step] { m_facade.Report(0, COMMAND_RESULT_PROGRESS, 0, 0, 30, step); })
                .Call([&] { captions.push_back(dialog.GetCaption()); });
        }
        // Failure 120006 does not end the run: it opens the overwrite question, which the next
        // step finds through GetOverwriteBox. Answering it from the device starts the run again,
        // this time with 1 1 where the first start had 0 0.
        script.Call([&] { m_facade.Report(1, COMMAND_RESULT_FAILED, 0, 120006); })
            .Call([&] {
                asked = dialog.GetOverwriteBox() != HWND();
                m_facade.Report(0, COMMAND_RESULT_COMPLETED, 751); // the camcorder's Yes key
            })
            .Call([&] { m_facade.Report(0, COMMAND_RESULT_ABORTED); });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(asked);
    EXPECT_EQ(captions, (std::vector<CString>{HdText(42107), HdText(42114), HdText(42111), HdText(42111)}));
    EXPECT_EQ(m_facade.log.Count("StartFromCamcorder 1 1"), 1u);
}

TEST_F(HdvTest, OneMoreDiscOfTheOneTouchRunSwitchesToDvdVr) {
    DlgEasyrunBurnProgress dialog(&m_facade, 1, 0, nullptr, 0, &m_parent);
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        // After completion 1205 the dialog stays open, so the next step can click the button for
        // one more disc. The box that follows is answered with 1, and only then is the switch to
        // DVD-VR expected in the log.
        script.Call([&] { m_facade.Report(1, COMMAND_RESULT_COMPLETED, 1205); })
            .Click(DialogControl(DlgBurnProgress::kOneMoreDiscButton), 5, 5)
            .AnswerBox(1)
            .Call([&] { m_facade.Report(0, COMMAND_RESULT_ABORTED); });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(m_facade.log.Count("SwitchToDvdVr 0 0"), 1u);
}

TEST_F(HdvTest, TheSeriesRecordReadsItsWordsLowFirst) {
    // The byte amounts are all above 32 bits, so a reader that dropped the high word or swapped
    // the halves would give a different number. 4700000000, for example, is stored as 405032704
    // and 1.
    const PluralBurnProgressRecord record = PluralBurnProgressRecord::FromDetails(
        SeriesWords(2, 3, 4700000000, 4700000000, 600, 12000000000, 4700000000, 50, 20, 0));
    EXPECT_EQ(record.currentDisc, 2);
    EXPECT_EQ(record.discCount, 3);
    EXPECT_EQ(record.bytesPerDisc, 4700000000);
    EXPECT_EQ(record.seriesBytes, 12000000000);
    EXPECT_EQ(record.bytesBefore, 4700000000);
    EXPECT_EQ(record.seriesSecondsLeft, 600);
    EXPECT_EQ(record.status, 20);
    EXPECT_EQ(record.question, 0);
    // A result that was given no details must read as asking nothing. Were its question to come
    // out as 0, the dialog would take it for the question before the next disc.
    EXPECT_EQ(PluralBurnProgressRecord::FromDetails(LBurningCommandResult(LCommandId(1)).GetProgressDetails())
                  .question,
              10000);
}

TEST_F(HdvTest, TheSeriesBarAndTextsFollowTheDiscs) {
    DlgEasyrunBurnProgressPlural dialog(&m_facade, 1, 0, 1, nullptr, 60, &m_parent);
    CString amounts, seriesTime;
    int low = -1, high = -1, shade = -1, image = -1, marks = -1, first = -1, second = -1;
    bool lastHidesAll = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script
            .Call([&] {
                // Disc 1 of 3, half written: 4.7 GB on this disc, 12 GB in the series, nothing
                // written before it and 600 seconds left. The expectations after the script are
                // worked out from these numbers.
                m_facade.ReportDetails(
                    8500, COMMAND_RESULT_PROGRESS,
                    SeriesWords(1, 3, 4700000000, 4700000000, 600, 12000000000, 0, 50, 20));
            })
            .Call([&] {
                amounts = TextOfWindow(dialog.m_seriesAmounts);
                seriesTime = TextOfWindow(dialog.m_seriesRemaining);
                // Both limits start at -1, so a bar that left the message unanswered could not
                // pass for one whose low limit is 0.
                int range[2] = {-1, -1}; // PBRANGE: low, high
                dialog.m_seriesBar.SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(range));
                low = range[0];
                high = range[1];
                shade = dialog.m_seriesBar.GetShadePos();
                image = dialog.m_seriesBar.GetImagePos();
                marks = dialog.m_seriesBar.GetMarkCount();
                first = dialog.m_seriesBar.GetPos();
                m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_burn_plural");
                // Disc 2 has the 4.7 GB of disc 1 behind it, so the bar has to go on from there
                // and not begin again at zero.
                m_facade.ReportDetails(
                    8500, COMMAND_RESULT_PROGRESS,
                    SeriesWords(2, 3, 4700000000, 4700000000, 300, 12000000000, 4700000000, 50, 20));
            })
            .Call([&] {
                second = dialog.m_seriesBar.GetPos();
                // The last disc takes the remaining 2.6 GB, as 9.4 + 2.6 make up the 12 GB. With
                // nothing left to come after it, the texts on the rest of the series are hidden.
                m_facade.ReportDetails(
                    8500, COMMAND_RESULT_PROGRESS,
                    SeriesWords(3, 3, 4700000000, 2600000000, 100, 12000000000, 9400000000, 50, 20));
            })
            .Call([&] {
                lastHidesAll = !dialog.m_seriesAmounts.IsWindowVisible() &&
                               !dialog.m_seriesRemaining.IsWindowVisible() &&
                               !dialog.m_seriesLabel.IsWindowVisible() &&
                               !dialog.m_seriesLabel2.IsWindowVisible();
                m_facade.Report(8500, COMMAND_RESULT_ABORTED);
            });
    });
    EXPECT_EQ(answer, IDCANCEL);
    // The start is expected as the second call in the log, made by the dialog itself before any
    // step of the script reports something.
    EXPECT_EQ(m_facade.log.Calls()[1], "StartHdDataDisc 0 0");
    // 12.0 less the 4.7 GB of the current disc leaves 7.3 GB, and 3 discs less the current one
    // leave 2. The 600 seconds become 10 minutes.
    EXPECT_EQ(amounts, CString(u"Still to come: 7.3 GB on discs of 4.7 GB, 2 more"));
    EXPECT_EQ(seriesTime, CString(u"about 10 min"));
    EXPECT_EQ(low, 0);
    // The bar counts in units of 10000000 bytes: 12000000000 gives 1200, and the 4700000000 of one
    // disc give 470.
    EXPECT_EQ(high, 1200);
    EXPECT_EQ(shade, 0);
    EXPECT_EQ(image, 470);
    EXPECT_EQ(marks, 3);
    // Half of the first disc is 50 percent of 470, which is 235. For the second disc the 470
    // already written are added, which makes 705.
    EXPECT_EQ(first, 235);
    EXPECT_EQ(second, 705);
    EXPECT_TRUE(lastHidesAll);
}

TEST_F(HdvTest, TheQuestionsBetweenDiscs) {
    DlgEasyrunBurnProgressPlural dialog(&m_facade, 1, 0, 1, nullptr, 60, &m_parent);
    // The inserts are the disc just finished, the size of a disc, the number of the next disc and
    // what remains: 12.0 less 4.7 is 7.3.
    CString next =
        FillInserts(HdText(42116), {CString(u"1"), CString(u"4.7"), CString(u"2"), CString(u"7.3")});
    bool askedNext = false, askedOverwrite = false, askedInsert = false, askedOther = false,
         askedCancel = false, askedCancelAgain = false;
    // Reports disc 1 of 3 as fully written, with the given question attached. Just the question
    // differs from call to call, so any difference in the boxes comes from it.
    const auto between = [&](int question) {
        m_facade.ReportDetails(
            8500, COMMAND_RESULT_PROGRESS,
            SeriesWords(1, 3, 4700000000, 4700000000, 0, 12000000000, 0, 100, 205, question));
    };
    std::vector<std::string> afterNothing;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        // The order of the answers is the order of the boxes. 0 asks for the next disc. 120006
        // asks about overwriting, and No leads on to a second box that asks for another disc.
        // 339000 reports an unsuitable disc, and answering 2 there leads to the question whether
        // to cancel the run, where No keeps it going.
        script.Call([&] { between(0); })
            .AnswerBox(1, Expect(next, 73, &askedNext))
            .Call([&] { between(120006); })
            .AnswerBox(IDNO, Expect(HdText(42003), 52, &askedOverwrite))
            .AnswerBox(1, Expect(HdText(42001), 57, &askedInsert))
            .Call([&] { between(339000); })
            .AnswerBox(2, Expect(HdText(43005), 57, &askedOther))
            .AnswerBox(IDNO, Expect(HdText(43004), 52, &askedCancel))
            .Call([&] {
                between(10000);
                // The log is copied between the two reports. Calls that the dialog makes later,
                // while it handles them from its message loop, fall behind this copy and are
                // compared in full at the end of the test.
                afterNothing = m_facade.log.Calls();
                between(339000);
            })
            .AnswerBox(2)
            .AnswerBox(IDYES, Expect(HdText(43004), 52, &askedCancelAgain))
            .Call([&] { m_facade.Report(8500, COMMAND_RESULT_ABORTED); });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(askedNext && askedOverwrite && askedInsert && askedOther && askedCancel && askedCancelAgain);
    // The first three questions each end in an answer to the facade, even where a second box came
    // in between. The last one is answered by the abort instead.
    EXPECT_EQ(m_facade.log.Count("HdDataDiscAnswer 0"), 3u);
    EXPECT_EQ(m_facade.log.Count("RequestEject"), 1u);
    EXPECT_EQ(m_facade.log.Count("Easyrun AbortAuthoring"), 1u); // Yes aborts without asking again
    // 10000 asked nothing: what follows it is the abort and the dialog's end.
    const std::vector<std::string> calls = m_facade.log.Calls();
    EXPECT_EQ(
        std::vector<std::string>(calls.begin() + static_cast<ptrdiff_t>(afterNothing.size()), calls.end()),
        (std::vector<std::string>{"Easyrun AbortAuthoring", "RemoveObserver", "EndBurning"}));
}

TEST_F(HdvTest, TheDriveChoicePreselectsTheWriter) {
    for (const char16_t letter : {u'D', u'E', u'F'}) {
        m_facade.scribe.drivesWithoutMedia.AddInformation(
            LDriveInformationWithoutMediaInfo(0, LString(std::u16string(1, letter)), LString(u"Kovo"),
                                              LString(u"Writer"), LString(u"1.0"), true));
    }
    // Drive indexes count from A as 0, so 4 is E, the second of the three drives listed and thus
    // row 1 of the combo box.
    LWritingSetting::SetDriveIndexTemporary(1, 4); // E:
    // The same choice is closed once with OK and once with Cancel: the drive letter index is
    // handed out after OK only, and Cancel gives -1 although a row was selected.
    for (const bool ok : {true, false}) {
        DlgLoadHdvDataFromDisc dialog(&m_facade, &m_parent);
        // Starts at -2, because -1 is what a combo box answers when nothing is selected; a step
        // that never ran can be told from an empty selection.
        int selected = -2;
        Run(dialog, [&](UiScript& script) {
            script
                .Call([&] {
                    selected = dialog.m_driveCombo.GetCurSel();
                    if (ok) {
                        m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS,
                                                  "dlg_load_hdv_data");
                    }
                })
                .Click(DialogControl(ok ? IDOK : IDCANCEL), 5, 5);
        });
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(dialog.GetSelectedDriveLetterIndex(), ok ? 4 : -1);
    }
    // Without drives the combo box still has one row, which holds a text in place of a drive. OK
    // is disabled so that this row cannot be chosen, and Cancel is the way out.
    m_facade.scribe.drivesWithoutMedia.Clear();
    DlgLoadHdvDataFromDisc empty(&m_facade, &m_parent);
    CString shown;
    // Starts as true, so the expectation below fails if the step that reads the button did not
    // run.
    bool okEnabled = true;
    Run(empty, [&](UiScript& script) {
        script
            .Call([&] {
                empty.m_driveCombo.GetLBText(0, shown);
                okEnabled = empty.m_okButton.IsWindowEnabled() != FALSE;
            })
            .Click(DialogControl(IDCANCEL), 5, 5);
    });
    EXPECT_EQ(shown, HdText(50407));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(empty.GetSelectedDriveLetterIndex(), -1);
}

TEST_F(HdvTest, TheCamcorderNoticeTickedWithOkIsNotShownAgain) {
    auto& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    const std::u16string key = std::u16string(u"Software\\") + DlgWithShowCheckBase::kKey;
    // The tick is kept in the current user's registry and outlives the dialog. The key is deleted
    // before the test, so that an earlier state does not hide the notice, and again at the end, so
    // that the tick does not reach other tests.
    user.DeleteTree(key);
    EXPECT_TRUE(DlgHdvCamArrived(nullptr).ShouldShow());
    // OK alone keeps the notice; ticked, OK hides it for good.
    for (const bool tick : {false, true}) {
        DlgHdvCamArrived notice(&m_parent);
        ASSERT_TRUE(notice.ShouldShow());
        const INT_PTR answer = Run(notice, [&](UiScript& script) {
            if (tick) {
                script.Click(DialogControl(DlgWithShowCheckBase::IDC_NOT_SHOW_AGAIN), 4, 5).Call([&] {
                    EXPECT_EQ(notice.m_showAgainBox.GetCheck(), BST_CHECKED);
                    m_session.CompareSnapshot(notice.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_hdv_cam_arrived");
                });
            }
            script.Click(DialogControl(IDOK), 5, 5);
        });
        EXPECT_EQ(answer, IDOK);
        // Asked of a new object, so the answer has to come from what was stored and not from the
        // state of the dialog just closed.
        EXPECT_EQ(DlgHdvCamArrived(nullptr).ShouldShow(), !tick);
    }
    EXPECT_EQ(DlgHdvCamArrived(nullptr).GetResourceId(), 248);
    user.DeleteTree(key);
}

TEST_F(HdvTest, MeasureTextAnswersTheTextsExtent) {
    CClientDC dc(&m_parent);
    const CSize shorter = MeasureText(&dc, u"HD");
    // The longer text begins with the shorter one, so it must be wider in whatever font is
    // selected, while the height of a single line stays the same.
    const CSize longer = MeasureText(&dc, u"HD data disc");
    EXPECT_GT(shorter.cx, 0);
    EXPECT_GT(longer.cx, shorter.cx);
    EXPECT_EQ(longer.cy, shorter.cy);
    // Without a device context there is nothing to measure with, and the answer is a zero size.
    EXPECT_EQ(MeasureText(nullptr, u"x"), CSize(0, 0));
}

// The smallest stage that the page can live on. The tests find the items by these names. The
// capacity and disc texts start as "-", so it shows whether the page has written them yet, and the
// warning icon starts hidden. The empty scene Other is there to give the teardown somewhere to go
// when it leaves the page.
constexpr const char* kHdvScene = R"(<Stage width="640" height="480">
  <Window kind="0" rect="0,0,640,480" fill="#1E2A36">
    <Scene name="HDVProject">
      <Item name="HdvPanel" class="RlqUxMainHDVProjectPanel" rect="0,0,640,480">
        <Item name="MenuTheme_Menu" class="RlqUxMenuBar" rect="0,0,640,16">
          <MenuID>IDR_MENU_HDVPROJECT</MenuID>
        </Item>
        <Item name="HDVProject_DVDTitleEditText" class="CUxItemTextBox" rect="20,20,400,44" text="My discs"/>
        <Item name="HDVProject_DVD_CapaNumText" class="CUxItemTextBox" rect="20,60,400,84" text="-"/>
        <Item name="HDVProject_DVD_NumOfDiscText" class="CUxItemTextBox" rect="20,90,400,114" text="-"/>
        <Item name="TopPage_InfoArea" class="CUxItemPlain" rect="20,130,620,220" fill="#332A1E">
          <Item name="TopPage_Info1_Icon" class="CUxItemPlain" rect="4,4,28,28">
            <Item name="TopPage_Info1_Icon_Info" class="CUxItemPlain" rect="0,0,24,24" fill="#3C7FC0"/>
            <Item name="TopPage_Info1_Icon_Warning" class="CUxItemPlain" rect="0,0,24,24" fill="#E0A030" visible="false"/>
          </Item>
          <Item name="TopPage_Info1_Text" class="CUxItemTextBox" rect="36,4,580,28" text=""/>
          <Item name="TopPage_Info2" class="CUxItemPlain" rect="36,32,580,56">
            <Item name="TopPage_Info2_Text" class="CUxItemTextBox" rect="0,0,544,24" text=""/>
          </Item>
          <Item name="TopPage_Info3" class="CUxItemPlain" rect="36,60,580,84">
            <Item name="TopPage_Info3_Text" class="CUxItemTextBox" rect="0,0,544,24" text=""/>
          </Item>
        </Item>
        <Item name="HDVProject_StartBurningButton" class="CUxItemButton" rect="440,400,620,460" text="Write the discs"/>
      </Item>
    </Scene>
    <Scene name="Other"/>
  </Window>
</Stage>
)";

class HdvPageTest : public HdvTest {
protected:
    void SetUp() override {
        HdvTest::SetUp();
        // The page classes have to be registered before the stage is created, because the scene
        // names its items' classes as text and the stage makes the items from those names. The
        // title and the facade maker are also set before Create, so they are in place when the
        // page first needs them.
        RegisterPageClasses();
        const std::string path = TestSupport::MakeScratchFolder("hdv") + "/App.xml";
        TestSupport::WriteFileBytes(path, kHdvScene);
        m_facade.settings.menuTitle = LString(u"Summer 2026");
        m_stage.SetFacadeMaker([this] { return static_cast<ILDiscFlowKeeper*>(&m_facade); });
        ASSERT_TRUE(m_stage.Create(&m_parent, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        // The cast fails, and the assertion below with it, if the item was made as another class
        // than the page's own.
        m_page = dynamic_cast<RlqUxMainHDVProjectPanel*>(
            m_stage.SearchItem(u"HdvPanel", u"RlqUxMainHDVProjectPanel"));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        // Leaving the scene takes the page through its exit while the stage and the facade are
        // still alive.
        m_stage.GetSceneChanger()->ChangeScene(u"Other");
        // The item classes are registered in a static table shared by all stages. Each name gets
        // an empty maker again, so that nothing this test registered is used by the next one.
        for (const char16_t* name : CUxClassFactoryCustom::GetClassTable()) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        HdvTest::TearDown();
    }
    // A missing item answers "(none)", so a wrong name is told apart from an item whose text is
    // empty.
    CString TextOf(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item ? item->GetText() : CString(u"(none)");
    }
    // A name that is not found counts as not visible.
    bool Visible(const char16_t* name) {
        CItem* item = m_stage.SearchItem(name, nullptr);
        return item && item->IsVisible();
    }
    // Hands the page the start command directly, without a click on the button. The call does not
    // return while a box or the writing dialog is open, so those are dealt with by later steps of
    // the script.
    void Start() { m_page->OnCommand(CUxCommand(u"", u"HDVProject", u"StartBurning", u"", 0, nullptr)); }

    // Declared in the derived fixture and so destroyed before the facade, which its page works
    // with.
    CUxStageCustom m_stage;
    RlqUxMainHDVProjectPanel* m_page = nullptr;
};

TEST_F(HdvPageTest, EntryShowsTheTitleAndTheEstimateOnThePagesThread) {
    CString beforeLoop, afterLoop, discs;
    UiScript script(m_session);
    script.Call([&] { m_stage.GetSceneChanger()->ChangeScene(u"HDVProject"); })
        .Call([&] {
            // The same word layout as in SeriesWords: 1 disc, 25000000000 bytes per disc in words
            // 2 and 3, and 4500000000 bytes for the series in words 8 and 9. The first amount
            // splits into 3525163520 and 5, the second into 205032704 and 1.
            LBurningCommandResult::ProgressDetails words{};
            words[1] = 1;
            words[2] = static_cast<int32_t>(25000000000 & 0xFFFFFFFF);
            words[3] = static_cast<int32_t>(25000000000 >> 32);
            words[8] = static_cast<int32_t>(4500000000 & 0xFFFFFFFF);
            words[9] = static_cast<int32_t>(4500000000 >> 32);
            m_facade.ReportDetails(8501, COMMAND_RESULT_COMPLETED, words);
            // Read in the same step as the report, before the message loop has run again. The text
            // must still be "-", which shows that the reporting thread does not touch the items
            // itself; the next step sees the new text.
            beforeLoop = TextOf(u"HDVProject_DVD_CapaNumText");
        })
        .Call([&] {
            afterLoop = TextOf(u"HDVProject_DVD_CapaNumText");
            discs = TextOf(u"HDVProject_DVD_NumOfDiscText");
            m_session.CompareSnapshot(m_parent.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "hdv_project_page");
        });
    script.Run();
    EXPECT_EQ(TextOf(u"HDVProject_DVDTitleEditText"), CString(u"Summer 2026"));
    EXPECT_EQ(m_facade.log.Count("EndHdDataDisc"), 1u);
    EXPECT_EQ(beforeLoop, CString(u"-"));
    CString size;
    // Sizes are shown in units of 1000000000 bytes, so 4500000000 gives 4.5, and the 25000000000
    // of a disc give 25.0.
    size.Format(HdText(30031).GetString(), 4.5);
    EXPECT_EQ(afterLoop, size);
    EXPECT_EQ(discs, FillInserts(HdText(50215), {CString(u"25.0"), CString(u"1")}));
    EXPECT_FALSE(Visible(u"TopPage_InfoArea")); // a writer is selected: nothing to say
    // The page's menu bar is its bar item's window, of menu 249.
    auto* bar = dynamic_cast<RlqUxMenuBar*>(m_stage.SearchItem(u"MenuTheme_Menu", u"RlqUxMenuBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuId(), 249);
    ASSERT_NE(bar->GetMenuWindow(), nullptr);
    EXPECT_EQ(m_page->GetMenuBarWindow(), static_cast<CWnd*>(bar->GetMenuWindow()));
}

TEST_F(HdvPageTest, WithoutAWriterTheStartIsRefused) {
    // Set before the scene is entered, so the page finds no selected writer from the start.
    m_facade.scribe.selectedDrive = -1;
    bool refused = false;
    UiScript script(m_session);
    script.Call([&] { m_stage.GetSceneChanger()->ChangeScene(u"HDVProject"); })
        .Call([&] { Start(); })
        .AnswerBox(IDOK, Expect(HdText(45071), MB_OK | MB_ICONWARNING, &refused));
    script.Run();
    EXPECT_TRUE(refused);
    // The reason is also shown on the page: the information area appears with the warning icon in
    // place of the info icon, and uses its first line only.
    EXPECT_TRUE(Visible(u"TopPage_InfoArea"));
    EXPECT_TRUE(Visible(u"TopPage_Info1_Icon_Warning"));
    EXPECT_FALSE(Visible(u"TopPage_Info1_Icon_Info"));
    EXPECT_FALSE(Visible(u"TopPage_Info2"));
    EXPECT_EQ(TextOf(u"TopPage_Info1_Text"), HdText(30015));
}

TEST_F(HdvPageTest, ADeviceArrivalRefusesTheStartUntilTheDriveListIsRenewed) {
    bool refused = false;
    UINT retry = 0;
    UiScript script(m_session);
    script.Call([&] { m_stage.GetSceneChanger()->ChangeScene(u"HDVProject"); })
        .Call([&] {
            // The unit mask has one bit per drive letter, with bit 0 for A, so bit 4 announces a
            // medium arriving in E.
            DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, 1u << 4,
                                        DBTF_MEDIA};
            // SendMessage returns only after the page's window has handled the arrival, so the
            // start in this same step already meets the changing devices and is refused.
            m_page->GetPanelWindow()->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                                  reinterpret_cast<LPARAM>(&volume));
            Start();
        })
        .AnswerBox(IDOK, Expect(HdText(45071), MB_OK | MB_ICONWARNING, &refused))
        .Call([&] {
            // The timer is read while the page is still waiting for the drives. Completion 210
            // then brings the renewed drive list, which stops the timer and lets the next step's
            // start go through.
            retry = m_page->GetInfoRetryTimer();
            m_facade.Report(0, COMMAND_RESULT_COMPLETED, 210);
        })
        .Call([&] { Start(); })
        .Call([&] { m_facade.Report(8500, COMMAND_RESULT_ABORTED); });
    script.Run();
    EXPECT_TRUE(refused);
    EXPECT_NE(retry, 0u);
    EXPECT_FALSE(m_page->AreDevicesChanging());
    EXPECT_EQ(m_page->GetInfoRetryTimer(), 0u);
    // There were two starts but one call, so the refused one never got as far as making the data
    // disc.
    EXPECT_EQ(m_facade.log.Count("StartHdDataDisc 0 0"), 1u);
    EXPECT_EQ(m_facade.log.Count("CheckStartAuthoring"), 1u); // the run was cancelled
    EXPECT_TRUE(Visible(u"HDVProject_DVD_CapaNumText"));
}

TEST_F(HdvPageTest, OntoTheImageFileTheStartChecksTheImagesPlaceAndAsksBeforeReplacingOne) {
    ImagePlaces::ScratchHome home;
    // The image file becomes the only drive, so the starts below write to a file and have to
    // settle its path first.
    m_facade.scribe.drives = {BurnTesting::ImageFileWriter()};
    const auto texts = [](const std::vector<UiBoxInfo>& boxes) {
        std::vector<std::u16string> seen;
        for (const UiBoxInfo& box : boxes) {
            seen.push_back(box.text);
        }
        return seen;
    };
    // A start whose boxes are answered in turn; a writing dialog it opens is ended as the workflow
    // ends a cancelled run.
    const auto start = [&](const std::vector<int>& answers, bool writes) {
        std::vector<UiBoxInfo> seen;
        UiScript script(m_session);
        script.Call([&] { Start(); });
        for (int answer : answers) {
            script.AnswerBox(answer, [&](const UiBoxInfo& box) { seen.push_back(box); });
        }
        if (writes) {
            script.Call([&] { m_facade.Report(8500, COMMAND_RESULT_ABORTED); });
        }
        script.Run();
        return seen;
    };
    // The scene is entered once, and all the starts below run on the same page.
    UiScript enter(m_session);
    enter.Call([&] { m_stage.GetSceneChanger()->ChangeScene(u"HDVProject"); });
    enter.Run();
    EXPECT_FALSE(Visible(u"TopPage_InfoArea")) << "the image file is a writer with a blank disc";

    // Each place the image cannot go to refuses the start before the data disc is made.
    for (const ImagePlaces::BadPlace& place : ImagePlaces::BadPlaces(home, m_facade.capacity.GetDiscCapacity())) {
        SCOPED_TRACE(place.name);
        const std::u16string message = place.arrange();
        // A single OK is queued because a refusal is one message with no question after it.
        const std::vector<UiBoxInfo> boxes = start({IDOK}, false);
        EXPECT_EQ(texts(boxes), std::vector<std::u16string>{message});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        // A refused start must leave no image path behind, since later writing would take it up.
        EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), "");
        EXPECT_TRUE(Visible(u"HDVProject_DVD_CapaNumText"));
    }
    EXPECT_EQ(m_facade.log.Count("StartHdDataDisc 0 0"), 0u);

    // A fresh home: the disc's title names the image in ~/Videos, made for it.
    home.Use(TestSupport::MakeScratchFolder("hdv-home"));
    // The file name comes from the disc title that SetUp put into the settings, with the image's
    // extension added.
    const std::string image = home.path + "/Videos/Summer 2026.iso";
    const std::u16string path = Os::Utf8ToUtf16(image);
    EXPECT_TRUE(start({}, true).empty());
    EXPECT_EQ(m_facade.log.Count("StartHdDataDisc 0 0"), 1u);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), image);

    // An earlier image: Cancel at the question says so and starts nothing; OK writes.
    TestSupport::WriteFileBytes(image, "the earlier image");
    // The run before left its path set. It is cleared so that the empty path expected after Cancel
    // shows that the cancelled start set none.
    BurningSdk::SetDiscImageFilePath("");
    // Cancel answers the question about replacing the image, and OK closes the notice that follows
    // it. The count of starts stays at 1 and the old file keeps its bytes.
    const std::vector<UiBoxInfo> cancelled = start({IDCANCEL, IDOK}, false);
    EXPECT_EQ(texts(cancelled), (std::vector<std::u16string>{ImagePlaces::Filled(45141, path),
                                                             ImagePlaces::Filled(45142, path)}));
    EXPECT_EQ(m_facade.log.Count("StartHdDataDisc 0 0"), 1u);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), "");
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");
    // With OK there is just the question and no notice; the start goes through, which raises the
    // count to 2 and sets the path again.
    EXPECT_EQ(texts(start({IDOK}, true)), std::vector<std::u16string>{ImagePlaces::Filled(45141, path)});
    EXPECT_EQ(m_facade.log.Count("StartHdDataDisc 0 0"), 2u);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), image);
}

} // namespace
} // namespace Velmora
