// CFileDialog on the scripted driver: the framework's "|" filter reaches the system dialog, the parts
// of the chosen path, Cancel, and the save dialog's extension and owner.
#include "Mfc/AfxDlgs.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Velmora;

namespace {

// Both tests share a running UI session, a folder with one .rlq and one .txt file, and a visible
// window that owns the dialogs. The session is declared before the window object, so it is
// destroyed after it.
class CFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        const std::string folder = TestSupport::MakeScratchFolder("mfc-file-dialog");
        TestSupport::WriteFileBytes(folder + "/Beach.rlq", "x");
        TestSupport::WriteFileBytes(folder + "/notes.txt", "x");
        m_folder = Os::FromNativePath(folder);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Parent", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, HWND(),
                                      HMENU()));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    static std::u16string Text(HWND dialog, int id) {
        // The buffer takes 259 characters and a terminator, so a longer text is cut. It starts
        // zeroed and reads as empty if nothing is written to it.
        char16_t text[260] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 260);
        return text;
    }

    UiTestSession m_session;
    CWnd m_parent;
    std::u16string m_folder;
};

TEST_F(CFileDialogTest, TheChosenPathAndItsPartsAnswerTheRequestOfTheFramework) {
    CFileDialog dialog(TRUE, nullptr, nullptr, 0x1806, u"Projects (*.rlq)|*.rlq|All files (*.*)|*.*||",
                       &m_parent);
    // OPENFILENAME holds a bare pointer here, so the string has to outlive DoModal; the fixture's
    // member does.
    dialog.m_ofn.lpstrInitialDir = m_folder.c_str();
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .AnswerBox(
            IDOK,
            [&](const UiBoxInfo& box) {
                EXPECT_EQ(box.kind, u"GetOpenFileName");
                // The mask tests that the requested bits arrived and tolerates further bits the
                // framework may add.
                EXPECT_EQ(box.style & 0x1806u, 0x1806u);
                EXPECT_FALSE(m_parent.IsWindowEnabled()) << "owned by the parent";
                HWND types = GetDlgItem(box.window, FileDialogIds::Types);
                EXPECT_EQ(SendMessageW(types, CB_GETCOUNT, 0, 0), 2);
                // The folder holds Beach.rlq and notes.txt; the first pattern, *.rlq, lets one of
                // them through.
                EXPECT_EQ(SendMessageW(GetDlgItem(box.window, FileDialogIds::Files), LB_GETCOUNT, 0, 0), 1)
                    << "the first filter's files only";
                SetDlgItemTextW(box.window, FileDialogIds::Name, u"Beach.rlq");
            })
        .Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), CString(m_folder + u"/Beach.rlq"));
    EXPECT_EQ(dialog.GetFileName(), CString(u"Beach.rlq"));
    // Beach.rlq splits at its dot: the title is what stands before it, and the extension comes
    // back without the dot.
    EXPECT_EQ(dialog.GetFileTitle(), CString(u"Beach"));
    EXPECT_EQ(dialog.GetFileExt(), CString(u"rlq"));
    EXPECT_EQ(dialog.GetFolderPath(), CString(m_folder));

    // Cancel: IDCANCEL, and the name given stays in the edit until then.
    CFileDialog cancelled(TRUE, nullptr, u"notes.txt", OFN_FILEMUSTEXIST, nullptr, &m_parent);
    cancelled.m_ofn.lpstrInitialDir = m_folder.c_str();
    UiScript cancel(m_session);
    cancel
        .AnswerBox(
            IDCANCEL,
            [&](const UiBoxInfo& box) { EXPECT_EQ(Text(box.window, FileDialogIds::Name), u"notes.txt"); })
        .Run([&] { result = cancelled.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    // Being owned, the dialog disabled the parent while it was open; Cancel has to enable it again
    // just as OK does.
    EXPECT_TRUE(m_parent.IsWindowEnabled());
}

TEST_F(CFileDialogTest, TheSaveDialogAddsTheDefaultExtension) {
    // The name has no extension, so the default one is appended: Trip becomes Trip.rlq. SetUp
    // writes no such file, so the overwrite prompt has nothing to ask and one scripted answer is
    // enough.
    CFileDialog dialog(FALSE, u"rlq", (m_folder + u"/Trip").c_str(), OFN_OVERWRITEPROMPT, nullptr, &m_parent);
    INT_PTR result = 0;
    UiScript script(m_session);
    script
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       EXPECT_EQ(box.kind, u"GetSaveFileName");
                       EXPECT_EQ(box.text, m_folder) << "the given file's folder";
                   })
        .Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), CString(m_folder + u"/Trip.rlq"));
}

} // namespace
