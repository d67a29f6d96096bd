// GetOpenFileNameW and GetSaveFileNameW: a dialog of the folder shown, its sub-folders and its
// matching files, laid out in pixels like MessageBoxW's, announced to the UI driver once it shows.
#include "Dialogs.h"

#include "ControlsInternal.h"

#include "CommonControls/FileDialogs.h"
#include "CommonControls/MessageBox.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "os/DebugOutput.h"
#include "os/File.h"
#include "os/FolderListing.h"
#include "os/Path.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Velmora {

// The dialog's helpers have a namespace of their own: they share a unity unit with MessageBoxW's.
namespace FileDialogParts {
namespace {

// The code CommDlgExtendedError hands out, one per thread. RunFileDialog sets it to 0 on entry and
// writes a code only where it fails, so a cancelled dialog returns FALSE with 0 here; that is how
// a caller tells the two apart.
thread_local DWORD t_lastError = 0;

// These sizes are pixels, because LayoutOf sets layout.pixels; LayoutOf derives every other
// position from them.
constexpr int kMargin = 11;
constexpr int kButtonWidth = 75;
constexpr int kRowHeight = 23;
constexpr int kLabelWidth = 80;
constexpr int kFoldersWidth = 200;
constexpr int kFilesWidth = 260;
constexpr int kListsHeight = 200;
// The ids of the fixed labels. No message is handled by them; the controls the code looks up use
// FileDialogIds instead.
constexpr int kPathLabelId = 0x441;
constexpr int kFoldersLabelId = 0x442;
constexpr int kFilesLabelId = 0x443;
constexpr int kNameLabelId = 0x444;
constexpr int kTypesLabelId = 0x445;
// The entry that leads one folder up. Fill puts it first in the list and EnterSelectedFolder
// compares against it, so both must use this one constant.
constexpr char16_t kParent[] = u"..";

// One row of the type box: the text shown and the name patterns it stands for, already split at
// ";".
struct Filter {
    std::u16string description;
    std::vector<std::u16string> patterns;
};

// The state of one run. It lives on RunFileDialog's stack, and the dialog reaches it through the
// pointer kept in DWLP_USER, so it has to outlive the window.
struct FileDialog {
    OPENFILENAMEW* request = nullptr;
    bool save = false;
    std::vector<Filter> filters;
    std::u16string folder;       // the folder shown, without a trailing "/" (but "/")
    std::u16string typedPattern; // a pattern typed into the name, in place of the filter's
    // Row i of the folder list is entry i here. Fill rebuilds both together and the list box has
    // no sorting style, so a selected row can be used directly as an index.
    std::vector<std::u16string> subFolders;
    std::u16string chosen;    // the full path, once OK accepted it
    LRESULT chosenFilter = 0; // the filter shown when OK accepted it
    HFONT font{};
};

// The root already ends with "/", so it is joined without another: "/" and "a" give "/a", "/home"
// and "a" give "/home/a".
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
    return folder == u"/" ? u"/" + name : folder + u"/" + name;
}

// A path made whole (relative to `folder`) and tidied: no ".", "..", doubled or trailing "/".
std::u16string Resolved(const std::u16string& folder, const std::u16string& typed) {
    std::filesystem::path path(Os::ToNativePath(typed));
    // An absolute path replaces the folder altogether; a relative one is appended to it.
    if (path.is_relative()) {
        path = std::filesystem::path(Os::ToNativePath(folder)) / path;
    }
    std::u16string whole = Os::FromNativePath(path.lexically_normal().string());
    // Normalising keeps a trailing "/", so it is cut here: "docs/../pics/" typed in "/home/u"
    // becomes "/home/u/pics/" and then "/home/u/pics". The size test leaves the root as "/".
    while (whole.size() > 1 && whole.back() == u'/') {
        whole.pop_back();
    }
    return whole;
}

// An empty path, or a nonzero answer from GetPathKind, counts as no folder.
bool IsFolder(const std::u16string& path) {
    bool folder = false;
    return !path.empty() && Os::GetPathKind(path, folder) == 0 && folder;
}

// Not simply the opposite of IsFolder: for a path that cannot be looked up both are false. The
// flag starts as true so that only a lookup that clears it yields a file.
bool IsFile(const std::u16string& path) {
    bool folder = true;
    return !path.empty() && Os::GetPathKind(path, folder) == 0 && !folder;
}

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and the root is its own parent. A
// name without a slash gives an empty text, which IsFolder turns down.
std::u16string ParentOf(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos) {
        return {};
    }
    return slash == 0 ? u"/" : path.substr(0, slash);
}

