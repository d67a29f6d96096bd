// The movie pages' base.
#include "ReelcraftPages/RlqUxMovieBasePanel.h"

#include "ReelcraftPages/DlgFileTranscode.h"
#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/ImportProgressCallbacks.h"
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"

#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LStringArray.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILContentsImporter.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCutList.h"
#include "Items/ItemControls.h"
#include "UiRuntime/Input.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <algorithm>
#include <iterator>

#include <sys/vfs.h>

namespace Velmora {
namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The file systems of network shares (statfs's f_type).
constexpr unsigned long kNetworkFileSystems[] = {0x6969 /* NFS */, 0x517B /* SMB */, 0xFF534D42 /* CIFS */,
                                                 0xFE534D42 /* SMB2 */};

// The movie folder menu: menu resource 211 with icon cells of at least 16 pixels.
constexpr UINT kFolderMenu = 211;
// "%s" is not a movie: a picked file the import found no movie in (error code 6).
constexpr UINT kNotAMovieText = 45112;
// Passed to GetMenu together with the menu number in TrackClipMenu.
constexpr int kFolderMenuCell = 16;

} // namespace

// The modal progress run of an operation: the dialog observes the core meanwhile, and the page does not
// report the operation's failures itself.
template <class Dialog, class Callback>
void RlqUxMovieBasePanel::RunUnderProgress(Dialog& dialog, Callback& callback) {
    // The disc flow keeper is used without a check, so callers must have made sure it exists. The
    // dialog keeps a pointer to the callback, and both must live until DoModal returns.
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    dialog.callback = &callback;
    facade->AddObserver(&dialog);
    // Switched off before the modal loop starts and on again after it ends. The old value is not
    // saved: reportFailures is 1 afterwards whatever it was before.
    reportFailures = 0;
    dialog.DoModal();
    reportFailures = 1;
    facade->RemoveObserver(&dialog);
}

RlqUxMovieBasePanel::RlqUxMovieBasePanel() = default;
RlqUxMovieBasePanel::~RlqUxMovieBasePanel() = default;

void RlqUxMovieBasePanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMovieBasePanel");
}

BOOL RlqUxMovieBasePanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMovieBasePanel") || RlqUxMainPanel::ExistClassName(className);
}

// Uses the stage's items window as the owner when there is one, and otherwise falls back to the
// application's own message box. The result is the button pressed, which ConfirmAndRun32846 relies
// on.
int RlqUxMovieBasePanel::ShowBox(const CString& text, UINT style) {
    CUxStage* stage = GetUxStage();
    if (CWnd* owner = stage ? stage->GetItemsWnd(0) : nullptr) {
        return owner->MessageBox(text.GetString(), nullptr, style);
    }
    return AfxMessageBox(text.GetString(), style);
}

// Decides in two steps. A path that starts with two separators, in either style or mixed, is a
// share by its form; for other paths the type of the file system holding the file decides. An
// empty path, or one statfs fails on, counts as local.
bool RlqUxMovieBasePanel::IsNetworkFile(const LFile& file) const {
    const std::u16string& path = file.GetPathName().Text();
    const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        return true;
    }
    struct statfs volume {};
    if (path.empty() || statfs(Os::ToNativePath(path).c_str(), &volume) != 0) {
        return false;
    }
    // f_type is a signed type on some platforms, so a value such as 0xFF534D42 could be
    // sign-extended. Going through uint32_t keeps the low 32 bits, which then match the table.
    const auto type = static_cast<unsigned long>(static_cast<uint32_t>(volume.f_type));
    return std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), type) !=
           std::end(kNetworkFileSystems);
}

// Passes on the local sources and drops those on network shares. The result is what
// MakeCutsAndDivide returns, or 0 if there is nothing to add or no core to add it to.
int RlqUxMovieBasePanel::AddVideoSources(const LVideoSourceList& sources) {
    CUxStageCustom* stage = GetStageCustom();
    if (sources.GetCount() == 0 || stage == nullptr) {
        return 0;
    }
    LVideoSourceList local;
    bool refused = false;
    for (unsigned i = 0; i < sources.GetCount(); ++i) {
        const LVideoSource& source = sources.GetVideoSource(i);
        if (IsNetworkFile(source.GetSourceFile())) {
            refused = true;
        } else {
            local.AddVideoSource(source);
        }
    }
    // One message covers all refused sources, and it is shown even when none are left. The local
    // ones are still added after it.
    if (refused) {
        ShowBox(LoadText(45095), MB_OK | MB_ICONWARNING);
    }
    ILDiscFlowKeeper* facade = stage->GetDiscFlowKeeper();
    if (local.GetCount() == 0 || facade == nullptr) {
        return 0;
    }
    CWaitCursor wait;
    return facade->GetClipKeeper().MakeCutsAndDivide(local);
}

