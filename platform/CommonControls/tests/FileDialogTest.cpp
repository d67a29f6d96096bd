// GetOpenFileNameW and GetSaveFileNameW on the scripted driver over a scratch folder: a file chosen
// by a click in the list (and how the dialog looks), Cancel, the filters and a typed pattern, the
// folders gone into and out of, a missing file refused, the save dialog's question and extension,
// and the answers for requests it cannot serve.
#include "ControlsTest.h"

#include "CommonControls/FileDialogs.h"
#include "CommonControls/MessageBox.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Input.h"
#include "os/Path.h"
#include "os/Text.h"

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

// Pairs of a label and its patterns, each ended by a NUL; the literal's own terminator adds the
// second NUL that closes the list. It has to stay an array, since a string built from it would
// stop at the first label. The blank after the semicolon in the second pair is deliberate input:
// *.md must still match.
constexpr char16_t kFilter[] =
    u"Projects (*.rlq)\0*.rlq\0Text and notes (*.txt;*.md)\0*.txt; *.md\0All files "
    u"(*.*)\0*.*\0";
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;

class FileDialogTest : public ControlsTest::ControlsFixture {
protected:
    void SetUp() override {
        // The base comes first because the owner window below needs the session and the registered
        // classes.
        ControlsFixture::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("file-dialog");
        std::filesystem::create_directories(folder + "/Trips/Sea");
        std::filesystem::create_directories(folder + "/.hidden");
        // The names cover the cases the tests look for: an extension in capitals, two kinds of
        // text file, a name without a dot, a hidden file and a file one folder down. A file added
        // here changes the lists and counts expected below.
        for (const char* name : {"/Beach.rlq", "/Alps.RLQ", "/notes.txt", "/readme.md", "/plain",
                                 "/.secret.rlq", "/Trips/Old.rlq"}) {
            TestSupport::WriteFileBytes(folder + name, "x");
        }
        m_folder = Os::FromNativePath(folder);
        m_owner = CreateWindowExW(0, WC_STATICW, u"Owner", WS_POPUP | WS_VISIBLE, 20, 20, 600, 400, HWND(),
                                  HMENU(), nullptr, nullptr);
        // The request holds pointers into this fixture, so m_folder must not change while it is in
        // use, and results are read straight from m_file and m_title.
        m_request.hwndOwner = m_owner;
        m_request.lpstrFilter = kFilter;
        // Counted from 1, so this is the first pair of kFilter.
        m_request.nFilterIndex = 1;
        m_request.lpstrFile = m_file;
        // The sizes are in UTF-16 units with the terminating NUL included, and must match the
        // arrays declared below.
        m_request.nMaxFile = 260;
        m_request.lpstrFileTitle = m_title;
        m_request.nMaxFileTitle = 64;
        m_request.lpstrInitialDir = m_folder.c_str();
        m_request.Flags = kOpenFlags;
    }
    // The owner is destroyed here, while the session, a member of the base, is still alive.
    void TearDown() override { DestroyWindow(m_owner); }

