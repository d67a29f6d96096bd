// The progress dialogs on the scripted driver over a core that reports from its own thread: watched
// and unwatched commands, the three ways a run ends, Cancel with and without a callback, the keys
// that never close them, the dialog that cannot be cancelled, the message line and the title, the
// item progress, and the dialogs' pictures.
#include "ReelcraftPages/DlgProgress.h"

#include "CommonControls/CommonControlsEx.h"
#include "Mfc/AfxWin.h"
#include "QelThread/QelObservable.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"
#include "Utility/LCommandResult.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace Velmora {
namespace {

// Reports results as the core's event thread does: from a thread of its own.
class ReportingCore : public QelObservable {
public:
    // The result lives on this call's stack and observers get only its address, so it is valid
    // just while they are being notified. The ids, kinds and error codes pass through unchanged,
    // which lets a test report a command that no dialog watches.
    void Report(int command, LCommandResultId kind, uint32_t progress = 0, int error = 0, bool here = false) {
        LCommandResult result{LCommandId(command)};
        result.SetResult(kind);
        result.SetProgress(progress);
        result.SetError(ERROR_CODE(error));
        auto notify = [&] {
            setChanged();
            notifyObservers(&result);
        };
        // Notifies on the caller's own thread, so the observers have run inside the caller's step
        // by the time this returns.
        if (here) {
            notify();
            return;
        }
        std::thread notifier(notify);
        // Joining keeps the result and the lambda's references alive until the thread is done. The
        // script's steps run on the dialog's thread, so that thread is blocked here: an observer
        // that waited for it to handle a message would hang. The tests therefore read a report's
        // effect in a later step.
        notifier.join();
    }
};

// A callback that writes down what it was told and answers Cancel as told.
class RecordingCallback : public IDlgProgressCallback {
public:
    // The watched command is chosen here, not in the tests, so a test using this callback must
    // report 9002 to be heard.
    void Start(DlgProgress* dialog) override {
        calls += "start;";
        dialog->WatchCommand(9002);
    }
    void OnStarted(LCommandResult*, DlgProgress*) override { calls += "started;"; }
    void OnProgress(LCommandResult* result, DlgProgress*) override {
        // The percentage goes into the log too, so a report of 40 leaves "progress 40;" and a
        // wrong value fails the comparison as surely as a wrong order.
        calls += "progress " + std::to_string(result->GetProgress()) + ";";
    }
    void OnCompleted(LCommandResult*, DlgProgress*) override { calls += "completed;"; }
    void OnAborted(LCommandResult*, DlgProgress* dialog) override {
        calls += "aborted;";
        // Visibility is sampled during the call, because once DoModal has returned there is no
        // window left to ask.
        hiddenWhenAborted = !IsWindowVisible(dialog->m_hWnd);
    }
    bool OnCancel(DlgProgress* dialog) override {
        calls += "cancel;";
        // Records the button's state at the moment the question is put, which shows whether it was
        // disabled before the callback was asked or only afterwards.
        cancelDisabled = !dialog->m_cancelButton.IsWindowEnabled();
        return cancelCloses;
    }
    // One string holds all the calls in order, so a missing, repeated or misplaced call shows up
    // in a single comparison.
    std::string calls;
    bool cancelCloses = true;
    bool cancelDisabled = false;
    bool hiddenWhenAborted = false;
};

class DlgProgressTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // Dialog templates and strings are looked up in this module, so it must be set before a
        // test opens a dialog.
        AfxSetResourceHandle(m_module);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Trip - Reelcraft", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                                      400, HWND(), HMENU()));
    }
    // Undoes SetUp backwards: the window goes first, and the resource handle is cleared before the
    // library is freed, so it never names an unloaded module. The last call drops the temporary
    // CWnd wrappers that lookups by handle leave behind.
    void TearDown() override {
        m_parent.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        AfxFreeLibrary(m_module);
        CWnd::DeleteTempMap();
    }
    static std::u16string Text(CWnd& control) {
        CString text;
        control.GetWindowText(text);
        return std::u16string(text.GetString());
    }
    // The raw position is compared directly with reported percentages, so these tests rely on the
    // bar counting in percent.
    static int Position(CWnd& bar) { return static_cast<int>(bar.SendMessage(PBM_GETPOS, 0, 0)); }

    // Declared first, so the session is built before the parent window and the core and destroyed
    // after them.
    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    CWnd m_parent;
    ReportingCore m_core;
};