// What follows the last slash, or the whole text when there is none. Accept relies on the latter
// to see whether a typed pattern named a folder.
std::u16string NameOf(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Splits at ";", trims blanks and drops empty pieces: "*.txt; *.*;" gives "*.txt" and "*".
std::vector<std::u16string> SplitPatterns(const std::u16string& text) {
    std::vector<std::u16string> patterns;
    size_t start = 0;
    // The comparison includes the end of the text, so the last piece is read as well; after it
    // start is one past the size and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string pattern = text.substr(start, end - start);
        while (!pattern.empty() && pattern.front() == u' ') {
            pattern.erase(pattern.begin());
        }
        while (!pattern.empty() && pattern.back() == u' ') {
            pattern.pop_back();
        }
        if (!pattern.empty()) {
            patterns.push_back(pattern == u"*.*" ? u"*" : pattern); // "*.*" takes names without a dot too
        }
        start = end + 1;
    }
    return patterns;
}

// The pairs of a filter text: description, patterns, ..., ending with an empty text.
std::vector<Filter> ReadFilters(const char16_t* text) {
    std::vector<Filter> filters;
    if (!text) {
        return filters;
    }
    // Each text is followed by its terminator, hence the + 1 steps. The list is over when a text
    // starts with the terminator, so the caller's buffer must end with two of them.
    for (const char16_t* at = text; *at;) {
        Filter filter;
        filter.description = at;
        at += filter.description.size() + 1;
        if (!*at) {
            break; // a description without patterns ends the list
        }
        const std::u16string patterns = at;
        at += patterns.size() + 1;
        filter.patterns = SplitPatterns(patterns);
        filters.push_back(std::move(filter));
    }
    return filters;
}

// Decides in Accept whether the typed name is a pattern to list by or a file to choose.
bool HasWildcard(const std::u16string& text) {
    return text.find_first_of(u"*?") != std::u16string::npos;
}

std::u16string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthW(control);
    // One unit more than the length, since GetWindowTextW writes a terminator too; the resize then
    // cuts the text to what was really copied.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// A typed pattern goes before the filter selected in the type box. With neither, as when the
// caller gave no filters and the selection is -1, each file matches.
std::vector<std::u16string> CurrentPatterns(const FileDialog& box, HWND dialog) {
    if (!box.typedPattern.empty()) {
        return SplitPatterns(box.typedPattern);
    }
    const LRESULT chosen = SendMessageW(GetDlgItem(dialog, FileDialogIds::Types), CB_GETCURSEL, 0, 0);
    if (chosen >= 0 && static_cast<size_t>(chosen) < box.filters.size()) {
        return box.filters[static_cast<size_t>(chosen)].patterns;
    }
    return {u"*"};
}

