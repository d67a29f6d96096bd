// The burn progress dialog on the scripted driver over a recording facade that reports from a thread
// of its own: captions and phases by step kind, the time left, the finished state and its Cancel,
// cancelling with and without going on, the errors' boxes and what they ask of the workflow, a disc
// arriving while the insert box is open, the fit-to-disc questions, the failed files; pictures.
#include "ReelcraftPages/DlgBurnProgress.h"
#include "ReelcraftPages/DlgSnugfit.h"

#include "BurnTesting.h"

#include "FormatShifter/LMpegTranscodeSetting.h"
#include "Mfc/AfxWin.h"
#include "OsDoubles/TestDriveTable.h"
#include "TBaseU/TResource.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using BurnTesting::RecordingFacade;

// Expected texts come from the same resources the dialog loads, so the tests fix which text is
// shown and not its wording.
CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// A control of the active dialog, for the script's pointer.
UiTarget Control(int id) {
    // The active window is looked up when the step runs, so the same helper reaches the progress
    // dialog and, once a question has opened over it, the controls of that question. A null handle
    // means that the control is not there yet.
    return UiTarget([id] {
        CWnd* dialog = CWnd::FromHandle(GetActiveWindow());
        CWnd* control = dialog ? dialog->GetDlgItem(id) : nullptr;
        return control ? control->m_hWnd : HWND();
    });
}

CString WindowText(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return text;
}

class DlgBurnProgressTest : public BurnTesting::ModuleTest {
protected:
    // The drive table is a pointer to a vector local to one test. It is taken back after every
    // test, so that a later one does not read a vector that is gone.
    void TearDown() override {
        Os::SetTestDriveTable(nullptr);
        ModuleTest::TearDown();
    }
    // Runs the dialog with `steps` added to a script; answers DoModal's result.
    INT_PTR Run(DlgBurnProgress& dialog, const std::function<void(UiScript&)>& steps) {
        // A run needs a last step that ends the dialog, such as an aborted report or a click on
        // Cancel when finished; without one DoModal does not return.
        INT_PTR answer = 0;
        UiScript script(m_session);
        steps(script);
        script.Run([&] { answer = dialog.DoModal(); });
        return answer;
    }
    void Progress(int step, uint32_t percent = 50, int secondsLeft = 0) {
        // The report comes from the facade's own thread, so its effect cannot be expected within
        // the step that sends it. The tests read the dialog in a following step.
        m_facade.Report(1, COMMAND_RESULT_PROGRESS, 0, 0, percent, step, secondsLeft);
    }
    void Failed(int error, int64_t size = 0) {
        // The size matters to the error whose text names an amount; the others leave it at 0.
        m_facade.Report(1, COMMAND_RESULT_FAILED, 0, error, 0, 0, 0, size);
    }
    // A box's text, style and kind as the script saw it.
    static std::function<void(const UiBoxInfo&)> Expect(std::u16string text, UINT style, bool* seen) {
        // The text and style are copied into the closure, because it is called long after the
        // arguments have gone. The flag behind seen has to outlive the script; it proves that the
        // box came at all, since expectations in a box that does not open would not run.
        return [text, style, seen](const UiBoxInfo& box) {
            EXPECT_EQ(box.kind, u"TolvaneMessageBox");
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.style, style);
            *seen = true;
        };
    }

    RecordingFacade m_facade;
};