TEST_F(DlgProgressTest, WatchedResultsMoveTheBarAndCloseItOthersChangeNothing) {
    RecordingCallback callback;
    DlgProgress dialog(true, &m_parent);
    dialog.SetMessage(u"Reading the project.");
    // The dialog is a local and the core outlives it, so each test pairs this with removeObserver
    // before the dialog goes out of scope.
    m_core.addObserver(&dialog);
    dialog.callback = &callback;
    // Starts at a value no bar reports, so a step that never ran cannot pass for a bar standing at
    // 0.
    int positionAfterStranger = -1;
    int positionAfterProgress = -1;
    std::u16string title;
    std::u16string message;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            title = Text(dialog);
            message = Text(dialog.m_messageText);
            m_core.Report(7, COMMAND_RESULT_PROGRESS, 80); // not watched
        })
        .Call([&] { positionAfterStranger = Position(dialog.m_progress); })
        .Call([&] {
            // Two reports in one step also check that order is kept: "started;" must be logged
            // before "progress 40;".
            m_core.Report(9002, COMMAND_RESULT_STARTED);
            m_core.Report(9002, COMMAND_RESULT_PROGRESS, 40);
        })
        .Call([&] {
            positionAfterProgress = Position(dialog.m_progress);
            // The picture has to be taken before the next report, because completion closes the
            // window.
            m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_progress");
            m_core.Report(9002, COMMAND_RESULT_COMPLETED, 100, 0);
        })
        .Run([&] { answer = dialog.DoModal(); });
    m_core.removeObserver(&dialog);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(title, u"Trip - Reelcraft"); // an empty title takes the parent's
    EXPECT_EQ(message, u"Reading the project.");
    EXPECT_EQ(positionAfterStranger, 0);
    EXPECT_EQ(positionAfterProgress, 40);
    EXPECT_EQ(callback.calls, "start;started;progress 40;completed;");
}

TEST_F(DlgProgressTest, ACompletedErrorShowsItsMessageAndClosesWithCancel) {
    // Not cancellable and without a callback, so the IDCANCEL expected below can come only from
    // the reported error, even though the message box itself is answered with OK.
    DlgProgress dialog(false, &m_parent);
    dialog.WatchCommand(6);
    dialog.SetTitle(u"Converting");
    m_core.addObserver(&dialog);
    std::string shown;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script.Call([&] { m_core.Report(6, COMMAND_RESULT_COMPLETED, 100, 120012); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); })
        .Run([&] { answer = dialog.DoModal(); });
    m_core.removeObserver(&dialog);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(shown, "A project can hold at most 495 items.");
}