void AddString(HWND list, UINT message, const std::u16string& text) {
    SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Lists the folder shown: its path, its sub-folders and the files the patterns take.
void Fill(FileDialog& box, HWND dialog) {
    SetDlgItemTextW(dialog, FileDialogIds::FolderPath, box.folder.c_str());
    HWND folders = GetDlgItem(dialog, FileDialogIds::Folders);
    HWND files = GetDlgItem(dialog, FileDialogIds::Files);
    SendMessageW(folders, LB_RESETCONTENT, 0, 0);
    SendMessageW(files, LB_RESETCONTENT, 0, 0);
    box.subFolders.clear();
    // The root has no parent, so it gets no ".." row.
    if (box.folder != u"/") {
        box.subFolders.emplace_back(kParent);
    }
    std::vector<Os::FolderEntry> entries;
    Os::ListFolder(box.folder, u"*", entries);
    const std::vector<std::u16string> patterns = CurrentPatterns(box, dialog);
    for (const Os::FolderEntry& entry : entries) {
        // Names that begin with a dot are left out, folders as well as files; this also drops any
        // "." and ".." the listing might hold.
        if (entry.name.empty() || entry.name.front() == u'.') {
            continue;
        }
        // Whatever is not a plain file is shown as a folder. EnterSelectedFolder checks with
        // IsFolder before going there.
        if (entry.kind != Os::FolderEntry::Kind::File) {
            box.subFolders.push_back(entry.name);
            continue;
        }
        for (const std::u16string& pattern : patterns) {
            if (Os::MatchNamePattern(entry.name, pattern)) {
                AddString(files, LB_ADDSTRING, entry.name);
                // One match is enough; without the break a file matching two patterns, such as
                // "a.txt" under "*.txt;a*", would be listed twice.
                break;
            }
        }
    }
    for (const std::u16string& name : box.subFolders) {
        AddString(folders, LB_ADDSTRING, name);
    }
}

// Sets the folder without checking it; the callers have each passed it through IsFolder first.
void GoTo(FileDialog& box, HWND dialog, const std::u16string& folder) {
    box.folder = folder;
    Fill(box, dialog);
}

void EnterSelectedFolder(FileDialog& box, HWND dialog) {
    const LRESULT index = SendMessageW(GetDlgItem(dialog, FileDialogIds::Folders), LB_GETCURSEL, 0, 0);
    // No selection gives a negative index. The upper bound protects the access to subFolders.
    if (index < 0 || static_cast<size_t>(index) >= box.subFolders.size()) {
        return;
    }
    const std::u16string& name = box.subFolders[static_cast<size_t>(index)];
    // The target is a copy on purpose: GoTo refills subFolders, after which the reference `name`
    // is no longer valid.
    const std::u16string target = name == kParent ? ParentOf(box.folder) : Joined(box.folder, name);
    if (IsFolder(target)) {
        GoTo(box, dialog, target);
    }
}

// A refusal the user must read; the dialog stays.
void Refuse(HWND dialog, const std::u16string& text, const char16_t* title) {
    // The dialog is the owner of the message box, and the caller returns false afterwards so that
    // the user can correct the name.
    MessageBoxAsW(dialog, text.c_str(), title, MB_OK | MB_ICONWARNING, u"MessageBox");
}

// A null title and an empty one both fall back to the default. The same title is used for the
// caption, the message boxes and the announcement to the driver.
const char16_t* TitleOf(const FileDialog& box) {
    if (box.request->lpstrTitle && *box.request->lpstrTitle) {
        return box.request->lpstrTitle;
    }
    return box.save ? u"Save As" : u"Open";
}

// What OK does with the name in the edit: true when a file was chosen.
bool Accept(FileDialog& box, HWND dialog) {
    // With the focus on a selected folder, OK opens that folder instead of taking the name.
    // Refilling the list drops its selection, so pressing OK again right after goes on to the name
    // in the edit.
    if (GetFocus() == GetDlgItem(dialog, FileDialogIds::Folders) &&
        SendMessageW(GetDlgItem(dialog, FileDialogIds::Folders), LB_GETCURSEL, 0, 0) >= 0) {
        EnterSelectedFolder(box, dialog);
        return false;
    }
    std::u16string typed = ControlText(dialog, FileDialogIds::Name);
    // Only blanks at the end are cut, so a name made of blanks alone counts as empty and OK does
    // nothing.
    while (!typed.empty() && typed.back() == u' ') {
        typed.pop_back();
    }
    if (typed.empty()) {
        return false;
    }
    if (HasWildcard(typed)) {
        // A pattern of its own: the files it takes, in the folder it names.
        const std::u16string pattern = NameOf(typed);
        const std::u16string folder =
            pattern.size() == typed.size() ? box.folder : Resolved(box.folder, ParentOf(typed));
        if (!IsFolder(folder)) {
            Refuse(dialog, typed + u"\nThe folder does not exist.\nCheck the path and try again.",
                   TitleOf(box));
            return false;
        }
        // Must be set before GoTo, whose Fill reads it to pick the files. It is stored only once
        // the folder is known to exist, so a refused entry leaves the listing alone.
        box.typedPattern = pattern;
        GoTo(box, dialog, folder);
        SetDlgItemTextW(dialog, FileDialogIds::Name, pattern.c_str());
        return false;
    }
    std::u16string path = Resolved(box.folder, typed);
    // Tested before the default extension is added: typing "docs" opens a folder of that name even
    // when saving, rather than choosing "docs.txt".
    if (IsFolder(path)) {
        GoTo(box, dialog, path);
        SetDlgItemTextW(dialog, FileDialogIds::Name, u"");
        return false;
    }
    const DWORD flags = box.request->Flags;
    // Only a name without any dot gets the extension: with "txt", "report" becomes "report.txt"
    // while "report.v2" stays as it is. lpstrDefExt is given without its dot.
    if (box.save && box.request->lpstrDefExt && *box.request->lpstrDefExt &&
        NameOf(path).find(u'.') == std::u16string::npos) {
        path += u".";
        path += box.request->lpstrDefExt;
    }
    const std::u16string parent = ParentOf(path);
    // OFN_FILEMUSTEXIST alone also asks for the folder, so a wrong folder is reported as such and
    // not as a missing file.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(parent)) {
        Refuse(dialog, typed + u"\nThe path does not exist.\nCheck the path and try again.", TitleOf(box));
        return false;
    }
    // Looked up after the extension was added, so that the questions below concern the file that
    // would really be returned.
    const bool exists = IsFile(path);
    if (!box.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
        Refuse(dialog, NameOf(path) + u"\nFile not found.\nCheck the file name and try again.", TitleOf(box));
        return false;
    }
    // Any answer but Yes, closing the question included, keeps the dialog open with the name still
    // in the edit.
    if (box.save && (flags & OFN_OVERWRITEPROMPT) && exists &&
        MessageBoxAsW(dialog, (NameOf(path) + u" already exists.\nDo you want to replace it?").c_str(),
                      TitleOf(box), MB_YESNO | MB_ICONWARNING, u"MessageBox") != IDYES) {
        return false;
    }
    // The path and the filter are saved now because RunFileDialog reads them after the dialog has
    // ended, when the type box can no longer be asked.
    box.chosen = path;
    box.chosenFilter = SendMessageW(GetDlgItem(dialog, FileDialogIds::Types), CB_GETCURSEL, 0, 0);
    return true;
}