void RlqUxMovieBasePanel::ImportMovieFiles(const LFileList& files, const LFileList& companions,
                                           const LStringArray& names) {
    // The two file lists must have the same, non-zero length; otherwise nothing is imported. The
    // length of names is not checked here.
    if (files.GetCount() == 0 || companions.GetCount() == 0 || files.GetCount() != companions.GetCount()) {
        return;
    }
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (ILContentsImporter* importer = facade ? facade->GetContentsImporter() : nullptr) {
        CWaitCursor wait;
        importer->ImportMovieFiles(files, companions, names);
    }
}

// Runs the import under a modal progress dialog and returns when that dialog closes. An empty list
// returns before any dialog appears.
void RlqUxMovieBasePanel::ImportVideoCapsules(const LVideoCapsuleIdList& ids) {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    CUxStage* stage = GetUxStage();
    if (ids.GetCount() == 0 || facade == nullptr || stage == nullptr) {
        return;
    }
    // The callback takes a pointer to a list that it may change, so it gets a copy. The copy is
    // declared before the callback and the dialog and is therefore destroyed after them.
    LVideoCapsuleIdList copy(ids);
    IDlgProgressCallbackForHarbora callback(facade, &copy);
    DlgProgress dialog(true, stage->GetItemsWnd(0));
    RunUnderProgress(dialog, callback);
}

// Turns dropped paths into video sources and hands them to AddVideoSources, which also filters out
// network files. Paths that are not droppable movies are skipped without a message.
void RlqUxMovieBasePanel::ImportDroppedFiles(const std::vector<CString>& paths) {
    LVideoSourceList sources;
    for (const CString& path : paths) {
        if (!RlqUxMovieEditChapterListView::IsDroppableMovie(path)) {
            continue;
        }
        try {
            sources.AddVideoSource(LVideoSource(LFile(path.GetString(), 0), false));
        } catch (const FileErrorException&) {
            // A path no file can be made of is left out; the others are added.
        }
    }
    if (sources.GetCount() == 0) {
        return;
    }
    // A drop can start in another program, which then still has the foreground. This comes before
    // AddVideoSources because that call may open a message box.
    if (CWnd* main = AfxGetMainWnd()) {
        main->SetForegroundWindow();
    }
    AddVideoSources(sources);
}

void RlqUxMovieBasePanel::ImportDroppedCapsules(const std::vector<uint32_t>& ids) {
    LVideoCapsuleIdList list;
    for (const uint32_t id : ids) {
        list.AddVideoCapsuleId(id);
    }
    if (CWnd* main = AfxGetMainWnd()) {
        main->SetForegroundWindow();
    }
    ImportVideoCapsules(list);
}

// Works like ImportVideoCapsules, including the local copy that has to outlive the dialog, but
// sets its own title and message before the run.
void RlqUxMovieBasePanel::DownloadNetworkContents(const LContentsDownloadContextList& contexts) {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    CUxStage* stage = GetUxStage();
    if (contexts.GetCount() == 0 || facade == nullptr || stage == nullptr) {
        return;
    }
    LContentsDownloadContextList copy(contexts);
    IDlgProgressCallbackForOrbelForPlus callback(facade, &copy);
    DlgProgressPlus dialog(true, stage->GetItemsWnd(0));
    dialog.SetTitle(LoadText(53000));
    dialog.SetMessage(LoadText(53016));
    RunUnderProgress(dialog, callback);
}

// bitRateMbps is written whatever the answer is, so the value the caller passed in does not
// survive a cancelled dialog.
INT_PTR RlqUxMovieBasePanel::RunTranscodeDialog(const LErrorFileList& files, bool bitRateChoice,
                                                int& bitRateMbps) {
    DlgFileTranscode dialog(files, GetDiscFlowKeeper(), bitRateChoice, nullptr);
    const INT_PTR answer = dialog.DoModal();
    bitRateMbps = dialog.bitRateMbps;
    return answer;
}

