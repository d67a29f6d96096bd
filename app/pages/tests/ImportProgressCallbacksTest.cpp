// The contents importer's progress callbacks under their dialogs, with the core reporting from its
// own thread: the capsule import's message line, its failure message by code, Cancel that only asks
// the core to abort, the transcoding failure told once while the rest is stopped, and the download's
// item progress.
#include "ReelcraftPages/ImportProgressCallbacks.h"

#include "PageStubs.h"

#include "CommonControls/CommonControlsEx.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "Mfc/AfxWin.h"
#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "UiDriver/TestDriver.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// Stands in for the core's importer: each override appends one line to `calls` and returns at
// once, so a test compares both the order of the calls and the arguments written into them.
// Nothing is imported here, and the progress that would follow is sent by the tests through
// EventThread.
class RecordingImporter : public Stubs::StubILContentsImporter {
public:
    // Two files with the flag 6000000 are kept as "transcode 2 at 6000000", which shows that the
    // callback passes its number on unchanged.
    int32_t TranscodeMovieFiles(const LFileList& files, int32_t flag) override {
        calls.push_back("transcode " + std::to_string(files.GetCount()) + " at " + std::to_string(flag));
        return 0;
    }
    int32_t ImportVideoCapsules(const LVideoCapsuleIdList& ids) override {
        calls.push_back("capsules " + std::to_string(ids.GetCount()));
        return 0;
    }
    int32_t DownloadContents(const LContentsDownloadContextList&) override {
        calls.push_back("download");
        return 0;
    }
    // The three kinds of work are stopped by three different calls; a text of its own for each
    // shows which one a callback chose.
    void TranscoderOperation5() override { calls.push_back("stop transcoding"); }
    int32_t CapsuleImporterOperation4() override {
        calls.push_back("stop capsules");
        return 0;
    }
    int32_t DownloaderOperation4() override {
        calls.push_back("stop download");
        return 0;
    }
    std::vector<std::string> calls;
};

// The callbacks built on a core reach the recording importer through GetContentsImporter. The
// pointer is borrowed, so the importer must outlive this object; in the tests it is a member of
// the fixture.
class ImporterCore : public Stubs::StubILDiscFlowKeeper {
public:
    explicit ImporterCore(ILContentsImporter* importer) : m_importer(importer) {}
    ILContentsImporter* GetContentsImporter() override { return m_importer; }

private:
    ILContentsImporter* m_importer;
};

// Reports as the core's event thread does.
class EventThread : public QelObservable {
public:
    // `current` comes before `total` here, while SetTaskIndex takes the total first. Report(7,
    // COMMAND_RESULT_STARTED, 2, 5, u"x") thus means item 2 of 5, shown as "(2/5) (x)".
    void Report(int command, LCommandResultId kind, int current = 1, int total = 1,
                const char16_t* name = u"", int error = 0) {
        LBurningCommandResult result{LCommandId(command)};
        result.SetResult(kind);
        result.SetTaskIndex(total, current);
        result.SetText(LString(name));
        result.SetError(ERROR_CODE(error));
        std::thread notifier([&] {
            setChanged();
            notifyObservers(&result);
        });
        // The thread holds `result` by reference, so it must end before this function returns. The
        // caller is blocked meanwhile: an observer that waited for the calling thread would hang
        // here, and the tests read the dialog in a later script step than the one that reports.
        notifier.join();
    }
    // Sends the plain LCommandResult, which is given no item index, name or error here. A callback
    // that took every result for an LBurningCommandResult would read an item that is not there.
    void ReportPlain(int command, LCommandResultId kind) {
        LCommandResult result{LCommandId(command)};
        result.SetResult(kind);
        std::thread notifier([&] {
            setChanged();
            notifyObservers(&result);
        });
        notifier.join();
    }
};

class ImportCallbacksTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // Resource lookups go to this module from here on, so it has to be set before a test
        // builds a dialog or expects a message text.
        AfxSetResourceHandle(m_module);
    }
    void TearDown() override {
        // The handle is reset before the library is freed, so that no lookup can reach an unloaded
        // module. The temporary CWnd wrappers go last.
        AfxSetResourceHandle(nullptr);
        AfxFreeLibrary(m_module);
        CWnd::DeleteTempMap();
    }
    static std::u16string Line(DlgProgress& dialog) {
        CString text;
        dialog.m_messageText.GetWindowText(text);
        return std::u16string(text.GetString());
    }

    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    EventThread m_events;
    RecordingImporter m_importer;
};

TEST_F(ImportCallbacksTest, CapsuleImportShowsItsItemsAndCancelOnlyAsksTheCoreToStop) {
    ImporterCore core(&m_importer);
    LVideoCapsuleIdList ids;
    ids.AddVideoCapsuleId(12);
    ids.AddVideoCapsuleId(34);
    IDlgProgressCallbackForHarbora callback(&core, &ids);
    DlgProgress dialog(true, nullptr);
    dialog.SetTitle(u"Reelcraft");
    // The observable belongs to the fixture and outlives the dialog, which is local to the test.
    // Each test therefore removes the dialog again before it goes out of scope.
    m_events.addObserver(&dialog);
    dialog.callback = &callback;
    std::u16string started, plainKept;
    bool openAfterCancel = false;
    INT_PTR answer = 0;
    UiScript script(m_session);
    // The steps are only queued here; they run once Run has opened the dialog. Reporting and
    // reading are separate steps, so that the dialog can handle its messages in between.
    script.Call([&] { m_events.Report(7, COMMAND_RESULT_STARTED, 2, 5, u"x"); })
        .Call([&] {
            started = Line(dialog);
            m_events.ReportPlain(7, COMMAND_RESULT_PROGRESS); // no item: the line stays
        })
        .Call([&] {
            plainKept = Line(dialog);
            m_session.CompareSnapshot(dialog.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dlg_progress_capsules");
        })
        .Click(UiTarget([&] { return dialog.m_cancelButton.m_hWnd; }), 10, 8)
        .Call([&] {
            // The click has only recorded "stop capsules" and the dialog must still stand. It is
            // the ABORTED result sent next that ends DoModal, with IDCANCEL.
            openAfterCancel = IsWindow(dialog.m_hWnd) != FALSE;
            m_events.Report(7, COMMAND_RESULT_ABORTED);
        })
        .Run([&] { answer = dialog.DoModal(); });
    m_events.removeObserver(&dialog);
    EXPECT_EQ(started, u"Importing the recordings    (2/5) (x)");
    EXPECT_EQ(plainKept, started);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(m_importer.calls, (std::vector<std::string>{"capsules 2", "stop capsules"}));
}

TEST_F(ImportCallbacksTest, CapsuleFailuresShowTheirMessageByCode) {
    // 480004 and 480006 have texts that name the recording, while 480001 gets the general one,
    // without the name, although "Trip" is reported with it too.
    const struct {
        int error;
        const char* text;
    } cases[] = {{480004, "The recording \"Trip\" could not be found on the recorder."},
                 {480006, "The recording \"Trip\" is protected and cannot be imported."},
                 {480001, "The recordings could not be imported."}};
    // A failure closes the dialog, so each code gets a dialog and a callback of its own. The id
    // list may stay empty: the message depends on the reported result alone.
    for (const auto& c : cases) {
        ImporterCore core(&m_importer);
        LVideoCapsuleIdList ids;
        IDlgProgressCallbackForHarbora callback(&core, &ids);
        DlgProgress dialog(true, nullptr);
        m_events.addObserver(&dialog);
        dialog.callback = &callback;
        std::string shown;
        INT_PTR answer = 0;
        UiScript script(m_session);
        // The error is the last argument of Report. The message box is answered with OK, yet the
        // dialog itself ends with IDCANCEL, as it does after an abort.
        script.Call([&] { m_events.Report(7, COMMAND_RESULT_FAILED, 1, 1, u"Trip", c.error); })
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); })
            .Run([&] { answer = dialog.DoModal(); });
        m_events.removeObserver(&dialog);
        EXPECT_EQ(shown, c.text) << c.error;
        EXPECT_EQ(answer, IDCANCEL);
    }
}

