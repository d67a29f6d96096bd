// The capture page's imports through the content picker: the import button's round (files, Media
// Center recordings, the network recorder's files, the TV recorder's capsules and media-server
// downloads) and the copy of media-server movies (command 33018); both keep the project within its
// movie folders.
#include "ReelcraftPages/RlqUxMovieCapturePanel.h"

#include "ReelcraftPages/DlgProgressForQave.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"

#include "ReelcraftShell/ControlStateRegistry.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LDuration.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LBrumelSetting.h"
#include "Utility/LContentsDownloadContext.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LMP4Setting.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Ux/UxControls.h"
#include "os/DriveMap.h"
#include "os/Path.h"
#include "os/Text.h"
#include "pkr/PKRContents.h"
#include "pkr/PKRContentsSelection.h"
#include "pkr/PKRFilterEntries.h"
#include "pkr/PKRUIProperty.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <utility>

namespace Velmora {
namespace {

// Both pickers load and save their window rectangle under this one key, so moving one also moves
// where the other opens next.
constexpr const char16_t* kCapturePickerPlace = u"MovieCapture";
constexpr unsigned long kCaptureContentsType = 4;
constexpr unsigned long kCaptureDisabledSources = 0xa0000008;
constexpr int kServerPickerKind = 5; // the media-server picker's views; kind 1 is the movie picker's
// RefusedText quotes at most this many titles and gives the rest as a number, which bounds the
// height of the message box.
constexpr int kRefusalsNamed = 3;

// The picker's properties the imports read besides those of the copy dialogs.
constexpr int32_t PICKED_TITLE = QaveCopyRun::PROP_TITLE;
constexpr int32_t PICKED_MIME_TYPE = QaveCopyRun::PROP_MIME_TYPE;
constexpr int32_t PICKED_GROUP = QaveCopyRun::PROP_GROUP;
// The enum is unscoped with int32_t beneath it, so its names pass straight to Property() as ids,
// like the three constants above.
enum : int32_t {
    PICKED_OBJECT_ID = -1,
    PICKED_LOCATION = 500,
    PICKED_COMPANION = 516,
    PICKED_RECORDED = 301,
    // The two password ids are tried in this order, and the second is read only when the first
    // yields nothing.
    PICKED_PASSWORD = 205,
    PICKED_PASSWORD_OTHER = 3201,
    PICKED_FILM_ROLL = 284,
    PICKED_DURATION = 401,
};

CString CaptureImportText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

bool PathStartsWith(const std::u16string& text, const char16_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A secret read from the picker: its characters overwritten once it has been handed on.
void ClearSecret(std::u16string& secret) {
    // The fill has to come before clear(), because afterwards the range is empty and nothing would
    // be overwritten.
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

// The project's most movie folders, read once.
int32_t MostMovieFolders(ILClipKeeper& clips) {
    // The static is set by the first call and kept for the life of the process; the clips passed
    // to later calls are not asked again.
    static const int32_t maximum = clips.GetMaxMovieFolderCount();
    return maximum;
}

void LoadPickerPlace(PKRContentsSelectionDialog& picker) {
    RECT saved{};
    // The picker is moved only when a rectangle was stored; otherwise it keeps its own default
    // place, not the zeroed one.
    if (ControlStateRegistry(0).LoadRect(kCapturePickerPlace, saved)) {
        picker.SetWindowPos(saved);
    }
}

void SavePickerPlace(PKRContentsSelectionDialog& picker) {
    RECT last{};
    // A return of 0 means the rectangle was filled in. One without width or height is not stored,
    // so a left and right both at 100 leave the earlier saved place alone.
    if (picker.GetLastWindowPos(&last) == 0 && last.right > last.left && last.bottom > last.top) {
        ControlStateRegistry(0).SaveRect(kCapturePickerPlace, last);
    }
}

} // namespace

// Gives how many more movie folders an import may fill: the maximum less those present, plus one
// when the selected folder holds no cuts and can itself be filled. With a maximum of 10 and 10
// folders, an empty selected folder still gives 1. Without a facade the answer is 0, so nothing
// that needs a folder is accepted.
int32_t RlqUxMovieCapturePanel::FreeMovieFolders() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return 0;
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    int32_t free = MostMovieFolders(clips) - clips.GetMovieFolderCount();
    if (ILStructCutList* folder = SelectedFolder(clips); folder != nullptr && folder->GetCutCount() == 0) {
        ++free;
    }
    return free;
}

// Builds the message from the limit and the titles turned away. With five titles, three are quoted
// on lines of their own and the closing line is formatted with the remaining 2; with three or
// fewer there is no closing line.
CString RlqUxMovieCapturePanel::RefusedText(int32_t maximum, const std::vector<CString>& titles) {
    CString text;
    text.Format(CaptureImportText(46000).GetString(), static_cast<int>(maximum));
    text += u"\n";
    const size_t shown = std::min<size_t>(titles.size(), kRefusalsNamed);
    for (size_t i = 0; i < shown; ++i) {
        text += u"\n\"";
        // Titles are appended, never passed through Format(), so a percent sign in a title stays
        // plain text.
        text += titles[i];
        text += u"\"";
    }
    if (titles.size() > shown) {
        CString more;
        more.Format(CaptureImportText(46001).GetString(), static_cast<int>(titles.size() - shown));
        text += u"\n";
        text += more;
    }
    return text;
}

void RlqUxMovieCapturePanel::ShowRefused(const std::vector<CString>& titles) {
    ILDiscFlowKeeper* facade = Facade();
    // An empty list shows no box, which lets callers call this unconditionally after their loop.
    if (titles.empty() || facade == nullptr) {
        return;
    }
    ShowBox(RefusedText(MostMovieFolders(facade->GetClipKeeper()), titles), MB_OK | MB_ICONWARNING);
}

bool RlqUxMovieCapturePanel::RunPickerWindow(PKRContentsSelectionDialog& picker) {
    // The picker's window, modal over the page's items; only OK hands its choice on.
    CUxStage* stage = GetUxStage();
    return picker.DoModal(stage ? stage->GetItemsWnd(0) : nullptr) == IDOK;
}

std::unique_ptr<QaveCopyItems> RlqUxMovieCapturePanel::PickedItems(PKRContentsSelectionComponent& picker) {
    return std::make_unique<ChosenPickerContents>(picker.GetSelectedContents());
}

// The dialog's result is handed back, but OnImportFromMediaServer does not use it; it learns of
// failures from the collected list instead.
INT_PTR RlqUxMovieCapturePanel::RunServerCopy(DlgProgressForQavePlusAllProgress& dialog) {
    return dialog.DoModal();
}

std::list<const char16_t*> RlqUxMovieCapturePanel::MovieFileExtensions() {
    // What phones, cameras, camcorders, discs and the web write; the media engine reads them all.
    return {u"mp4", u"m4v", u"mov", u"mkv", u"webm", u"avi", u"mpg", u"mpeg", u"vob", u"ts",     u"m2ts",
            u"mts", u"m2t", u"3gp", u"3g2", u"dv",   u"flv", u"wmv", u"asf",  u"ogv", u"dvr-ms", u"mmv"};
}

// Sets up the picker, runs it and returns true only on OK. Place, tree path and view are stored on
// OK alone, so cancelling leaves the remembered state as it was.
bool RlqUxMovieCapturePanel::RunMoviePicker(PKRContentsSelectionDialog& picker) {
    if (!LBrumelSetting::IsInstalled()) {
        picker.DisableDataBase(kCaptureDisabledSources);
    }
    // This check governs only the MIME type added below. The extension filter lists mp4 whether or
    // not the library is installed.
    const bool mp4 = LMP4Setting::IsInstalledMP4SharedLibrary();
    const std::list<const char16_t*> movieExtensions = MovieFileExtensions();
    const CString movies = CaptureImportText(1314);
    const CString all = CaptureImportText(1317);
    picker.SetFilterByExtension({PKRExtension(movies.GetString(), movieExtensions, 1),
                                 PKRExtension(all.GetString(), std::list<const char16_t*>{u"*"}, 0)});
    picker.SetWindowTextW(CaptureImportText(1310).GetString());
    picker.SetSubWindowText(CaptureImportText(57344).GetString());
    std::list<PKRMimeType> types = {PKRMimeType(u"video/mpeg", u"mpg"), PKRMimeType(u"video/x-mp2t", u"mpg")};
    if (mp4) {
        types.emplace_back(u"video/mp4", u"mp4");
    }
    picker.SetMIMETypeFilterForOrbel(types);
    picker.SetPasswordPolicy(PKRPasswordHideProtected);
    LoadPickerPlace(picker);
    QavePropRegistryUtils registry;
    PKRUIProperty view;
    // The same view object carries the stored settings in and, after OK, the picker's current ones
    // out; the picker keeps its defaults when nothing was stored.
    if (registry.LoadUIProperty(QavePropRegistryUtils::Movie, view)) {
        picker.SetUIProperty(view);
    }
    if (registry.ShouldShowPimDialog()) {
        picker.SetShowWyraMediaPIMWindow(1);
    }
    CString last;
    if (registry.LoadLastPath(QavePropRegistryUtils::Movie, last)) {
        picker.SetUITreePath(last.Str());
    }
    const bool ok = RunPickerWindow(picker);
    if (ok) {
        std::u16string path;
        if (picker.GetLastSelectedUITreePath(path) == 0) {
            registry.SaveLastPath(QavePropRegistryUtils::Movie, CString(path.c_str()));
        }
        SavePickerPlace(picker);
        if (picker.GetUIProperty(view) == 0) {
            registry.SaveUIProperty(QavePropRegistryUtils::Movie, view);
        }
    }
    // This stands outside the OK branch, so the choice not to see the window again is kept even
    // when the picker is cancelled. It is only ever switched off here.
    if (!picker.IsShowWyraMediaPIMDialogNext()) {
        registry.SetShowPimDialog(false);
    }
    return ok;
}

// The media-server counterpart of RunMoviePicker: it shares the saved window place but keeps its
// view under its own kind, so the two pickers do not overwrite each other's view settings.
bool RlqUxMovieCapturePanel::RunMediaServerPicker(PKRVOBSelectionDialog& picker) {
    picker.SetWindowTextW(CaptureImportText(1318).GetString());
    picker.SetSubWindowText(CaptureImportText(57344).GetString());
    picker.SetMIMETypeFilterForOrbel(
        {PKRMimeType(u"video/mpeg", u"mpg"), PKRMimeType(u"video/x-mp2t", u"mpg")});
    picker.SetPasswordPolicy(PKRPasswordHideProtected);
    LoadPickerPlace(picker);
    QavePropRegistryUtils registry;
    PKRUIProperty view;
    if (registry.LoadUIProperty(kServerPickerKind, view)) {
        picker.SetUIProperty(view);
    }
    const bool ok = RunPickerWindow(picker);
    if (ok) {
        std::u16string path;
        if (picker.GetLastSelectedUITreePath(path) == 0) {
            registry.SaveLastPath(kServerPickerKind, CString(path.c_str()));
        }
        SavePickerPlace(picker);
        if (picker.GetUIProperty(view) == 0) {
            registry.SaveUIProperty(kServerPickerKind, view);
        }
    }
    return ok;
}

// Runs the picker, sorts each chosen item into one of four kinds (download, capsule, file on disk,
// recorder file with companion), and starts the imports only after the picker is gone. The loop
// only collects; the four calls at the end do the importing.
void RlqUxMovieCapturePanel::ImportPickedMedia() {
    if (CWinApp* app = AfxGetApp()) {
        app->RestoreWaitCursor();
        app->EndWaitCursor();
    }
    if (CItem* button = Find(u"MovieCapture_ImportFromFileButton", u"CUxItemButton")) {
        button->SetEnable(TRUE);
    }
    errorFiles.Clear();
    // These lists live outside the picker's block because they are filled while it exists and used
    // after it has been destroyed.
    LVideoSourceList sources;
    LVideoCapsuleIdList capsules;
    LContentsDownloadContextList downloads;
    LFileList files;
    LFileList companions;
    LStringArray names;
    std::vector<CString> refused;
    {
        PKRContentsSelectionDialog picker(kCaptureContentsType);
        if (RunMoviePicker(picker)) {
            const std::unique_ptr<QaveCopyItems> items = PickedItems(picker);
            // Asked once and then counted down by hand. The imports run after the loop, so asking
            // again inside it would not count the items already accepted.
            int32_t free = FreeMovieFolders();
            // A download or a capsule takes a movie folder: false when it has no readable title, or,
            // named among the refused, when no folder is free.
            const auto takeFolder = [&](size_t i, std::u16string& title) {
                if (!items->Property(i, PICKED_TITLE, title)) {
                    return false;
                }
                if (free <= 0) {
                    refused.emplace_back(title.c_str());
                    return false;
                }
                --free;
                return true;
            };
            for (size_t i = 0; i < items->Count(); ++i) {
                std::u16string path;
                if (!items->TreePath(i, path)) {
                    continue;
                }
                std::u16string title;
                // This test comes before the path prefixes, so an item that needs downloading is a
                // download whatever its path starts with.
                if (items->NeedsDownload(i)) {
                    if (!takeFolder(i, title)) {
                        continue;
                    }
                    std::u16string location;
                    uint64_t size = 0;
                    if (!items->Property(i, PICKED_LOCATION, location) || !items->Size(i, size)) {
                        continue;
                    }
                    LContentsDownloadContext context(location.c_str(), title.c_str());
                    std::u16string id;
                    std::u16string password;
                    // The object id and password are set as a pair: if either cannot be read, the
                    // context gets neither.
                    if (items->Property(i, PICKED_OBJECT_ID, id) &&
                        (items->Property(i, PICKED_PASSWORD, password) ||
                         items->Property(i, PICKED_PASSWORD_OTHER, password))) {
                        context.SetObjectID(id.c_str());
                        context.SetPassword(password.c_str());
                    }
                    ClearSecret(password);
                    std::u16string text;
                    if (items->Property(i, PICKED_FILM_ROLL, text)) {
                        context.SetFilmRoll(text.c_str());
                    }
                    if (items->Property(i, PICKED_RECORDED, text)) {
                        try {
                            const LDateTime recorded{LString(text.c_str())};
                            if (recorded.IsValid()) {
                                context.SetRecordingDate(recorded);
                            }
                        } catch (const std::exception&) {
                            // A date that does not read leaves it unset.
                        }
                    }
                    // The variable still holds the recording date or film roll from above.
                    // Clearing it keeps a failed read of the MIME type, whose result is ignored,
                    // from searching that old text.
                    text.clear();
                    items->Property(i, PICKED_MIME_TYPE, text);
                    context.SetAnalysisNeeded(text.find(u"video/x-mp2t") != std::u16string::npos);
                    if (items->Property(i, PICKED_DURATION, text)) {
                        LDuration duration;
                        duration.Parse(text.c_str());
                        context.SetDuration(duration);
                    }
                    context.SetApproximateSize(size);
                    downloads.AddDownloadContext(context);
                } else if (PathStartsWith(path, u"hb://")) {
                    if (!takeFolder(i, title)) {
                        continue;
                    }
                    std::u16string id;
                    if (items->Property(i, PICKED_OBJECT_ID, id)) {
                        const std::string digits = Os::Utf16ToUtf8(id);
                        uint32_t value = 0;
                        const auto [end, error] =
                            std::from_chars(digits.data(), digits.data() + digits.size(), value);
                        // The whole text must be a number that fits 32 bits. "1234" is accepted;
                        // "12a" stops early, "4294967296" is out of range and an empty text has no
                        // digits, so none of these adds a capsule.
                        if (error == std::errc() && end == digits.data() + digits.size()) {
                            capsules.AddVideoCapsuleId(value);
                        }
                    }
                } else if (!PathStartsWith(path, u"nvrc://")) {
                    std::u16string location;
                    if (!items->Property(i, PICKED_LOCATION, location)) {
                        continue;
                    }
                    // A file that is gone, empty or cannot be read is said so by its path, not imported.
                    // The picker names a drive's file in the drive's form ("C:\\Movies\\a.avi").
                    std::u16string onDisk;
                    if (!Os::ResolveDrivePath(location, onDisk)) {
                        onDisk = location;
                    }
                    std::ifstream readable(Os::ToNativePath(onDisk), std::ios::binary);
                    // Opening succeeds on an empty file, so peek() is needed as well: it meets the
                    // end at once when there is no first byte.
                    if (!readable.good() || readable.peek() == std::ifstream::traits_type::eof()) {
                        errorFiles.AddErrorFile(LString(onDisk.c_str()), 1);
                        continue;
                    }
                    try {
                        // The movie is read where it lies on disk, and messages name it so (the user's
                        // path, never a drive letter).
                        LVideoSource source(LFile(LString(onDisk.c_str()), 0), false);
                        // Only Media Center recordings take the picker's title as their name, and
                        // a title that cannot be read does not stop the import.
                        if (PathStartsWith(path, u"mcertv://") && items->Property(i, PICKED_TITLE, title)) {
                            source.SetName(LString(title.c_str()));
                        }
                        sources.AddVideoSource(source);
                    } catch (const FileErrorException&) {
                        // A file that cannot be opened is skipped, and said so by its path.
                        errorFiles.AddErrorFile(LString(onDisk.c_str()), 1);
                    }
                } else {
                    std::u16string companion;
                    std::u16string location;
                    // All three values are required and must not be empty, since each one fills
                    // its own list below.
                    if (!items->Property(i, PICKED_COMPANION, companion) || companion.empty() ||
                        !items->Property(i, PICKED_LOCATION, location) || location.empty() ||
                        !items->Property(i, PICKED_TITLE, title) || title.empty()) {
                        continue;
                    }
                    try {
                        // Both files are constructed before anything is added. If either throws,
                        // none of the three lists has grown, so the same index in files,
                        // companions and names still means the same item.
                        LFile file(LString(location.c_str()), 0);
                        LFile other(LString(companion.c_str()), 0);
                        files.AddFile(file);
                        companions.AddFile(other);
                        names.AddString(title.c_str());
                    } catch (const FileErrorException&) {
                        // The item is skipped.
                    }
                }
            }
            // Refusals are shown once for the whole selection, after the loop, and not item by
            // item.
            ShowRefused(refused);
            ReportUnreadableFiles();
            errorFiles.Clear();
        }
    }
    // Runs after a cancelled picker too, so the choosing state is ended either way. The lists are
    // then empty when handed to the calls below.
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->EndChoosingMedia();
        facade->StartEditingMovie();
    }
    AddVideoSources(sources);
    DownloadNetworkContents(downloads);
    ImportVideoCapsules(capsules);
    ImportMovieFiles(files, companions, names);
}

// Lets the user pick media-server movies, keeps those that fit the free movie folders and copies
// them behind a progress dialog. Unlike ImportPickedMedia, it copies while the picker still
// exists, and ends the choosing state afterwards.
void RlqUxMovieCapturePanel::OnImportFromMediaServer() {
    if (CWinApp* app = AfxGetApp()) {
        app->RestoreWaitCursor();
        app->EndWaitCursor();
    }
    ILDiscFlowKeeper* facade = Facade();
    // The facade is needed throughout, so without one the picker is not even shown.
    if (facade == nullptr) {
        return;
    }
    {
        PKRVOBSelectionDialog picker(kCaptureContentsType);
        if (RunMediaServerPicker(picker)) {
            const std::unique_ptr<QaveCopyItems> items = PickedItems(picker);
            int32_t free = FreeMovieFolders();
            std::vector<size_t> taken;
            std::vector<CString> refused;
            CString lastGroup;
            for (size_t i = 0; i < items->Count(); ++i) {
                std::u16string path;
                std::u16string title;
                std::u16string group;
                if (!items->TreePath(i, path) || !items->Property(i, PICKED_TITLE, title) ||
                    !items->Property(i, PICKED_GROUP, group)) {
                    continue;
                }
                // Items of one group share a folder, ignoring case. With one folder free, groups
                // A, a, B give two items taken and B refused. The check on taken matters for a
                // first item with an empty group name: it would equal the initial lastGroup and
                // get in without using up a folder.
                const bool sameGroup = !taken.empty() && lastGroup.CompareNoCase(group.c_str()) == 0;
                if (sameGroup) {
                    taken.push_back(i);
                } else if (free > 0) {
                    --free;
                    lastGroup = group.c_str();
                    taken.push_back(i);
                } else {
                    // lastGroup is left alone here, so a later item of the last accepted group
                    // still gets in after a refusal. Each refused item adds its own title, even
                    // when several share a group.
                    refused.emplace_back(title.c_str());
                }
            }
            ShowRefused(refused);
            if (!taken.empty()) {
                reportFailures = 0;
                // The subset picks from items by index, and the dialog works on the subset;
                // declared in this order, both outlast the dialog.
                QaveCopySubset copied(*items, taken);
                DlgProgressForQavePlusAllProgress dialog(copied, false, nullptr, true,
                                                         &facade->GetClipKeeper());
                dialog.SetTitle(CaptureImportText(53000));
                dialog.SetMessage(CaptureImportText(53016));
                {
                    // The list is emptied before the flag is raised, so what is read after the
                    // copy does not include failures left from an earlier run.
                    std::lock_guard<std::mutex> hold(m_collectLock);
                    m_collectedFailedFiles = LErrorFileList();
                }
                m_collectFailedFiles = true;
                RunServerCopy(dialog);
                m_collectFailedFiles = false;
                bool collected = false;
                {
                    std::lock_guard<std::mutex> hold(m_collectLock);
                    // errorFiles is replaced only when this copy collected a failure; otherwise it
                    // keeps its content and no message is posted.
                    if (m_collectedFailedFiles.GetCount() > 0) {
                        errorFiles = m_collectedFailedFiles;
                        collected = true;
                    }
                }
                // The message is posted after the lock is released and errorFiles is filled.
                // PostMessage returns without waiting for the handler, so this method goes on to
                // end the choosing state first.
                if (collected) {
                    if (CWnd* window = GetPanelWindow()) {
                        window->PostMessage(WM_IMPORT_FAILED, 420001, 0);
                    }
                }
                reportFailures = 1;
            }
        }
    }
    // Reached after OK and after cancel alike, once the picker and the copy dialog have been
    // destroyed.
    facade->EndChoosingMedia();
    facade->StartEditingMovie();
}

} // namespace Velmora