TEST_F(DlgBurnProgressTest, StepKindsChooseTheCaptionAndTheWritingCaptionStays) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    std::vector<CString> captions;
    std::vector<int> phases;
    bool cancelEnabled = true;
    int position = -1;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script.Call([&] {
            // Holds before the first report: the dialog starts in the authoring phase with a
            // caption of its own.
            EXPECT_EQ(dialog.GetPhase(), DlgBurnProgress::kAuthoring);
            EXPECT_EQ(dialog.GetCaption(), Text(42113));
        });
        // Step 2 comes twice to show that a repeat changes nothing, and 9 changes the caption but
        // not the phase. From 20 on the writing caption holds through 7 and 99. Step 100 moves to
        // phase 5 with caption 42108, and 22 goes back to phase 4 and the writing caption.
        for (int step : {2, 2, 9, 20, 7, 99, 100, 22}) {
            // The step is captured by value, as the loop variable is gone by the time the script
            // runs. The second Call reads the state once the report has been dealt with.
            script.Call([this, step] { Progress(step, 40); }).Call([&] {
                captions.push_back(dialog.GetCaption());
                phases.push_back(dialog.GetPhase());
            });
        }
        script.Call([&] {
            // Read once, after the whole sequence. After steps 9 and 20 alone the button still
            // answers, as the cancelling test shows.
            cancelEnabled = dialog.m_cancelButton.IsWindowEnabled() != FALSE;
            position = dialog.m_progress.GetPos();
            m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_burn_progress");
            // An aborted report closes the dialog by itself, and DoModal then answers IDCANCEL.
            m_facade.Report(1, COMMAND_RESULT_ABORTED);
        });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(captions, (std::vector<CString>{Text(42101), Text(42101), Text(42106), Text(42111), Text(42111),
                                              Text(42111), Text(42108), Text(42111)}));
    EXPECT_EQ(phases, (std::vector<int>{3, 3, 3, 4, 4, 4, 5, 4}));
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(position, 40);
    // The observer is added before authoring starts, so an early report has someone to receive it,
    // and it is removed before EndBurning. Comparing the whole log also shows that an abort
    // reported by the facade asks for no eject and no AbortAuthoring.
    EXPECT_EQ(m_facade.log.Calls(), (std::vector<std::string>{"AddObserver", "StartAuthoring 0 0",
                                                              "RemoveObserver", "EndBurning"}));
}

TEST_F(DlgBurnProgressTest, TheTimeLeftIsShownToItsSignificantDigits) {
    // 90 seconds are 1.5 minutes and are shown as 2, and 59 seconds become 1 minute. 4500 seconds
    // are 75 minutes, shown as 1 hour 15, while an even 36000 seconds drop the minutes and read 10
    // hours.
    const struct {
        int seconds;
        const char16_t* text;
    } cases[] = {
        {90, u"2 min"}, {4500, u"1 hr 15 min"}, {3000, u"50 min"}, {36000, u"10 hr"}, {59, u"1 min"}};
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    std::vector<CString> shown;
    bool labelShown = false;
    Run(dialog, [&](UiScript& script) {
        // The label stays hidden until a report brings a time, so an unknown remainder is not
        // shown as zero.
        script.Call([&] { EXPECT_FALSE(dialog.m_remainingLabel.IsWindowVisible()); });
        for (const auto& c : cases) {
            script.Call([this, c] { Progress(9, 20, c.seconds); }).Call([&] {
                shown.push_back(WindowText(dialog.m_remainingText));
                labelShown = dialog.m_remainingLabel.IsWindowVisible() != FALSE;
            });
        }
        script.Call([&] { m_facade.Report(1, COMMAND_RESULT_ABORTED); });
    });
    // An ASSERT, because the loop uses the same index for both arrays and is meaningful only when
    // every case was read.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], CString(u"about ") + cases[i].text) << cases[i].seconds;
    }
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(DlgBurnProgress::RemainingTimeDigits(75), 3);
    EXPECT_EQ(DlgBurnProgress::RemainingTimeDigits(2), 1);
}

TEST_F(DlgBurnProgressTest, FinishedShowsTheQuestionAndCancelEndsWithOkAfterTheEject) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    CString caption, question, title, cancel;
    int picture = -1;
    CRect place;
    bool oneMoreShown = false, barShown = true;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script.Call([&] { Progress(20, 100); })
            .Call([&] { m_facade.Report(1, COMMAND_RESULT_COMPLETED, 1205); })
            .Call([&] {
                // Copied into locals while the dialog is open; the windows are gone once DoModal
                // returns, so the comparisons after Run work on these copies.
                caption = WindowText(dialog.m_captionText);
                question = WindowText(dialog.m_questionText);
                title = WindowText(dialog);
                cancel = WindowText(dialog.m_cancelButton);
                picture = dialog.GetPictureIndex();
                place = dialog.GetPictureRect();
                oneMoreShown = dialog.m_oneMoreDiscButton.IsWindowVisible() != FALSE;
                barShown = dialog.m_progress.IsWindowVisible() != FALSE;
                m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_burn_finished");
            })
            .Click(Control(IDCANCEL), 5, 5);
    });
    // The same button that would cancel a running burn now closes a finished one, so its answer is
    // IDOK here and not IDCANCEL.
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(caption, Text(42120));
    EXPECT_EQ(question, Text(42121));
    EXPECT_EQ(title, Text(57344));
    EXPECT_EQ(cancel, Text(42122));
    EXPECT_EQ(picture, 24); // bitmap 227
    EXPECT_EQ(place.top, 8);
    EXPECT_TRUE(oneMoreShown);
    EXPECT_FALSE(barShown);
    // The eject is asked for once and while the observer is still registered; the click on the
    // button adds no AbortAuthoring.
    EXPECT_EQ(m_facade.log.Calls(),
              (std::vector<std::string>{"AddObserver", "StartAuthoring 0 0", "RequestEject", "RemoveObserver",
                                        "EndBurning"}));
}