// Goes through errorFiles after an import: some error codes get a message at once, while files
// with code 14 are collected and offered for transcoding together. For any other reason the method
// returns early and leaves errorFiles as it is.
void RlqUxMovieBasePanel::TranscodeFailedImports(WPARAM reason) {
    if (reason != 420001) {
        return;
    }
    LErrorFileList toTranscode;
    bool allDvrMs = true;
    for (unsigned i = 0; i < errorFiles.GetCount(); ++i) {
        const LFile* file = nullptr;
        try {
            file = &errorFiles.GetFile(i);
        } catch (const std::exception&) {
            continue; // an entry with no file to read back
        }
        if (file == nullptr || file->IsNullFile()) {
            continue;
        }
        switch (errorFiles.GetErrorCode(i)) {
        case 6: {
            // A file with no movie in it. (45035 is the camcorder's message: a person who picked a
            // file is told what is wrong with the file.)
            CString text;
            text.Format(LoadText(kNotAMovieText).GetString(), file->GetFileName().Text().c_str());
            ShowBox(text, MB_OK);
            break;
        }
        case 7:
            ShowBox(LoadText(45009), MB_OK);
            break;
        case 9: {
            CString text;
            // The message text is chosen by the current video system, as it is in
            // ReportFailedFiles.
            text.Format(LoadText(LVideoSystemSetting::IsVideoSystemNtsc() ? 45007 : 45008).GetString(),
                        file->GetFileName().Text().c_str());
            ShowBox(text, MB_OK);
            break;
        }
        case 14:
            // Collected instead of reported, so the user answers one dialog for all these files. A
            // single file with another extension clears allDvrMs, and that makes the dialog offer
            // the bit rate choice.
            toTranscode.AddErrorFile(*file, 14, errorFiles.GetDisplayName(i));
            if (file->GetExtensionName().Text() != u"dvr-ms") {
                allDvrMs = false;
            }
            break;
        // Other codes are passed over without a message, and the Clear at the end removes them
        // too.
        default:
            break;
        }
    }
    if (toTranscode.GetCount() > 0) {
        int bitRateMbps = 8;
        if (RunTranscodeDialog(toTranscode, !allDvrMs, bitRateMbps) == IDOK) {
            LFileList files;
            for (unsigned i = 0; i < toTranscode.GetCount(); ++i) {
                files.AddFile(toTranscode.GetFile(i));
            }
            ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
            CUxStage* stage = GetUxStage();
            if (facade != nullptr && stage != nullptr) {
                // The dialog's value is in megabits and the callback takes bits: 8 becomes
                // 8000000.
                IDlgProgressCallbackTranscode callback(facade->GetContentsImporter(), files,
                                                       bitRateMbps * 1000000);
                DlgProgress dialog(true, stage->GetItemsWnd(0));
                RunUnderProgress(dialog, callback);
            }
        }
    }
    // Comes after the modal runs, and also when the user declined to transcode, so the same
    // entries are not handled again next time.
    errorFiles.Clear();
}

// Shows one message for each entry, whatever its error code, and returns how many were shown. The
// list is not cleared here.
int RlqUxMovieBasePanel::ReportFailedFiles() {
    int reported = 0;
    for (unsigned i = 0; i < errorFiles.GetCount(); ++i) {
        const std::u16string path = errorFiles.GetFilePath(i).Text();
        // Either separator ends the folder part, so "C:\clips\a.mpg" gives "a.mpg". A path without
        // one is shown whole.
        const size_t cut = path.find_last_of(u"/\\");
        CString name(cut == std::u16string::npos ? path.c_str() : path.c_str() + cut + 1);
        CString text;
        text.Format(LoadText(LVideoSystemSetting::IsVideoSystemNtsc() ? 45007 : 45008).GetString(),
                    name.GetString());
        ShowBox(text, MB_OK);
        ++reported;
    }
    return reported;
}

// Unlike ReportFailedFiles, this puts the full path in the message and uses the same text for both
// video systems.
int RlqUxMovieBasePanel::ReportUnreadableFiles() {
    int reported = 0;
    for (unsigned i = 0; i < errorFiles.GetCount(); ++i) {
        CString text;
        text.Format(LoadText(45091).GetString(), errorFiles.GetFilePath(i).Text().c_str());
        ShowBox(text, MB_OK);
        ++reported;
    }
    return reported;
}