// Returns TRUE for the commands it has dealt with and FALSE for the rest. The box pointer is null
// until WM_INITDIALOG has stored it.
INT_PTR FileDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<FileDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(box->font.Value()), FALSE);
        }
        HWND types = GetDlgItem(dialog, FileDialogIds::Types);
        // Added in the order of box.filters to a box without a sorting style, so the selected row
        // is the index CurrentPatterns uses.
        for (const Filter& filter : box->filters) {
            AddString(types, CB_ADDSTRING, filter.description);
        }
        // nFilterIndex counts from 1: 2 selects row 1, while 0 or a number past the last filter
        // selects row 0.
        const DWORD index = box->request->nFilterIndex;
        const size_t shown = index >= 1 && index <= box->filters.size() ? index - 1 : 0;
        SendMessageW(types, CB_SETCURSEL, box->filters.empty() ? WPARAM(-1) : WPARAM(shown), 0);
        EnableWindow(types, box->filters.empty() ? FALSE : TRUE);
        // Comes after the type box is filled and its row selected, because Fill asks for the
        // selected row to find the patterns.
        Fill(*box, dialog);
        HWND name = GetDlgItem(dialog, FileDialogIds::Name);
        // Selects the whole suggested name, so that typing replaces it.
        SendMessageW(name, EM_SETSEL, 0, -1);
        SetFocus(name);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        // Controls can send notifications before WM_INITDIALOG has stored the pointer.
        if (!box) {
            return FALSE;
        }
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK) {
            if (Accept(*box, dialog)) {
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (id == FileDialogIds::Folders && code == LBN_DBLCLK) {
            EnterSelectedFolder(*box, dialog);
            return TRUE;
        }
        // A click copies the file's name into the edit; a double click does so and then takes the
        // same way as OK.
        if (id == FileDialogIds::Files && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            HWND files = GetDlgItem(dialog, FileDialogIds::Files);
            const LRESULT index = SendMessageW(files, LB_GETCURSEL, 0, 0);
            if (index >= 0) {
                const LRESULT length = SendMessageW(files, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
                // Room for the text and its terminator, which LB_GETTEXT writes; the resize below
                // removes the terminator again.
                std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
                SendMessageW(files, LB_GETTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text.data()));
                text.resize(static_cast<size_t>(length > 0 ? length : 0));
                // Accept reads the name from the edit, so the edit must be set before the double
                // click is handled.
                SetDlgItemTextW(dialog, FileDialogIds::Name, text.c_str());
                if (code == LBN_DBLCLK && Accept(*box, dialog)) {
                    EndDialog(dialog, IDOK);
                }
            }
            return TRUE;
        }
        if (id == FileDialogIds::Types && code == CBN_SELCHANGE) {
            // A typed pattern would otherwise still win in CurrentPatterns, and the newly chosen
            // type would have no effect.
            box->typedPattern.clear();
            Fill(*box, dialog);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Adds the two styles each child needs, so LayoutOf lists only what is particular to a control.
Controls::DialogItem Item(DWORD style, int x, int y, int cx, int cy, int id, const char16_t* className,
                          const std::u16string& text = {}) {
    return Controls::DialogItem{WS_CHILD | WS_VISIBLE | style, 0,         x,    y, cx, cy,
                                static_cast<DWORD>(id),        className, text, 0, {}};
}

// With the sizes above the lists start at y 56, the files at x 222 and the width is 222 + 260 + 11
// = 493. The name row is at 56 + 200 + 11 = 267, the type row at 298, and the height comes to 332.
Controls::DialogLayout LayoutOf(const std::u16string& caption) {
    const int listsTop = kMargin + kRowHeight + 4 + 18;
    const int filesLeft = kMargin + kFoldersWidth + kMargin;
    const int width = filesLeft + kFilesWidth + kMargin;
    const int nameTop = listsTop + kListsHeight + kMargin;
    const int typesTop = nameTop + kRowHeight + 8;
    const int editLeft = kMargin + kLabelWidth;
    const int buttonLeft = width - kMargin - kButtonWidth;
    // What is left between the label and the button: 407 - 11 - 91 = 305. The edit and the type
    // box share it, so both rows line up.
    const int editWidth = buttonLeft - kMargin - editLeft;
    Controls::DialogLayout layout;
    layout.pixels = true;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    layout.cx = width;
    layout.cy = typesTop + kRowHeight + kMargin;
    layout.caption = caption;
    const DWORD label = SS_LEFT | SS_NOPREFIX;
    // Neither list box nor the type box may get a sorting style here, since their row numbers are
    // used as indexes into subFolders and filters.
    layout.items = {
        Item(label, kMargin, kMargin + 4, 50, 18, kPathLabelId, WC_STATICW, u"Folder:"),
        Item(SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kMargin + 52, kMargin + 4, width - 2 * kMargin - 52, 18,
             FileDialogIds::FolderPath, WC_STATICW),
        Item(label, kMargin, listsTop - 18, kFoldersWidth, 16, kFoldersLabelId, WC_STATICW, u"Folders:"),
        Item(WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kMargin, listsTop,
             kFoldersWidth, kListsHeight, FileDialogIds::Folders, WC_LISTBOXW),
        Item(label, filesLeft, listsTop - 18, kFilesWidth, 16, kFilesLabelId, WC_STATICW, u"Files:"),
        Item(WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, filesLeft, listsTop,
             kFilesWidth, kListsHeight, FileDialogIds::Files, WC_LISTBOXW),
        Item(label, kMargin, nameTop + 4, kLabelWidth - 4, 18, kNameLabelId, WC_STATICW, u"File name:"),
        Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, editLeft, nameTop, editWidth, kRowHeight,
             FileDialogIds::Name, WC_EDITW),
        Item(WS_TABSTOP | BS_DEFPUSHBUTTON, buttonLeft, nameTop, kButtonWidth, kRowHeight, IDOK, WC_BUTTONW,
             u"OK"),
        Item(label, kMargin, typesTop + 4, kLabelWidth - 4, 18, kTypesLabelId, WC_STATICW, u"Files of type:"),
        Item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, editLeft, typesTop, editWidth, 200,
             FileDialogIds::Types, WC_COMBOBOXW),
        Item(WS_TABSTOP | BS_PUSHBUTTON, buttonLeft, typesTop, kButtonWidth, kRowHeight, IDCANCEL, WC_BUTTONW,
             u"Cancel"),
    };
    return layout;
}

std::u16string CurrentFolder() {
    // Passing an error code keeps current_path from throwing, for example when the current folder
    // has been deleted; the root is used then.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::u16string(u"/") : Os::FromNativePath(current.string());
}

// Writes the chosen path into the caller's buffers; false when lpstrFile is too small.
bool Answer(const FileDialog& box) {
    OPENFILENAMEW& request = *box.request;
    const std::u16string& path = box.chosen;
    // The terminator counts: a path of 13 units needs nMaxFile 14. With 13 nothing of the path is
    // written and the first unit of lpstrFile receives 14, capped at 0xFFFF, for the caller to try
    // again.
    if (path.size() + 1 > request.nMaxFile) {
        const size_t needed = path.size() + 1;
        request.lpstrFile[0] = static_cast<char16_t>(needed > 0xFFFF ? 0xFFFF : needed);
        t_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::copy(path.begin(), path.end(), request.lpstrFile);
    request.lpstrFile[path.size()] = u'\0';
    // For "/home/u/a.txt" nFileOffset is 8 and nFileExtension 10, the "t" after the dot.
    const size_t nameAt = path.rfind(u'/') + 1;
    request.nFileOffset = static_cast<WORD>(nameAt);
    // A dot before the name belongs to a folder: in "/v1.2/notes" it is at 3 and the name starts
    // at 6, so the extension offset becomes 11, the place of the terminator, as for a name with no
    // dot.
    const size_t dot = path.rfind(u'.');
    request.nFileExtension =
        static_cast<WORD>(dot != std::u16string::npos && dot >= nameAt ? dot + 1 : path.size());
    if (request.lpstrFileTitle && request.nMaxFileTitle > 0) {
        const std::u16string name = path.substr(nameAt);
        // A title too long is cut, not refused: "a.txt" with nMaxFileTitle 4 gives "a.t". The test
        // for a size above 0 keeps the subtraction from wrapping.
        const size_t copied = std::min<size_t>(name.size(), request.nMaxFileTitle - 1);
        std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(copied), request.lpstrFileTitle);
        request.lpstrFileTitle[copied] = u'\0';
    }
    return true;
}

// Checks the request, picks the first folder and name, runs the dialog and writes the answer back.
// Nothing is written to the request unless the user chose a file.
BOOL RunFileDialog(OPENFILENAMEW* request, bool save) {
    t_lastError = 0;
    if (!request || request->lStructSize != sizeof(OPENFILENAMEW)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!request->lpstrFile || request->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (!IsUiRuntimeThread()) {
        Os::WriteDebugOutput(u"GetOpenFileNameW: refused off the UI thread");
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    if (!InitCommonControls()) {
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    FileDialog box;
    box.request = request;
    box.save = save;
    box.filters = ReadFilters(request->lpstrFilter);
    // The first folder: the given file's, the initial one, or the current one.
    const char16_t* end = std::find(request->lpstrFile, request->lpstrFile + request->nMaxFile, u'\0');
    // The search stops at nMaxFile, so a buffer that holds no terminator is not read past its end.
    const std::u16string given(request->lpstrFile, static_cast<size_t>(end - request->lpstrFile));
    std::u16string initialName;
    const std::u16string current = CurrentFolder();
    if (!given.empty()) {
        const std::u16string whole = Resolved(current, given);
        // A given path counts only if its folder exists: "docs/a.txt" under "/home/u" opens
        // "/home/u/docs" with "a.txt" as the name. If the folder is missing, the name is dropped
        // too; a bare name is kept and leaves the folder to the steps below.
        if (given.find(u'/') != std::u16string::npos && IsFolder(ParentOf(whole))) {
            box.folder = ParentOf(whole);
            initialName = NameOf(whole);
        } else if (given.find(u'/') == std::u16string::npos) {
            initialName = given;
        }
    }
    if (box.folder.empty() && request->lpstrInitialDir &&
        IsFolder(Resolved(current, request->lpstrInitialDir))) {
        box.folder = Resolved(current, request->lpstrInitialDir);
    }
    if (box.folder.empty()) {
        box.folder = current;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    box.font = CreateFontIndirectW(&metrics.lfMessageFont);
    Controls::DialogLayout layout = LayoutOf(TitleOf(box));
    // The suggested name goes into the layout, so the edit is created with it and WM_INITDIALOG
    // finds it there to select.
    for (Controls::DialogItem& item : layout.items) {
        if (item.id == static_cast<DWORD>(FileDialogIds::Name)) {
            item.text = initialName;
        }
    }
    const char16_t* kind = save ? u"GetSaveFileName" : u"GetOpenFileName";
    const INT_PTR answer = Controls::RunModalDialog(
        nullptr, layout, request->hwndOwner, FileDialogProcedure, reinterpret_cast<LPARAM>(&box),
        [&box, kind](HWND dialog) {
            AnnounceBox(UiBoxInfo{dialog, kind, box.folder, TitleOf(box), box.request->Flags},
                        [dialog](int chosen) {
                            // The driver may answer after the dialog has closed, so the window is
                            // checked first. The answer is sent as a button click and so passes
                            // through Accept like a user's.
                            if (IsWindow(dialog) && (chosen == IDOK || chosen == IDCANCEL)) {
                                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(chosen, BN_CLICKED), 0);
                            }
                        });
        });
    // Deleted only after the dialog has ended, since its controls draw with this font.
    Controls::Delete(box.font);
    if (answer < 0) {
        t_lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    if (answer != IDOK) {
        return FALSE;
    }
    // Written even if Answer then finds the buffer too small. Row 1 is returned as 2, matching the
    // count from 1 on the way in, and no selection as 1.
    if (!box.filters.empty()) {
        // The filter shown at the end; a typed pattern keeps the one chosen in the box.
        request->nFilterIndex = static_cast<DWORD>(box.chosenFilter >= 0 ? box.chosenFilter + 1 : 1);
    }
    return Answer(box) ? TRUE : FALSE;
}

DWORD LastError() {
    return t_lastError;
}

} // namespace
} // namespace FileDialogParts

BOOL GetOpenFileNameW(OPENFILENAMEW* request) {
    return FileDialogParts::RunFileDialog(request, false);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* request) {
    return FileDialogParts::RunFileDialog(request, true);
}

// Reports on the last dialog run by the calling thread, and stays the same until that thread runs
// another.
DWORD CommDlgExtendedError() {
    return FileDialogParts::LastError();
}

} // namespace Velmora