TEST_F(ImportCallbacksTest, TranscodingTellsOfItsFailureOnceAndStopsTheRest) {
    LFileList files;
    files.AddFile(LFile(u"/videos/a.mpg", 0));
    files.AddFile(LFile(u"/videos/b.mpg", 0));
    // This callback takes the importer itself, not the core, so the test needs no ImporterCore.
    IDlgProgressCallbackTranscode callback(&m_importer, files, 6000000);
    DlgProgress dialog(true, nullptr);
    m_events.addObserver(&dialog);
    dialog.callback = &callback;
    std::u16string line;
    int boxes = 0;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script.Call([&] { m_events.Report(6, COMMAND_RESULT_PROGRESS, 1, 2, u"a.mpg"); })
        .Call([&] {
            line = Line(dialog);
            // Two failures of one run: the second only stops the conversions again.
            dialog.WatchCommand(66);
            // Both failures are sent within one step, so the second is reported without waiting
            // for an answer to the first one's box.
            m_events.Report(6, COMMAND_RESULT_FAILED, 1, 2, u"a.mpg");
            m_events.Report(6, COMMAND_RESULT_FAILED, 2, 2, u"b.mpg");
        })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       ++boxes;
                       EXPECT_EQ(Os::Utf16ToUtf8(box.text), "The file could not be read.");
                   })
        .Run([&] { answer = dialog.DoModal(); });
    m_events.removeObserver(&dialog);
    // This line ends in two spaces, which the capsule import's line does not have; the comparison
    // is exact.
    EXPECT_EQ(line, u"Converting the movies    (1/2) (a.mpg)  ");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(answer, IDCANCEL);
    // One box but two stops: each failure asks the importer to stop, and only the message is held
    // back the second time.
    EXPECT_EQ(m_importer.calls,
              (std::vector<std::string>{"transcode 2 at 6000000", "stop transcoding", "stop transcoding"}));
}

// The plus dialog shows the position in a control of its own, as "3 / 4" with spaces and without
// the name, so the test reads m_itemCount and not the message line.
TEST_F(ImportCallbacksTest, DownloadsShowTheItemOnThePlusDialog) {
    ImporterCore core(&m_importer);
    LContentsDownloadContextList contexts;
    IDlgProgressCallbackForOrbelForPlus callback(&core, &contexts);
    DlgProgressPlus dialog(true, nullptr);
    m_events.addObserver(&dialog);
    dialog.callback = &callback;
    std::u16string count;
    std::string shown;
    INT_PTR answer = 0;
    UiScript script(m_session);
    script.Call([&] { m_events.Report(5, COMMAND_RESULT_STARTED, 3, 4, u"Holiday"); })
        .Call([&] {
            CString text;
            dialog.m_itemCount.GetWindowText(text);
            count = text.GetString();
            m_events.Report(5, COMMAND_RESULT_FAILED, 3, 4, u"Holiday", 470000);
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); })
        .Run([&] { answer = dialog.DoModal(); });
    m_events.removeObserver(&dialog);
    EXPECT_EQ(count, u"3 / 4");
    EXPECT_EQ(shown, "The media server could not be reached. Check the network and the server.");
    EXPECT_EQ(answer, IDCANCEL);
    // The failed download is not followed by "stop download", unlike the transcoding, which stops
    // the rest after a failure.
    EXPECT_EQ(m_importer.calls, (std::vector<std::string>{"download"}));
}

} // namespace
} // namespace Velmora