// Returns the commands that must not be chosen for this element. TrackClipMenu disables them in
// the menu, and ShowClipContextMenu checks the choice against the same set.
std::set<UINT> RlqUxMovieBasePanel::ClipMenuGreyed(CItemListViewElement* element) {
    std::set<UINT> greyed;
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (element == nullptr || facade == nullptr) {
        // Without an element there is no folder to move, rename or delete, so ID_NEW_FOLDER is the
        // one folder command not in the set.
        return {ID_FOLDER_UP, ID_FOLDER_DOWN, ID_RENAME_FOLDER, ID_DELETE_FOLDER};
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    int32_t folders = 0;
    try {
        // Called for its exception, not its result: with no folder selected it throws, and the
        // handler below greys both move commands.
        clips.GetSelectedMovieFolder();
        folders = clips.GetMovieFolderCount();
        const int index = element->GetElementIndex();
        // The first folder cannot move up and the last cannot move down. With 3 folders, index 0
        // greys up, index 2 greys down and index 1 neither; a single folder greys both.
        if (index <= 0) {
            greyed.insert(ID_FOLDER_UP);
        }
        if (index >= folders - 1) {
            greyed.insert(ID_FOLDER_DOWN);
        }
    } catch (const NoSuchElementException&) {
        greyed.insert(ID_FOLDER_UP);
        greyed.insert(ID_FOLDER_DOWN);
        // The exception may have come before the count was read, so it is read again for the limit
        // check below.
        folders = clips.GetMovieFolderCount();
    }
    if (folders >= clips.GetMaxMovieFolderCount()) {
        greyed.insert(ID_NEW_FOLDER);
    }
    return greyed;
}

UINT RlqUxMovieBasePanel::TrackClipMenu(const std::set<UINT>& greyed, CPoint cursor) {
    // The folder menu is the program's flat pop-up menu of menu 211, shown modally over the stage's
    // items window; without the menu nothing is chosen.
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    // The menu obtained here is given back through DestroyMenu below, also when there is no items
    // window and it was never shown.
    FlatPopupMenu* menu = registry->GetMenu(kFolderMenu, kFolderMenuCell);
    if (menu == nullptr) {
        return 0;
    }
    CUxStage* stage = GetUxStage();
    CWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    UINT chosen = 0;
    if (items != nullptr) {
        for (const UINT id : greyed) {
            menu->EnableItem(id, FALSE);
        }
        chosen = menu->TrackPopupMenu(cursor.x, cursor.y, items->m_hWnd, TRUE, FALSE, FALSE, FALSE);
    }
    registry->DestroyMenu(menu);
    return chosen;
}

// The element decides what is greyed, but the position comes from the mouse: GetCursorPos gives
// screen coordinates.
void RlqUxMovieBasePanel::ShowClipContextMenu(CItemListViewElement* element) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const std::set<UINT> greyed = ClipMenuGreyed(element);
    const UINT chosen = TrackClipMenu(greyed, CPoint(cursor.x, cursor.y));
    // 0 means nothing was chosen. A greyed command is dropped here as well, so the rule does not
    // depend on the menu alone.
    if (chosen == 0 || greyed.count(chosen) != 0) {
        return;
    }
    if (chosen == ID_NEW_FOLDER || chosen == ID_RENAME_FOLDER || chosen == ID_FOLDER_UP ||
        chosen == ID_FOLDER_DOWN || chosen == ID_DELETE_FOLDER) {
        if (CWnd* window = GetPanelWindow()) {
            // Posting lets this method return before the command is handled, by which time the
            // menu has already been destroyed. The chosen id travels in wParam, as for an ordinary
            // menu command.
            window->PostMessage(WM_COMMAND, chosen, 0);
        }
    }
}

// Empties the movie trash after the user agrees. It returns true if the trash was emptied, and
// false if the user declined or there is no disc flow keeper.
bool RlqUxMovieBasePanel::ConfirmAndRun32846() {
    if (ShowBox(LoadText(50200), MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        return false;
    }
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return false;
    }
    facade->GetClipKeeper().EmptyMovieTrash();
    return true;
}

// Enables the command when the trash holds at least one cut. A missing disc flow keeper or trash
// list counts as empty.
void RlqUxMovieBasePanel::OnUpdate32846(CCmdUI* ui) {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILStructCutList* trash = facade ? facade->GetClipKeeper().GetMovieTrash() : nullptr;
    ui->Enable(trash != nullptr && trash->GetCutCount() > 0 ? TRUE : FALSE);
}

} // namespace Velmora
