// The project dialogs on the scripted driver over the workflow core (CreateDiscFlowKeeper), with the
// projects of the test's own work folder: the open list and the other file, the proposed names, the
// refused name and the save that ends only on the core's answer, deletions from the last row up with
// the open project refused, and the folder choice's probe.
#include "ReelcraftPages/DlgProjectDelete.h"
#include "ReelcraftPages/DlgProjectOpen.h"
#include "ReelcraftPages/DlgProjectSave.h"
#include "ReelcraftPages/DlgSelectFolder.h"

#include "CommonControls/FileDialogs.h"

#include "PagesTesting.h"
#include "PageStubs.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "Mfc/AfxWin.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "OsDoubles/TestDriveTable.h"
#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// The core's project sub-facade, writing down the deletions asked of it.
class RecordingProjects : public Stubs::StubILProjectManagement {
public:
    // Keeps only a reference, so the real sub-facade has to outlive the recorder.
    explicit RecordingProjects(ILProjectManagement& real) : m_real(real) {}
    int SaveProjectAs(const LString& path, const LString& area) override {
        // Written down as path, bar, area, such as Trip.RLQ|MovieEditPage, and before the call
        // goes on, so a save that the core turns down is listed too.
        saves.push_back(std::u16string(path.GetString()) + u"|" + area.GetString());
        return m_real.SaveProjectAs(path, area);
    }
    int DeleteProject(unsigned index) override {
        // The index as the caller gave it, in the order of the calls. Each deletion shifts the
        // rows behind it, so an entry is valid only for the list as it stood at that moment.
        deletions.push_back(index);
        return m_real.DeleteProject(index);
    }
    // The reads go to the real core, so the dialogs see its actual projects. What is not
    // overridden in this class is answered by the stub base instead.
    const LString& GetProjectName() override { return m_real.GetProjectName(); }
    const LString& GetProjectPath() override { return m_real.GetProjectPath(); }
    unsigned GetProjectListCount() override { return m_real.GetProjectListCount(); }
    LFile* GetProjectListFile(LFile& file, unsigned index) override {
        return m_real.GetProjectListFile(file, index);
    }

    std::vector<std::u16string> saves;
    std::vector<unsigned> deletions;

private:
    ILProjectManagement& m_real;
};

// The workflow core, its project sub-facade seen through the recorder.
class ProjectsCore : public Stubs::StubILDiscFlowKeeper {
public:
    // The sub-facade is dereferenced here, so the real core must already have one. Both references
    // stay bound to that core for the life of this object.
    explicit ProjectsCore(ILDiscFlowKeeper& real) : m_real(real), projects(*real.GetProjectManagement()) {}
    // Observers are registered with the real core, so a dialog that waits for the result of a save
    // hears the core's own report.
    void AddObserver(QelObserver* observer) override { m_real.AddObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_real.RemoveObserver(observer); }
    // The address of a member: it is valid only as long as this object, which the dialogs
    // therefore must not outlive.
    ILProjectManagement* GetProjectManagement() override { return &projects; }

private:
    ILDiscFlowKeeper& m_real;

public:
    // Public, so that the tests can read the recorded calls and also call the core through the
    // recorder.
    RecordingProjects projects;
};

// Counts the core's reports of saved projects (event 521).
class SavedEvents : public QelObserver {
public:
    // Atomic, so that the waiting test reads a proper value even if a report is counted on another
    // thread.
    std::atomic<int> count{0};
    void update(QelObservable&, void* record) override {
        // A dynamic_cast cannot start from a void pointer, so the record is first taken as the
        // base result. A result of another kind gives null and is not counted.
        const auto* result = dynamic_cast<const LBurningCommandResult*>(static_cast<LCommandResult*>(record));
        if (result != nullptr && result->GetEventId() == 521) {
            ++count;
        }
    }
};