TEST_F(DlgProgressTest, EnterAndEscapeNeverCloseAndOnlyACancellableDialogCancels) {
    for (bool cancellable : {false, true}) {
        DlgProgress dialog(cancellable, &m_parent);
        dialog.WatchCommand(7);
        dialog.SetTitle(u"Importing");
        m_core.addObserver(&dialog);
        // Expected true in both passes, so starting at false makes a skipped reading step fail.
        bool openAfterKeys = false;
        bool openAfterCancel = false;
        bool closeBox = true;
        bool cancelShown = true;
        INT_PTR answer = 0;
        UiScript script(m_session);
        // Puts the focus on the dialog itself so that the two keys go to it and not to another
        // window.
        script.Call([&] { SetFocus(dialog.m_hWnd); })
            .Key(VK_RETURN)
            .Key(VK_ESCAPE)
            .Call([&] {
                openAfterKeys = IsWindow(dialog.m_hWnd) && IsWindowVisible(dialog.m_hWnd);
                closeBox = (dialog.GetStyle() & WS_SYSMENU) != 0;
                cancelShown = dialog.m_cancelButton.IsWindowVisible();
                // Sent as a command rather than clicked, because the dialog that cannot be
                // cancelled hides its button. It must ignore the command even so.
                dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Call([&] {
                openAfterCancel = IsWindow(dialog.m_hWnd) != FALSE;
                // The cancellable dialog is already gone here. The other one still needs the
                // abort, or DoModal would not return; both passes thus end in IDCANCEL by
                // different routes.
                if (openAfterCancel) {
                    if (!cancellable) {
                        m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS,
                                                  "dlg_progress_fixed");
                    }
                    m_core.Report(7, COMMAND_RESULT_ABORTED);
                }
            })
            .Run([&] { answer = dialog.DoModal(); });
        m_core.removeObserver(&dialog);
        EXPECT_TRUE(openAfterKeys) << cancellable;
        EXPECT_EQ(closeBox, cancellable);
        EXPECT_EQ(cancelShown, cancellable);
        EXPECT_EQ(openAfterCancel, !cancellable); // no callback: a cancellable dialog closes at once
        EXPECT_EQ(answer, IDCANCEL);
    }
}

TEST_F(DlgProgressTest, ACallbackThatRefusesCancelKeepsItOpenUntilTheOperationAborts) {
    RecordingCallback callback;
    callback.cancelCloses = false;
    DlgProgress dialog(true, &m_parent);
    m_core.addObserver(&dialog);
    dialog.callback = &callback;
    bool openAfterCancel = false;
    bool buttonStillDisabled = false;
    INT_PTR answer = 0;
    UiScript script(m_session);
    // The target is a lambda because the button has no window until DoModal creates it, well after
    // the script is written.
    script.Click(UiTarget([&] { return dialog.m_cancelButton.m_hWnd; }), 10, 8)
        .Call([&] {
            openAfterCancel = IsWindow(dialog.m_hWnd) != FALSE;
            // After a refusal the button stays disabled, so Cancel cannot be asked again while the
            // operation winds down; the log holds "cancel;" just once.
            buttonStillDisabled = !dialog.m_cancelButton.IsWindowEnabled();
            m_core.Report(9002, COMMAND_RESULT_ABORTED, 0, 0, true); // on the dialog's own thread
        })
        .Run([&] { answer = dialog.DoModal(); });
    m_core.removeObserver(&dialog);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(callback.cancelDisabled);
    EXPECT_TRUE(buttonStillDisabled);
    EXPECT_TRUE(callback.hiddenWhenAborted); // hidden before the callback hears of it
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(callback.calls, "start;cancel;aborted;");
}

// An operation started before its dialog can end before the dialog opens: the end still closes it,
// as it would have had it come later, in both dialogs; a dialog gone drops later reports.
TEST_F(DlgProgressTest, AnEndReportedBeforeTheDialogOpensClosesItWhenItOpens) {
    struct Case {
        LCommandResultId kind;
        int error;
        INT_PTR answer;
    };
    // Only a completion with error 0 answers IDOK. An abort, a failure, and a completion carrying
    // error 120012 all answer IDCANCEL.
    for (const Case& each :
         {Case{COMMAND_RESULT_COMPLETED, 0, IDOK}, Case{COMMAND_RESULT_ABORTED, 0, IDCANCEL},
          Case{COMMAND_RESULT_FAILED, 0, IDCANCEL}, Case{COMMAND_RESULT_COMPLETED, 120012, IDCANCEL}}) {
        SCOPED_TRACE(std::to_string(each.kind) + " " + std::to_string(each.error));
        DlgProgress dialog(true, &m_parent);
        DlgProgressPlus plus(true, &m_parent);
        dialog.WatchCommand(9005);
        plus.WatchCommand(9005);
        m_core.addObserver(&dialog);
        m_core.addObserver(&plus);
        // Neither dialog has a window yet, so each must remember what it hears until DoModal. The
        // single report reaches both, since both observe the core and watch 9005.
        m_core.Report(9005, COMMAND_RESULT_PROGRESS, 30);
        m_core.Report(9005, each.kind, 100, each.error);
        int boxes = 0;
        INT_PTR answers[2] = {0, 0};
        for (int which = 0; which < 2; ++which) {
            UiScript script(m_session);
            // A box is scripted only for the case with an error. Each of the two dialogs shows its
            // own, which makes the count 2 there and 0 in the other cases.
            if (each.error != 0) {
                script.AnswerBox(IDOK, [&](const UiBoxInfo&) { ++boxes; });
            }
            script.Run([&] { answers[which] = which == 0 ? dialog.DoModal() : plus.DoModal(); });
        }
        // Closed, neither dialog takes a later report to a window.
        m_core.Report(9005, COMMAND_RESULT_COMPLETED, 100);
        m_core.removeObserver(&dialog);
        m_core.removeObserver(&plus);
        EXPECT_EQ(answers[0], each.answer);
        EXPECT_EQ(answers[1], each.answer);
        EXPECT_EQ(boxes, each.error != 0 ? 2 : 0);
    }
}

TEST_F(DlgProgressTest, MessagesReachTheLineFromAnyThreadOnlyWhenTheyChange) {
    DlgProgress dialog(true, &m_parent);
    std::u16string shown;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            // The writer is joined on the dialog's thread, so SetMessage must return without
            // waiting for that thread; the text is read one step later.
            std::thread writer([&] { dialog.SetMessage(u"Item 2 of 5"); });
            writer.join();
        })
        .Call([&] {
            shown = Text(dialog.m_messageText);
            // The same text again posts nothing: a line changed behind the dialog's back stays.
            dialog.m_messageText.SetWindowText(u"changed here");
            dialog.SetMessage(u"Item 2 of 5");
        })
        .Call([&] {
            EXPECT_EQ(Text(dialog.m_messageText), u"changed here");
            // No command is watched here, so no report could end the dialog and the script closes
            // it itself.
            dialog.EndDialog(IDOK);
        })
        .Run([&] { answer = dialog.DoModal(); });
    EXPECT_EQ(shown, u"Item 2 of 5");
    EXPECT_EQ(answer, IDOK);
}