// Written to a disc image file, the finished state names the image and offers no further disc, not
// even from the device's key.
TEST_F(DlgBurnProgressTest, AnImageFilesFinishedStateNamesItsPathAndOffersNoFurtherDisc) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    // Set before DoModal, so the dialog knows from the start that the result is a file and not a
    // disc.
    dialog.SetImageFile(u"/home/user/Videos/Lake Holiday.iso");
    CString question;
    // Starts as the opposite of what is expected, like the other flags here, so the check cannot
    // pass unless the step that reads the button has run.
    bool oneMoreShown = true;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script.Call([&] { m_facade.Report(1, COMMAND_RESULT_COMPLETED, 1205); })
            .Call([&] { dialog.SendMessage(WM_DEVICE_KEY_ONE_MORE, 0, 0); })
            .Call([&] {
                question = WindowText(dialog.m_questionText);
                oneMoreShown = dialog.m_oneMoreDiscButton.IsWindowVisible() != FALSE;
                m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_burn_finished_image");
            })
            .Click(Control(IDCANCEL), 5, 5);
    });
    EXPECT_EQ(answer, IDOK);
    CString expected;
    // Text 45147 is a format with a place for the path, so the expected question is built in the
    // same way.
    expected.Format(Text(45147).GetString(), u"/home/user/Videos/Lake Holiday.iso");
    EXPECT_EQ(question, expected);
    EXPECT_FALSE(oneMoreShown);
    // A click on the button in the finished state must not count as cancelling, although it
    // arrives with the id IDCANCEL.
    EXPECT_FALSE(dialog.WasCancelled());
    EXPECT_EQ(m_facade.log.Count("RequestEject"), 1u); // Finish's only: no further disc was begun
}

TEST_F(DlgBurnProgressTest, CancelAsksNoGoesOnYesAbortsAndLaterProgressIsDropped) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    bool askedAuthoring = false, askedWriting = false;
    CString caption;
    int position = -1;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        // The question depends on the phase: after step 9 the click brings text 42117 and after
        // step 20 text 42118. The No in between must leave the dialog working, which the second
        // report and the second question show.
        script.Call([&] { Progress(9, 30); })
            .Click(Control(IDCANCEL), 5, 5)
            .AnswerBox(IDNO, Expect(Text(42117).GetString(), MB_YESNO | MB_ICONQUESTION, &askedAuthoring))
            .Call([&] { Progress(20, 60); })
            .Click(Control(IDCANCEL), 5, 5)
            .AnswerBox(IDYES, Expect(Text(42118).GetString(), MB_YESNO | MB_ICONQUESTION, &askedWriting))
            .Call([&] {
                // After Yes the dialog stays open under caption 42119 until the facade reports the
                // abort; it does not close on the answer alone.
                caption = dialog.GetCaption();
                Progress(21, 90); // after the confirmed cancel: dropped by the observer
            })
            .Call([&] {
                position = dialog.m_progress.GetPos();
                m_facade.Report(1, COMMAND_RESULT_ABORTED);
            });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(dialog.WasCancelled());
    EXPECT_TRUE(askedAuthoring);
    EXPECT_TRUE(askedWriting);
    EXPECT_EQ(caption, Text(42119));
    // The last progress accepted before the confirmed cancel was 60; the 90 sent afterwards must
    // not move the bar.
    EXPECT_EQ(position, 60);
    // One call for two questions: the No must not have reached the facade.
    EXPECT_EQ(m_facade.log.Count("AbortAuthoring"), 1u);
}