    // The helpers below find the dialog as the active window, so they work only inside script
    // steps and while no message box stands in front of it.
    static HWND Dialog() { return GetActiveWindow(); }
    static HWND Control(int id) { return GetDlgItem(Dialog(), id); }
    static std::vector<std::u16string> Rows(int id) {
        std::vector<std::u16string> rows;
        const LRESULT count = SendMessageW(Control(id), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so this array must hold the longest row.
            char16_t text[260] = {};
            SendMessageW(Control(id), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }
    static std::u16string Text(int id) {
        char16_t text[260] = {};
        GetWindowTextW(Control(id), text, 260);
        return text;
    }
    static void SetName(const std::u16string& name) {
        // Only sets the text. The dialog acts on the name when IDOK arrives.
        SetDlgItemTextW(Dialog(), FileDialogIds::Name, name.c_str());
    }
    // Clicks (twice for a double click) on a row of a list of the dialog shown, as a person would.
    void ClickRow(int id, int row, int clicks = 1) {
        RECT rect{};
        // The row's rectangle is in the list's client coordinates, as Click takes them. The row
        // must be scrolled into view for the click to land on it.
        SendMessageW(Control(id), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        // A second script runs inside a step of the outer one. Both clicks of a double click are
        // queued before it starts, so nothing comes between them.
        UiScript pointer(m_session);
        for (int i = 0; i < clicks; ++i) {
            pointer.Click(Control(id), rect.left + 6, (rect.top + rect.bottom) / 2);
        }
        pointer.Run();
    }
    static void ChooseType(int index) {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would send
        // is sent by hand. The index counts from 0 while nFilterIndex counts from 1: ChooseType(2)
        // shows up there as 3.
        SendMessageW(Control(FileDialogIds::Types), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(FileDialogIds::Types, CBN_SELCHANGE),
                     static_cast<LPARAM>(Control(FileDialogIds::Types).Value()));
    }
    std::u16string In(const std::u16string& name) const { return m_folder + u"/" + name; }

    std::u16string m_folder;
    HWND m_owner{};
    char16_t m_file[260] = {};
    char16_t m_title[64] = {};
    OPENFILENAMEW m_request;
};

TEST_F(FileDialogTest, AClickedFileIsChosenWithItsPartsAndTheDialogLooksAsCommitted) {
    BOOL chosen = FALSE;
    UiBoxInfo seen{};
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_FALSE(IsWindowEnabled(m_owner));
            EXPECT_EQ(Text(FileDialogIds::FolderPath), m_folder);
            // ".." is row 0, so the first real folder is row 1; the folder test clicks by these
            // positions.
            EXPECT_EQ(Rows(FileDialogIds::Folders), (std::vector<std::u16string>{u"..", u"Trips"}))
                << "no hidden folder";
            EXPECT_EQ(Rows(FileDialogIds::Files), (std::vector<std::u16string>{u"Alps.RLQ", u"Beach.rlq"}))
                << "the first filter's files, their case ignored, no hidden file";
            EXPECT_EQ(SendMessageW(Control(FileDialogIds::Types), CB_GETCOUNT, 0, 0), 3);
            // Row 1 is the second file, Beach.rlq. A single click only puts the name into the
            // edit, and the dialog stays open for the steps that follow.
            ClickRow(FileDialogIds::Files, 1);
            EXPECT_EQ(Text(FileDialogIds::Name), u"Beach.rlq");
            // The scratch folder's name is new each run: a fixed one stands in it for the picture.
            SetDlgItemTextW(Dialog(), FileDialogIds::FolderPath, u"/home/user/Videos/Projects");
            // Paints the new text at once, so the snapshot on the next line does not show the old
            // path.
            UpdateWindow(Control(FileDialogIds::FolderPath));
            m_session.CompareSnapshot(Dialog(), VELMORA_CC_SNAPSHOTS, "file_dialog_open");
        })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { seen = box; })
        .Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(seen.kind, u"GetOpenFileName");
    // The real folder is reported although the label was overwritten for the picture, so the
    // dialog does not read its folder back from that label.
    EXPECT_EQ(seen.text, m_folder);
    EXPECT_EQ(seen.caption, u"Open");
    EXPECT_EQ(seen.style, kOpenFlags);
    EXPECT_EQ(std::u16string(m_file), In(u"Beach.rlq"));
    // Both offsets count units from the start of m_file. The name begins one past the last slash
    // and the extension one past the dot, here 6 units later, as "Beach." has 6.
    EXPECT_EQ(std::u16string(m_file + m_request.nFileOffset), u"Beach.rlq");
    EXPECT_EQ(std::u16string(m_file + m_request.nFileExtension), u"rlq");
    EXPECT_EQ(std::u16string(m_title), u"Beach.rlq");
    EXPECT_EQ(m_request.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(FileDialogTest, CancelChoosesNothingAndLeavesTheBufferAsItWas) {
    // copy writes no terminator; the array is still all zeros here, so the nine units end
    // properly.
    std::u16string(u"Beach.rlq").copy(m_file, 9);
    BOOL chosen = TRUE;
    UiScript script(m_session);
    script
        .AnswerBox(
            IDCANCEL,
            [&](const UiBoxInfo&) { EXPECT_EQ(Text(FileDialogIds::Name), u"Beach.rlq") << "the given name"; })
        .Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_FALSE(chosen);
    // Zero tells a cancelled dialog from one that failed, as both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(m_file), u"Beach.rlq");
    // Escape is Cancel too.
    UiScript escape(m_session);
    escape.Key(VK_ESCAPE).Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_FALSE(chosen);
}

TEST_F(FileDialogTest, FiltersAndATypedPatternChooseTheFilesShown) {
    // Opens with the second pair, the one with two patterns.
    m_request.nFilterIndex = 2;
    BOOL chosen = FALSE;
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(Rows(FileDialogIds::Files), (std::vector<std::u16string>{u"notes.txt", u"readme.md"}))
                << "a filter of two patterns";
            ChooseType(2);
            EXPECT_EQ(Rows(FileDialogIds::Files),
                      (std::vector<std::u16string>{u"Alps.RLQ", u"Beach.rlq", u"notes.txt", u"plain",
                                                   u"readme.md"}))
                << "*.* takes a name without a dot too";
            // A pattern typed as the name filters the list and chooses nothing.
            SetName(u"*.md");
            // IDOK is sent directly instead of through AnswerBox so that the dialog has dealt with
            // it when the call returns and the next lines can look at the result.
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(IsWindow(Dialog()));
            EXPECT_EQ(Rows(FileDialogIds::Files), std::vector<std::u16string>{u"readme.md"});
            // Another filter ends the typed pattern.
            ChooseType(2);
            // Back to the five files of "*.*", though the name edit still held "*.md" when the
            // filter changed.
            EXPECT_EQ(Rows(FileDialogIds::Files).size(), 5u);
            SetName(u"plain");
        })
        .AnswerBox(IDOK)
        .Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"plain"));
    // Without an extension the offset points at the end of the string, so reading from it gives an
    // empty text.
    EXPECT_EQ(std::u16string(m_file + m_request.nFileExtension), u"") << "no extension: the terminating NUL";
    EXPECT_EQ(m_request.nFilterIndex, 3u) << "the filter shown at the end";
}