class PlusCallback : public IDlgProgressPlusCallback {
public:
    void Start(DlgProgressPlus* dialog) override { dialog->WatchCommand(5); }
    void OnProgress(LCommandResult*, DlgProgressPlus* dialog) override {
        // Gives only the item's name, number and total; the item's own percentage comes from the
        // report, so 50 there shows as "50 %" beside "2 / 4".
        dialog->SetItemProgress(u"x", 2, 4);
    }
    void OnCompleted(LCommandResult*, DlgProgressPlus*) override {}
};

TEST_F(DlgProgressTest, PlusShowsTheItemsShareOnTheOverallBar) {
    PlusCallback callback;
    DlgProgressPlus dialog(true, &m_parent);
    dialog.SetTitle(u"Copying from the server");
    dialog.SetMessage(u"Copying the recordings.");
    m_core.addObserver(&dialog);
    dialog.callback = &callback;
    struct Seen {
        int overall = -1;
        std::u16string name, percent, count;
    } seen, empty;
    int overallWithNoItems = -1;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            // Read before any report, to pin down the blank state: bar at 0 and no item name.
            empty = {Position(dialog.m_overallProgress), Text(dialog.m_itemName), Text(dialog.m_itemPercent),
                     Text(dialog.m_itemCount)};
            m_core.Report(5, COMMAND_RESULT_PROGRESS, 50); // the callback's item progress, off the UI thread
        })
        .Call([&] {
            seen = {Position(dialog.m_overallProgress), Text(dialog.m_itemName), Text(dialog.m_itemPercent),
                    Text(dialog.m_itemCount)};
            m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_progress_plus");
            // A total of 0 must not be divided by. The bar stood at 37, so reading 0 straight
            // afterwards shows that the call took effect within this same step.
            dialog.SetItemProgress(u"y", 1, 0);
            overallWithNoItems = Position(dialog.m_overallProgress);
        })
        .Key(VK_ESCAPE)
        .Call([&] { m_core.Report(5, COMMAND_RESULT_FAILED); })
        .Run([&] { answer = dialog.DoModal(); });
    m_core.removeObserver(&dialog);
    EXPECT_EQ(empty.overall, 0);
    EXPECT_EQ(empty.name, u"");
    // Item 2 of 4 at 50 percent means one whole item and half of another: 1.5 / 4 is 37.5 percent,
    // of which the bar keeps the whole part.
    EXPECT_EQ(seen.overall, 37);
    EXPECT_EQ(seen.name, u"x");
    EXPECT_EQ(seen.percent, u"50 %");
    EXPECT_EQ(seen.count, u"2 / 4");
    EXPECT_EQ(overallWithNoItems, 0);
    EXPECT_EQ(answer, IDCANCEL);
}

} // namespace
} // namespace Velmora