TEST_F(DlgBurnProgressTest, ErrorsShownAndClosedReportToTheCamcorderFirstAndWithdrawAfter) {
    // A number of -1 marks a text without a place for one. For the first error the size is one
    // byte over 5 GiB and the text must say 6, so the amount is rounded up to whole GiB. The cast
    // comes before the shift because 5 GiB does not fit in 32 bits.
    const struct {
        int error;
        int64_t size;
        UINT text;
        int number;
    } cases[] = {{120001, (int64_t{5} << 30) + 1, 45063, 6},
                 {120003, 0, 45062, -1},
                 {120015, 0, 45096, -1},
                 {120016, 0, 45072, -1},
                 {120101, 0, 43001, -1},
                 {120102, 0, 43003, -1},
                 {420001, 0, 45018, -1}};
    for (const auto& c : cases) {
        // The facade is shared by all the cases, so its log is emptied to make the counts below
        // belong to one error.
        m_facade.log.Clear();
        DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
        CString expected = Text(c.text);
        if (c.number >= 0) {
            expected.Format(Text(c.text).GetString(), c.number);
        }
        bool seen = false;
        std::vector<std::string> before;
        const INT_PTR answer = Run(dialog, [&](UiScript& script) {
            script.Call([&] { Failed(c.error, c.size); }).AnswerBox(IDOK, [&](const UiBoxInfo& box) {
                EXPECT_EQ(box.text, std::u16string(expected.GetString())) << c.error;
                EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
                // Copied while the box is still open, which separates the calls made before the
                // user answers from those that follow.
                before = m_facade.log.Calls();
                seen = true;
            });
        });
        EXPECT_EQ(answer, IDCANCEL) << c.error;
        EXPECT_TRUE(seen) << c.error;
        // The camcorder must have been told by the time the box appears, so the error is on the
        // device while the user reads it.
        EXPECT_EQ(before.back(), "SendCamcorderError") << c.error;
        const std::vector<std::string> calls = m_facade.log.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearErrorOnDevice"), 1) << c.error;
        EXPECT_EQ(calls.size(), before.size() + 3) << c.error; // withdrawn, then the observer goes
    }
}

TEST_F(DlgBurnProgressTest, TheOverwriteQuestionRestartsWithOverwriteAndTheInsertQuestionIsAnsweredByADisc) {
    // The optical drive starts with an empty mount point, which stands for a drive without a disc.
    // The dialog sees the vector through the pointer set below, so a later change to an entry acts
    // like a real drive.
    std::vector<Os::DriveEntry> drives{{u'C', u"/", Os::DriveEntry::Kind::Fixed},
                                       {u'E', u"", Os::DriveEntry::Kind::Optical, u"/dev/sr0"}};
    Os::SetTestDriveTable(&drives);
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    bool overwriteAsked = false;
    bool insertShown = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script
            .Advance(1000) // the machine's drives give way to the test's
            .Call([&] { Failed(120006); })
            .AnswerBox(IDYES, Expect(Text(42003).GetString(), 52, &overwriteAsked))
            .Call([&] { Failed(120005); })
            .Call([&] {
                // No AnswerBox is queued for this box: the disc's arrival has to close it, and the
                // script can go on only because it does.
                insertShown = dialog.GetInsertDiscBox() != HWND();
                drives[1].mountPoint = u"/media/disc"; // a disc goes in
            })
            .Advance(1000)
            .Call([&] { m_facade.Report(1, COMMAND_RESULT_ABORTED); });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(overwriteAsked);
    EXPECT_TRUE(insertShown);
    // The first number after StartAuthoring is the overwrite choice. It turns to 1 after the Yes
    // and is still 1 in the third start, so the consent survives the wait for a disc.
    EXPECT_EQ(m_facade.log.Calls(),
              (std::vector<std::string>{"AddObserver", "StartAuthoring 0 0", "StartAuthoring 1 0",
                                        "StartAuthoring 1 0", "RemoveObserver", "EndBurning"}));
}

TEST_F(DlgBurnProgressTest, TheInsertQuestionHasItsStyleAndItsOtherAnswerCancels) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    bool asked = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        // The answer 2 is the box's refusal. No aborted report follows, so the dialog has to end
        // by itself, and the log shows the first start as the only one of its kind.
        script.Call([&] { Failed(120005); }).AnswerBox(2, Expect(Text(42001).GetString(), 57, &asked));
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 0"), 1u);
}

TEST_F(DlgBurnProgressTest, ADiscTooSmallAsksThePlainFitQuestionAndYesRestartsFitted) {
    LMpegTranscodeSetting::CanUseTmpegEnc(); // probed: this build's engine has no outside encoder
    // With an outside encoder at hand the other fit question would come and the type check below
    // would fail for a reason unrelated to the dialog.
    ASSERT_FALSE(LMpegTranscodeSetting::CanUseTmpegEnc());
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    bool plain = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script.Call([&] { Failed(120002); })
            .Call([&] {
                // FromHandlePermanent gives the object the dialog itself was made with, which the
                // dynamic_cast needs; a temporary wrapper would be a plain CWnd whatever the
                // window is. A null from either call leaves plain false.
                auto* fit =
                    dynamic_cast<DlgSnugfitWithoutEncoder*>(CWnd::FromHandlePermanent(GetActiveWindow()));
                plain = fit != nullptr;
            })
            .Click(Control(IDYES), 5, 5)
            .Call([&] { m_facade.Report(1, COMMAND_RESULT_ABORTED); });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(plain);
    // The second number is the fit choice: the restart asks for fitting while the overwrite choice
    // stays 0.
    EXPECT_EQ(m_facade.log.Count("StartAuthoring 0 1"), 1u);
}