// Shares one setup among the dialog tests: a headless session, the program's resources, a parent
// window, and the real core behind a recorder. The tests give the dialogs m_core, so saves and
// deletions are written down and still take place. Project files are laid out below m_base, where
// the core looks for them.
class ProjectDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 40, 40, 800, 600,
                                      HWND(), HMENU()));
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
        // Made only after the facade has passed its null check, because the wrapper dereferences
        // it.
        m_core = std::make_unique<ProjectsCore>(*m_facade);
        m_base = Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureBasePath().GetString());
    }
    void TearDown() override {
        // The wrapper holds references into the core, so it goes before the core is released.
        m_core.reset();
        PagesTesting::ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // A saved project's file in a folder of its own below the work folder's base.
    std::string AddProject(const std::string& name) {
        const std::string folder = m_base + "/" + name;
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name + ".rlq";
        TestSupport::WriteFileBytes(path, "<Project/>");
        return path;
    }
    std::vector<CString> Rows(CListCtrl& list) {
        std::vector<CString> rows;
        // Only the first column, the project's name, in the order shown. The order is the list's
        // own, so a test that needs a certain project looks it up.
        for (int row = 0; row < list.GetItemCount(); ++row) {
            rows.push_back(list.GetItemText(row, 0));
        }
        return rows;
    }
    static bool Enabled(CWnd& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        // A control that does not exist counts as not enabled.
        return control != nullptr && control->IsWindowEnabled();
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    CWnd m_parent;
    ILDiscFlowKeeper* m_facade = nullptr;
    std::unique_ptr<ProjectsCore> m_core;
    std::string m_base;
};

TEST_F(ProjectDialogsTest, OpenGivesTheChosenProjectOrAnotherFile) {
    AddProject("Beach");
    const std::string trip = AddProject("Trip");
    {
        DlgProjectOpen dialog(m_core.get(), &m_parent);
        INT_PTR result = 0;
        UiScript script(m_session);
        script
            .Call([&] {
                ASSERT_EQ(dialog.GetList().GetItemCount(), 2);
                // No row is selected yet, so there is nothing that OK could open.
                EXPECT_FALSE(Enabled(dialog, IDOK));
                // Columns of 0.6 of the width and the rest.
                CRect client;
                dialog.GetList().GetClientRect(&client);
                // The product is cut to a whole number, not rounded: a client width of 333 gives
                // 199.
                EXPECT_EQ(static_cast<int>(dialog.GetList().SendMessage(LVM_GETCOLUMNWIDTH, 0)),
                          static_cast<int>(client.Width() * 0.6));
                // A double click where no row is does nothing.
                dialog.GetList().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, client.bottom - 4));
            })
            .Call([&] {
                // A step of its own, so the loop has run since the double click and a dialog that
                // had wrongly accepted it would be gone.
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                const std::vector<CString> rows = Rows(dialog.GetList());
                // The test does not rely on the order of the two projects; it takes the row that
                // bears the name.
                const int at = rows[0] == CString(u"Trip") ? 0 : 1;
                EXPECT_EQ(rows[at], CString(u"Trip"));
                EXPECT_FALSE(dialog.GetList().GetItemText(at, 1).IsEmpty());
                dialog.GetList().SetItemState(at, LVIS_SELECTED, LVIS_SELECTED);
            })
            .Call([&] {
                EXPECT_TRUE(Enabled(dialog, IDOK));
                PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgProjectOpen");
                // Posted, so this step returns to the loop before the dialog begins to end.
                dialog.PostMessage(WM_COMMAND, IDOK, 0);
            })
            .Run([&] { result = dialog.DoModal(); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetSelectedPath(), CString(Os::Utf8ToUtf16(trip)));
    }
    // Another file through the system's file dialog, as the user picks it: a project file only, one
    // that exists.
    const std::string elsewhere = TestSupport::MakeScratchFolder("elsewhere");
    // One file that the filter should show and one that it should hide.
    TestSupport::WriteFileBytes(elsewhere + "/Old.rlq", "<Project/>");
    TestSupport::WriteFileBytes(elsewhere + "/notes.txt", "x");
    const std::u16string folder = Os::Utf8ToUtf16(elsewhere);
    DlgProjectOpen other(m_core.get(), &m_parent);
    INT_PTR result = 0;
    UiBoxInfo asked{};
    std::vector<std::u16string> listed;
    std::u16string refusal;
    UiScript script(m_session);
    script.Call([&] { other.PostMessage(WM_COMMAND, DlgProjectOpen::IDC_OTHER_FILE, 0); })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       // Kept beyond this step, because the window handle is needed again once the
                       // refusal has been answered.
                       asked = box;
                       // The user goes to the folder and asks for a file that is not there.
                       SetDlgItemTextW(box.window, FileDialogIds::Name, folder.c_str());
                       // A folder typed as the name and confirmed makes the dialog go there. Being
                       // sent, it is finished before the file list is read below.
                       SendMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                       HWND files = GetDlgItem(box.window, FileDialogIds::Files);
                       for (LRESULT i = 0; i < SendMessageW(files, LB_GETCOUNT, 0, 0); ++i) {
                           // Room for 63 characters and the end mark, ample for the short names
                           // that this test writes.
                           char16_t name[64] = {};
                           SendMessageW(files, LB_GETTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(name));
                           listed.emplace_back(name);
                       }
                       // The name stays in the field when the step ends, and the IDOK of this
                       // answer then confirms it. The file does not exist, so the next box is the
                       // refusal.
                       SetDlgItemTextW(box.window, FileDialogIds::Name, u"Gone.rlq");
                   })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { refusal = box.text; })
        .Call([&] {
            EXPECT_TRUE(IsWindow(other.m_hWnd)) << "the project dialog waits for the file dialog";
            HWND files = asked.window;
            ASSERT_TRUE(IsWindow(files)) << "the file dialog stays after the refusal";
            // The same file dialog is used again, now with a name that exists in the folder it
            // already shows.
            SetDlgItemTextW(files, FileDialogIds::Name, u"Old.rlq");
            SendMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        })
        .Run([&] { result = other.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(asked.kind, u"GetOpenFileName");
    // Only the low 16 bits are compared: 0x0002, 0x0004, 0x0800 and 0x1000 add up to 0x1806.
    EXPECT_EQ(asked.style & 0xFFFFu, 0x1806u)
        << "hide read-only, prompt before overwriting, the path and the file must exist";
    EXPECT_EQ(listed, std::vector<std::u16string>{u"Old.rlq"}) << "the filter of 33002 shows projects";
    EXPECT_NE(refusal.find(u"Gone.rlq\nFile not found."), std::u16string::npos);
    // The result is the full path, joined from the folder the user went to and the name typed
    // there.
    EXPECT_EQ(other.GetSelectedPath(), CString(folder + u"/Old.rlq"));

    // Cancel in the file dialog keeps the project dialog open, nothing chosen.
    DlgProjectOpen kept(m_core.get(), &m_parent);
    UiScript cancel(m_session);
    cancel.Call([&] { kept.PostMessage(WM_COMMAND, DlgProjectOpen::IDC_OTHER_FILE, 0); })
        .AnswerBox(IDCANCEL)
        .Call([&] {
            EXPECT_TRUE(IsWindow(kept.m_hWnd));
            kept.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { result = kept.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(kept.GetSelectedPath().IsEmpty());
}

TEST_F(ProjectDialogsTest, SaveProposesANameRefusesBadOnesAndEndsOnlyOnTheCoresAnswer) {
    // The numbers 1 and 2 are taken, so the first free proposal is 3. Beach is there for the
    // second dialog, which tries to save over it.
    AddProject("Untitled project 1");
    AddProject("Untitled project 2");
    AddProject("Beach");
    DlgProjectSave first(m_core.get(), u"MovieEditPage", &m_parent);
    INT_PTR result = 0;
    bool openWhileWaiting = false;
    UiScript script(m_session);
    script
        .Call([&] {
            CString proposed;
            first.GetNameEdit().GetWindowText(proposed);
            EXPECT_EQ(proposed, CString(u"Untitled project 3"));
            // The folder's path and the name share 254 characters: a work folder path of 54 would
            // leave 200 for the name.
            EXPECT_EQ(first.GetMaximumNameLength(),
                      254 - static_cast<int>(
                                LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().GetLength()));
            // A slash would split the name into folders, so the dialog has to refuse it with a
            // message and stay open.
            first.GetNameEdit().SetWindowText(u"a/b");
            first.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(
            IDOK,
            [](const UiBoxInfo& box) { EXPECT_NE(box.text.find(u"cannot hold"), std::u16string::npos); })
        .Call([&] {
            // The refusal must leave the dialog usable, with its buttons on again.
            EXPECT_TRUE(Enabled(first, IDOK));
            EXPECT_TRUE(Enabled(first, IDCANCEL));
            EXPECT_TRUE(Enabled(first, 1006));
            first.GetNameEdit().SetWindowText(u"");
            // The button follows the edit field at once: an empty name switches OK off without any
            // press.
            EXPECT_FALSE(Enabled(first, IDOK));
            first.GetNameEdit().SetWindowText(u"Trip.RLQ");
            PagesTesting::WriteSnapshot(m_session, first.m_hWnd, "DlgProjectSave");
            // Sent, not posted: the step goes on right after the name was handed over and can look
            // at the dialog while it still waits for the core. A posted command would be handled
            // only after this step.
            first.SendMessage(WM_COMMAND, IDOK, 0);
            // Handed to the core: the dialog waits, every button off.
            openWhileWaiting = IsWindow(first.m_hWnd) && !Enabled(first, IDOK) && !Enabled(first, IDCANCEL);
        })
        .Run([&] { result = first.DoModal(); });
    EXPECT_TRUE(openWhileWaiting);
    EXPECT_EQ(result, IDOK);
    // Exactly one entry: the refused a/b never reached the core, and the accepted name arrived as
    // typed, together with the area given to the dialog.
    EXPECT_EQ(m_core->projects.saves, std::vector<std::u16string>{u"Trip.RLQ|MovieEditPage"});

    // Saved as Trip.RLQ: the next proposal is Trip; a listed name asks before it replaces.
    DlgProjectSave second(m_core.get(), u"MovieEditPage", &m_parent);
    UiScript again(m_session);
    again
        .Call([&] {
            CString proposed;
            second.GetNameEdit().GetWindowText(proposed);
            // The proposal is now the open project's name, without the extension that was typed in
            // capitals.
            EXPECT_EQ(proposed, CString(u"Trip"));
            // A listed project's name, in other letters.
            second.GetNameEdit().SetWindowText(u"BEACH");
            second.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .AnswerBox(IDNO,
                   [](const UiBoxInfo& box) { EXPECT_NE(box.text.find(u"\"BEACH\""), std::u16string::npos); })
        .Call([&] {
            // After No the dialog is open and usable, and it can still be cancelled.
            EXPECT_TRUE(Enabled(second, IDOK));
            second.PostMessage(WM_COMMAND, IDCANCEL, 0);
        })
        .Run([&] { result = second.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    // Still the one save of the first dialog: neither No nor Cancel sent anything to the core.
    EXPECT_EQ(m_core->projects.saves.size(), 1u);
}

TEST_F(ProjectDialogsTest, DeletionsGoFromTheLastCheckedRowUpAndTheListIsMadeAgain) {
    for (const char* name : {"A", "B", "C", "D"}) {
        AddProject(name);
    }
    DlgProjectDelete dialog(m_core.get(), &m_parent);
    std::vector<CString> before;
    UiScript script(m_session);
    script
        .Call([&] {
            // Remembered before anything is deleted, because the rows are later filled anew and
            // row 1 then names another project.
            before = Rows(dialog.GetList());
            ASSERT_EQ(before.size(), 4u);
            EXPECT_FALSE(Enabled(dialog, DlgProjectDelete::IDC_DELETE));
            // Two rows with one between them and one before them, so that the order of the
            // deletions matters.
            dialog.GetList().SetCheck(1);
            dialog.GetList().SetCheck(3);
            // The test sends the list's notice itself, for row 3 now checked. The dialog has
            // handled it when the call returns, so the button can be read at once.
            dialog.SendMessage(Reelcraft::WM_LIST_CHECK_CHANGED, 3, 1);
            EXPECT_TRUE(Enabled(dialog, DlgProjectDelete::IDC_DELETE));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgProjectDelete");
            dialog.PostMessage(WM_COMMAND, DlgProjectDelete::IDC_DELETE, 0);
        })
        .AnswerBox(IDNO, [](const UiBoxInfo& box) { EXPECT_EQ(box.style & MB_ICONMASK, 0u); })
        .Call([&] {
            // Declined: every row still checked, the button usable.
            EXPECT_TRUE(dialog.GetList().GetCheck(1));
            EXPECT_TRUE(dialog.GetList().GetCheck(3));
            EXPECT_TRUE(Enabled(dialog, DlgProjectDelete::IDC_DELETE));
            // Declining must not have sent a single deletion to the core.
            EXPECT_TRUE(m_core->projects.deletions.empty());
            dialog.PostMessage(WM_COMMAND, DlgProjectDelete::IDC_DELETE, 0);
        })
        .AnswerBox(IDYES)
        .Call([&] {
            // From the end up, since a deletion moves the rows behind it: with 3 gone, 1 still
            // names the same project. The other way round, removing 1 first would turn the old 3
            // into 2.
            EXPECT_EQ(m_core->projects.deletions, (std::vector<unsigned>{3, 1}));
            EXPECT_FALSE(Enabled(dialog, DlgProjectDelete::IDC_DELETE));
        })
        .Run([&] {
            // This dialog is created without a modal loop of its own, so the body has to pump; the
            // steps above run during those waits.
            dialog.Create(DlgProjectDelete::IDD, &m_parent);
            dialog.ShowWindow(SW_SHOW);
            // Two waits, because a recorded call is not yet a finished one: first both deletions
            // must have been asked for, then the dialog must have none pending.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_core->projects.deletions.size() == 2; }));
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return dialog.GetPendingDeletions() == 0; }));
        });
    // Made again after the second answer: the core's list as it is now, without B.
    std::vector<CString> listed;
    for (unsigned i = 0; i < m_core->projects.GetProjectListCount(); ++i) {
        LFile file;
        m_core->projects.GetProjectListFile(file, i);
        listed.push_back(CString(file.GetFileTitle().GetString()));
    }
    const std::vector<CString> after = Rows(dialog.GetList());
    // Compared row by row with the core's own list, so a stale row or another order fails as well.
    EXPECT_EQ(after, listed);
    EXPECT_EQ(std::count(after.begin(), after.end(), before[1]), 0);
    // The project's folder has gone from the disk too, not just its entry in the list.
    EXPECT_FALSE(std::filesystem::exists(m_base + "/" + Os::Utf16ToUtf8(before[1].Str())));
    // Nothing has ended the dialog so far, so the test destroys its window before the object goes
    // out of scope.
    dialog.DestroyWindow();
}

TEST_F(ProjectDialogsTest, TheOpenProjectCannotBeDeleted) {
    // Saved, so the project is the one that is open. A save marks the list stale when it starts, so
    // the second save's mark lets the list find the file the first one wrote.
    SavedEvents saved;
    // Registered with the real core directly, as the test only needs to know when a save has been
    // reported.
    m_facade->AddObserver(&saved);
    for (int round = 1; round <= 2; ++round) {
        m_core->projects.SaveProjectAs(u"Open", u"TopPage");
        // Waits for each report before going on, so the second save starts only after the first
        // one is done.
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return saved.count.load() == round; }));
    }
    // The observer is a local of this test and the core holds its address, so it is taken out as
    // soon as both reports are in.
    m_facade->RemoveObserver(&saved);
    // The rest of the test checks row 0, so it needs exactly this one project in the list.
    ASSERT_EQ(m_core->projects.GetProjectListCount(), 1u);
    DlgProjectDelete dialog(m_core.get(), &m_parent);
    std::u16string told;
    UiScript script(m_session);
    script
        .Call([&] {
            dialog.GetList().SetCheck(0);
            dialog.SendMessage(Reelcraft::WM_LIST_CHECK_CHANGED, 0, 1);
            dialog.PostMessage(WM_COMMAND, DlgProjectDelete::IDC_DELETE, 0);
        })
        .AnswerBox(IDYES)
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { told = box.text; })
        .Call([&] { dialog.PostMessage(WM_COMMAND, IDCANCEL, 0); })
        .Run([&] { dialog.DoModal(); });
    // The message has to name the project in quotes, so the user knows which one was kept.
    EXPECT_NE(told.find(u"\"Open\""), std::u16string::npos) << Os::Utf16ToUtf8(told);
    EXPECT_EQ(m_core->projects.GetProjectListCount(), 1u);
}

TEST_F(ProjectDialogsTest, TheFolderProbeNeverTouchesAUsersFileAndReadOnlyFoldersAreRefused) {
    const std::string folder = TestSupport::MakeScratchFolder("folders");
    // A user's file is put in the folder before the probe runs, so the test can see whether the
    // probe overwrites or removes it.
    const std::string kept = folder + "/$$$Reelcraft2$$$.txt";
    const std::string notes = "the user's own notes";
    TestSupport::WriteFileBytes(kept, notes);
    EXPECT_TRUE(DlgSelectFolder::FolderAcceptsFiles(CString(Os::Utf8ToUtf16(folder))));
    EXPECT_EQ(TestSupport::ReadFileData(kept), std::vector<uint8_t>(notes.begin(), notes.end()));
    // The user's file is the only entry left, so whatever the probe made to try the folder is gone
    // again.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    const std::string locked = folder + "/locked";
    std::filesystem::create_directories(locked);
    ASSERT_EQ(Os::SetReadOnly(Os::Utf8ToUtf16(locked), true), 0);
    // Three ways to fail: a folder that is read-only, one that does not exist, and an empty path.
    EXPECT_FALSE(DlgSelectFolder::FolderAcceptsFiles(CString(Os::Utf8ToUtf16(locked))));
    EXPECT_FALSE(DlgSelectFolder::FolderAcceptsFiles(CString(Os::Utf8ToUtf16(folder + "/missing"))));
    EXPECT_FALSE(DlgSelectFolder::FolderAcceptsFiles(CString()));

    // In the dialog, on the shell's folder tree over a drive of the test's own: the initial folder is
    // selected once the tree is built, and OK follows the folder the user clicks.
    const std::string work = folder + "/Work";
    std::filesystem::create_directories(work);
    // A local table whose address is handed over on the next line, so it is taken back to null
    // before this test returns.
    std::vector<Os::DriveEntry> drives = {
        {u'D', Os::Utf8ToUtf16(folder), Os::DriveEntry::Kind::Fixed, u"/dev/test1", 0x1234, u"Videos"}};
    Os::SetTestDriveTable(&drives);
    DlgSelectFolder dialog(CString(Os::Utf8ToUtf16(work)), &m_parent);
    INT_PTR result = 0;
    bool lockedRefused = false;
    UiScript script(m_session);
    script
        .Call([&] {
            UIShellFolderCtrl* tree = dialog.GetTree();
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->GetDlgCtrlID(), DlgSelectFolder::IDC_TREE);
            EXPECT_EQ(dialog.GetDlgItem(1020), nullptr) << "the tree took the placeholder's place";
            EXPECT_TRUE(Enabled(dialog, IDOK)) << "the initial folder takes files";
            // The tree fills itself over several messages. Its selection is read, and the snapshot
            // taken, only once the folders and their icons are there.
            ASSERT_TRUE(PagesTesting::PumpUntil([&] { return tree->IsBuilt() && !tree->IsFetchingIcons(); }));
            EXPECT_EQ(tree->GetSelectedPath(), CString(Os::Utf8ToUtf16(work)));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgSelectFolder");
            // The user clicks the read-only folder beside it: OK goes off.
            HTREEITEM item = tree->GetParentItem(tree->GetSelectedItem());
            // Goes up from Work to its parent and along the children until one is labelled locked;
            // running out of siblings leaves a null item, which the check after the loop reports.
            for (item = tree->GetChildItem(item); item && tree->GetItemText(item) != CString(u"locked");) {
                item = tree->GetNextSiblingItem(item);
            }
            ASSERT_TRUE(item);
            RECT row{};
            *reinterpret_cast<HTREEITEM*>(&row) = item;
            // The message reads the item's handle from the start of the rectangle and writes the
            // position over it. TRUE asks for the label only, not the whole row.
            ASSERT_TRUE(tree->SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
            UiScript click(m_session);
            // A real click at the label's middle height, 4 pixels in from its left edge, so the
            // selection changes the way it does for a user.
            click.Click(tree->m_hWnd, row.left + 4, (row.top + row.bottom) / 2).Run();
            EXPECT_EQ(tree->GetSelectedPath(), CString(Os::Utf8ToUtf16(locked)));
            // Kept in a variable and checked at the end, so a dialog step that never ran leaves it
            // false and fails the test.
            lockedRefused = !Enabled(dialog, IDOK);
            // A sent command reaches the dialog even though the button is off, so the dialog
            // itself has to refuse the folder.
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << "Enter cannot confirm it either";
            ASSERT_TRUE(tree->SelectFolder(Os::Utf8ToUtf16(work).c_str()));
            // The test sends the notice itself, so the dialog looks at the new selection now and
            // OK can be read on the next line.
            dialog.SendMessage(DlgSelectFolder::WM_FOLDER_SELECTED, 0, 0);
            EXPECT_TRUE(Enabled(dialog, IDOK));
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { result = dialog.DoModal(); });
    // Before the local drives go out of scope, while the table's address is still good.
    Os::SetTestDriveTable(nullptr);
    // Takes the write lock off again, leaving the scratch folder as it was before the test locked
    // it.
    Os::SetReadOnly(Os::Utf8ToUtf16(locked), false);
    EXPECT_TRUE(lockedRefused);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetTree(), nullptr) << "the tree went with the window";
    // The chosen folder is still readable after the window and its tree have gone, and it is Work,
    // not the refused folder.
    EXPECT_EQ(dialog.GetSelectedFolder(), CString(Os::Utf8ToUtf16(work)));
}

} // namespace
} // namespace Velmora