TEST_F(FileDialogTest, FoldersAreGoneIntoByDoubleClickOrByTypedPath) {
    BOOL chosen = FALSE;
    UiScript script(m_session);
    script
        .Call([&] {
            // Two clicks on row 1, which is "Trips" below "..".
            ClickRow(FileDialogIds::Folders, 1, 2);
            EXPECT_EQ(Text(FileDialogIds::FolderPath), In(u"Trips")) << "a double click goes in";
            EXPECT_EQ(Rows(FileDialogIds::Folders), (std::vector<std::u16string>{u"..", u"Sea"}));
            EXPECT_EQ(Rows(FileDialogIds::Files), std::vector<std::u16string>{u"Old.rlq"});
            // ".." with Enter goes back out.
            SendMessageW(Control(FileDialogIds::Folders), LB_SETCURSEL, 0, 0);
            // What IDOK does depends on the focus: with the folder list focused it opens the
            // selected row, otherwise it takes the name edit. The focus is therefore set before
            // each change of method.
            SetFocus(Control(FileDialogIds::Folders));
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_EQ(Text(FileDialogIds::FolderPath), m_folder);
            // A typed folder, relative or whole, is gone to; the name empties.
            SetFocus(Control(FileDialogIds::Name));
            // Relative to the folder shown, which is the scratch folder again after "..".
            SetName(u"Trips/Sea/");
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_EQ(Text(FileDialogIds::FolderPath), In(u"Trips/Sea"));
            EXPECT_EQ(Text(FileDialogIds::Name), u"");
            // A whole path with a detour in it, left for the OK of the next step.
            SetName(In(u"Trips/../Trips/Old.rlq"));
        })
        .AnswerBox(IDOK)
        .Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"Trips/Old.rlq")) << "the path tidied";

    // A given file's folder comes before the initial folder, its name into the edit.
    const std::u16string given = In(u"Trips/Old.rlq");
    // copy adds no terminator and the buffer has been used by the first dialog, so the NUL is
    // written explicitly.
    given.copy(m_file, given.size());
    m_file[given.size()] = u'\0';
    UiScript again(m_session);
    again
        .AnswerBox(IDCANCEL,
                   [&](const UiBoxInfo& box) {
                       // lpstrInitialDir still names the scratch folder, so "Trips" here shows
                       // that the file's own folder wins.
                       EXPECT_EQ(box.text, In(u"Trips"));
                       EXPECT_EQ(Text(FileDialogIds::Name), u"Old.rlq");
                   })
        .Run([&] { GetOpenFileNameW(&m_request); });
}