TEST_F(DlgBurnProgressTest, TheEncoderFitQuestionTellsItsChoice) {
    // Both runs answer Yes and differ in the tick alone, so useEncoder is shown to follow the
    // check box and not the answer.
    for (const bool ticked : {true, false}) {
        DlgSnugfitWithEncoder dialog(&m_parent);
        INT_PTR answer = 0;
        UiScript script(m_session);
        if (ticked) {
            script.Click(Control(DlgSnugfitWithEncoder::kEncoderCheck), 5, 5);
        }
        script
            .Call([&] {
                if (ticked) {
                    m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_snugfit_encoder");
                }
            })
            .Click(Control(IDYES), 5, 5);
        script.Run([&] { answer = dialog.DoModal(); });
        EXPECT_EQ(answer, IDYES);
        // Read after DoModal has returned, so the dialog must have copied the state of its check
        // box into the member before its window went.
        EXPECT_EQ(dialog.useEncoder, ticked ? 1 : 0);
    }
    DlgSnugfitWithoutEncoder plain(&m_parent);
    INT_PTR answer = 0;
    UiScript script(m_session);
    script.Call([&] { m_session.CompareSnapshot(plain.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_snugfit"); })
        .Click(Control(IDNO), 5, 5);
    script.Run([&] { answer = plain.DoModal(); });
    EXPECT_EQ(answer, IDNO);
}

TEST_F(DlgBurnProgressTest, FailedFilesAreNamedInOneBoxAndTheDialogEnds) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    CString expected;
    // Only the file names are expected, without folders and in the order they were added, one to a
    // line. The two paths use different separators, so both the slash and the backslash have to
    // end a folder.
    expected.Format(Text(45092).GetString(), u"First.mpg\nSecond.vob");
    bool seen = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script
            .Call([&] {
                // Built by hand because the Failed helper has no way to pass a list of files; the
                // command id is the same 1 that the helpers use.
                LBurningCommandResult result{LCommandId(1)};
                result.SetResult(COMMAND_RESULT_FAILED);
                result.SetError(ERROR_CODE(10006));
                LErrorFileList files;
                files.AddErrorFile(LString(u"/movies/First.mpg"), 1);
                files.AddErrorFile(LString(u"C:\\clips\\Second.vob"), 1);
                result.SetErrorFileList(files);
                m_facade.Report(result);
            })
            .AnswerBox(IDOK, Expect(expected.GetString(), MB_OK | MB_ICONWARNING, &seen));
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(seen);
}

TEST_F(DlgBurnProgressTest, OneMoreDiscEjectsAsksForTheDiscAndStartsAgain) {
    DlgBurnProgress dialog(&m_facade, nullptr, 0, nullptr, 0, &m_parent);
    bool asked = false;
    const INT_PTR answer = Run(dialog, [&](UiScript& script) {
        script.Call([&] { m_facade.Report(1, COMMAND_RESULT_COMPLETED, 1205); })
            .Click(Control(DlgBurnProgress::kOneMoreDiscButton), 5, 5)
            .AnswerBox(1, Expect(Text(42115).GetString(), 57, &asked))
            .Call([&] {
                // Read after the box was answered: the finished state has to be left completely,
                // so that the second disc begins in the authoring phase like the first.
                EXPECT_EQ(dialog.GetPhase(), DlgBurnProgress::kAuthoring);
                m_facade.Report(1, COMMAND_RESULT_ABORTED);
            });
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(asked);
    // One registration of the observer serves both discs, and EndBurning comes only after the
    // second. The eject stands before the second start, so the finished disc is out before
    // authoring begins again.
    EXPECT_EQ(m_facade.log.Calls(),
              (std::vector<std::string>{"AddObserver", "StartAuthoring 0 0", "RequestEject",
                                        "StartAuthoring 0 0", "RemoveObserver", "EndBurning"}));
}

} // namespace
} // namespace Velmora