TEST_F(FileDialogTest, AMissingFileIsRefusedWhileTheFileMustExist) {
    BOOL chosen = FALSE;
    std::u16string refusal;
    UiScript script(m_session);
    script.Call([&] { SetName(u"Missing.rlq"); })
        .AnswerBox(IDOK)
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { refusal = box.text; })
        .Call([&] {
            EXPECT_TRUE(IsWindow(Dialog()));
            EXPECT_EQ(Text(FileDialogIds::Name), u"Missing.rlq") << "the dialog stays, the name kept";
            SetName(u"Nowhere/Beach.rlq");
            // The send raises a message box and returns only when that is closed, so the next
            // AnswerBox plays while this step is still inside the call.
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        })
        .AnswerBox(IDOK,
                   [&](const UiBoxInfo& box) {
                       // A missing folder gets a different text from a missing file in a folder
                       // that exists.
                       EXPECT_NE(box.text.find(u"The path does not exist."), std::u16string::npos)
                           << Os::Utf16ToUtf8(box.text);
                   })
        .Call([&] {
            SetName(u"Beach.rlq");
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        })
        .Run([&] { chosen = GetOpenFileNameW(&m_request); });
    EXPECT_NE(refusal.find(u"Missing.rlq\nFile not found."), std::u16string::npos)
        << Os::Utf16ToUtf8(refusal);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"Beach.rlq"));

    // Without the flag the name of a file to be made is taken as it is.
    m_request.Flags = OFN_HIDEREADONLY;
    UiScript free(m_session);
    free.Call([&] { SetName(u"Missing.rlq"); }).AnswerBox(IDOK).Run([&] {
        chosen = GetOpenFileNameW(&m_request);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"Missing.rlq"));
}

TEST_F(FileDialogTest, SavingAsksBeforeAnExistingFileAndAddsTheExtension) {
    m_request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // Given without the dot: "Beach" becomes "Beach.rlq", which exists, and so the question comes
    // up.
    m_request.lpstrDefExt = u"rlq";
    m_request.lpstrTitle = u"Save the project";
    BOOL chosen = FALSE;
    UiBoxInfo seen{};
    UiScript script(m_session);
    script.Call([&] { SetName(u"Beach"); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { seen = box; })
        .AnswerBox(IDNO,
                   [&](const UiBoxInfo& box) {
                       EXPECT_NE(box.text.find(u"Beach.rlq already exists."), std::u16string::npos);
                       // The style also carries icon and other bits, so only the button type is
                       // compared.
                       EXPECT_EQ(box.style & MB_TYPEMASK, UINT(MB_YESNO));
                   })
        .Call([&] {
            EXPECT_TRUE(IsWindow(Dialog())) << "No keeps the dialog";
            // The name is still in the edit after No, so sending IDOK again asks the same
            // question, which Yes then answers.
            SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        })
        .AnswerBox(IDYES)
        .Run([&] { chosen = GetSaveFileNameW(&m_request); });
    EXPECT_EQ(seen.kind, u"GetSaveFileName");
    EXPECT_EQ(seen.caption, u"Save the project");
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"Beach.rlq"));

    // A new name is taken at once, with the extension only when it has none.
    UiScript fresh(m_session);
    // The name ends in .txt, so the default extension is not added, and no such file exists, so
    // one answer closes the dialog.
    fresh.Call([&] { SetName(u"Mountains.v2.txt"); }).AnswerBox(IDOK).Run([&] {
        chosen = GetSaveFileNameW(&m_request);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(std::u16string(m_file), In(u"Mountains.v2.txt"));
}

TEST_F(FileDialogTest, RequestsItCannotServeAnswerWhy) {
    // A path longer than the buffer: the units it needs.
    char16_t small[8] = {};
    m_request.lpstrFile = small;
    m_request.nMaxFile = 8;
    BOOL chosen = TRUE;
    UiScript script(m_session);
    script.Call([&] { SetName(u"Beach.rlq"); }).AnswerBox(IDOK).Run([&] {
        chosen = GetOpenFileNameW(&m_request);
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The first unit of the buffer holds the length needed, counting the terminating NUL, so a
    // caller can allocate that much and ask again.
    EXPECT_EQ(static_cast<size_t>(small[0]), In(u"Beach.rlq").size() + 1);

    // The bad requests are made on copies so that each differs from m_request in one field. No
    // script runs here, so they must be refused before a dialog opens.
    OPENFILENAMEW wrongSize = m_request;
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    OPENFILENAMEW noBuffer = m_request;
    noBuffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&noBuffer));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    EXPECT_FALSE(GetOpenFileNameW(nullptr));

    // Off the UI thread nothing is shown.
    m_request.lpstrFile = m_file;
    m_request.nMaxFile = 260;
    // launch::async forces a separate thread; a deferred call would run inside get() on this one
    // and prove nothing.
    auto answer = std::async(std::launch::async, [this] {
        const BOOL shown = GetOpenFileNameW(&m_request);
        // The error is read on the thread that made the call, before going back to the test's
        // thread.
        return std::make_pair(shown, CommDlgExtendedError());
    });
    // This thread waits here without handling messages, so the call has to fail by itself and
    // cannot rely on the UI thread to show anything.
    const auto [shown, error] = answer.get();
    EXPECT_FALSE(shown);
    EXPECT_EQ(error, CDERR_DIALOGFAILURE);
}

} // namespace
