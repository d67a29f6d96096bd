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
#include "os/Text.h"
#include "pkr/PKRContents.h"
#include "pkr/PKRContentsSelection.h"
#include "pkr/PKRFilterEntries.h"
#include "pkr/PKRUIProperty.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <utility>

namespace Velmora {
namespace {

constexpr const char16_t* kPickerPlace = u"MovieCapture";
constexpr unsigned long kMovieContents = 4;
constexpr unsigned long kDatabaseSources = 0xa0000008;
constexpr int kServerKind = 5; // the media-server picker's views; kind 1 is the movie picker's
constexpr int kShownRefusals = 3;

enum : int32_t {
    PROP_TITLE = -3,
    PROP_OBJECT_ID = -1,
    PROP_LOCATION = 500,
    PROP_COMPANION = 516,
    PROP_RECORDED = 301,
    PROP_PASSWORD = 205,
    PROP_PASSWORD_OTHER = 3201,
    PROP_FILM_ROLL = 284,
    PROP_DURATION = 401,
    PROP_MIME_TYPE = 297,
    PROP_GROUP = 131,
};

CString ImportText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A secret read from the picker: its characters overwritten once it has been handed on.
void Clear(std::u16string& secret) {
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

// The project's most movie folders, read once.
int32_t MaxMovieFolders(ILClipKeeper& clips) {
    static const int32_t maximum = clips.GetMaxMovieFolderCount();
    return maximum;
}

void LoadWindowPlace(PKRContentsSelectionDialog& picker) {
    RECT saved{};
    if (ControlStateRegistry(0).LoadRect(kPickerPlace, saved)) {
        picker.SetWindowPos(saved);
    }
}

void SaveWindowPlace(PKRContentsSelectionDialog& picker) {
    RECT last{};
    if (picker.GetLastWindowPos(&last) == 0 && last.right > last.left && last.bottom > last.top) {
        ControlStateRegistry(0).SaveRect(kPickerPlace, last);
    }
}

} // namespace

int32_t RlqUxMovieCapturePanel::FreeMovieFolders() {
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return 0;
    }
    ILClipKeeper& clips = facade->GetClipKeeper();
    int32_t free = MaxMovieFolders(clips) - clips.GetMovieFolderCount();
    if (ILStructCutList* folder = SelectedFolder(clips); folder != nullptr && folder->GetCutCount() == 0) {
        ++free;
    }
    return free;
}

CString RlqUxMovieCapturePanel::RefusedText(int32_t maximum, const std::vector<CString>& titles) {
    CString text;
    text.Format(ImportText(46000).GetString(), static_cast<int>(maximum));
    text += u"\n";
    const size_t shown = std::min<size_t>(titles.size(), kShownRefusals);
    for (size_t i = 0; i < shown; ++i) {
        text += u"\n\"";
        text += titles[i];
        text += u"\"";
    }
    if (titles.size() > shown) {
        CString more;
        more.Format(ImportText(46001).GetString(), static_cast<int>(titles.size() - shown));
        text += u"\n";
        text += more;
    }
    return text;
}

void RlqUxMovieCapturePanel::ShowRefused(const std::vector<CString>& titles) {
    ILDiscFlowKeeper* facade = Facade();
    if (titles.empty() || facade == nullptr) {
        return;
    }
    ShowBox(RefusedText(MaxMovieFolders(facade->GetClipKeeper()), titles), MB_OK | MB_ICONWARNING);
}

bool RlqUxMovieCapturePanel::RunPickerWindow(PKRContentsSelectionDialog&) {
    // The picker's selection window is not part of this build: nothing is picked.
    return false;
}

namespace {

// A copy of the picker's chosen items, which the page reads and copies.
class ChosenContents : public PickedContentsItems {
public:
    explicit ChosenContents(std::vector<PKRContents> chosen)
        : PickedContentsItems(&m_chosen), m_chosen(std::move(chosen)) {}

private:
    std::vector<PKRContents> m_chosen;
};

} // namespace

std::unique_ptr<QaveCopyItems> RlqUxMovieCapturePanel::PickedItems(PKRContentsSelectionComponent& picker) {
    return std::make_unique<ChosenContents>(picker.GetSelectedContents());
}

INT_PTR RlqUxMovieCapturePanel::RunServerCopy(DlgProgressForQavePlusAllProgress& dialog) {
    return dialog.DoModal();
}

bool RlqUxMovieCapturePanel::RunMoviePicker(PKRContentsSelectionDialog& picker) {
    if (!LBrumelSetting::IsInstalled()) {
        picker.DisableDataBase(kDatabaseSources);
    }
    const bool mp4 = LMP4Setting::IsInstalledMP4SharedLibrary();
    std::list<const char16_t*> movieExtensions = {u"mpg", u"mpeg", u"avi", u"dvr-ms", u"m2t", u"wmv", u"mmv"};
    if (mp4) {
        movieExtensions.push_back(u"mp4");
    }
    const CString movies = ImportText(1314);
    const CString all = ImportText(1317);
    picker.SetFilterByExtension({PKRExtension(movies.GetString(), movieExtensions, 1),
                                 PKRExtension(all.GetString(), std::list<const char16_t*>{u"*"}, 0)});
    picker.SetWindowTextW(ImportText(1310).GetString());
    picker.SetSubWindowText(ImportText(57344).GetString());
    std::list<PKRMimeType> types = {PKRMimeType(u"video/mpeg", u"mpg"), PKRMimeType(u"video/x-mp2t", u"mpg")};
    if (mp4) {
        types.emplace_back(u"video/mp4", u"mp4");
    }
    picker.SetMIMETypeFilterForOrbel(types);
    picker.SetPasswordPolicy(PKRPasswordHideProtected);
    LoadWindowPlace(picker);
    QavePropRegistryUtils registry;
    PKRUIProperty view;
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
        SaveWindowPlace(picker);
        if (picker.GetUIProperty(view) == 0) {
            registry.SaveUIProperty(QavePropRegistryUtils::Movie, view);
        }
    }
    if (!picker.IsShowWyraMediaPIMDialogNext()) {
        registry.SetShowPimDialog(false);
    }
    return ok;
}

bool RlqUxMovieCapturePanel::RunMediaServerPicker(PKRVOBSelectionDialog& picker) {
    picker.SetWindowTextW(ImportText(1318).GetString());
    picker.SetSubWindowText(ImportText(57344).GetString());
    picker.SetMIMETypeFilterForOrbel({PKRMimeType(u"video/mpeg", u"mpg"), PKRMimeType(u"video/x-mp2t", u"mpg")});
    picker.SetPasswordPolicy(PKRPasswordHideProtected);
    LoadWindowPlace(picker);
    QavePropRegistryUtils registry;
    PKRUIProperty view;
    if (registry.LoadUIProperty(kServerKind, view)) {
        picker.SetUIProperty(view);
    }
    const bool ok = RunPickerWindow(picker);
    if (ok) {
        std::u16string path;
        if (picker.GetLastSelectedUITreePath(path) == 0) {
            registry.SaveLastPath(kServerKind, CString(path.c_str()));
        }
        SaveWindowPlace(picker);
        if (picker.GetUIProperty(view) == 0) {
            registry.SaveUIProperty(kServerKind, view);
        }
    }
    return ok;
}

void RlqUxMovieCapturePanel::ImportPickedMedia() {
    if (CWinApp* app = AfxGetApp()) {
        app->RestoreWaitCursor();
        app->EndWaitCursor();
    }
    if (CItem* button = Find(u"MovieCapture_ImportFromFileButton", u"CUxItemButton")) {
        button->SetEnable(TRUE);
    }
    LVideoSourceList sources;
    LVideoCapsuleIdList capsules;
    LContentsDownloadContextList downloads;
    LFileList files;
    LFileList companions;
    LStringArray names;
    std::vector<CString> refused;
    {
        PKRContentsSelectionDialog picker(kMovieContents);
        if (RunMoviePicker(picker)) {
            const std::unique_ptr<QaveCopyItems> items = PickedItems(picker);
            int32_t free = FreeMovieFolders();
            for (size_t i = 0; i < items->Count(); ++i) {
                std::u16string path;
                if (!items->TreePath(i, path)) {
                    continue;
                }
                std::u16string title;
                if (items->NeedsDownload(i)) {
                    if (!items->Property(i, PROP_TITLE, title)) {
                        continue;
                    }
                    if (free <= 0) {
                        refused.emplace_back(title.c_str());
                        continue;
                    }
                    --free;
                    std::u16string location;
                    uint64_t size = 0;
                    if (!items->Property(i, PROP_LOCATION, location) || !items->Size(i, size)) {
                        continue;
                    }
                    LContentsDownloadContext context(location.c_str(), title.c_str());
                    std::u16string id;
                    std::u16string password;
                    if (items->Property(i, PROP_OBJECT_ID, id) &&
                        (items->Property(i, PROP_PASSWORD, password) ||
                         items->Property(i, PROP_PASSWORD_OTHER, password))) {
                        context.SetObjectID(id.c_str());
                        context.SetPassword(password.c_str());
                    }
                    Clear(password);
                    std::u16string text;
                    if (items->Property(i, PROP_FILM_ROLL, text)) {
                        context.SetFilmRoll(text.c_str());
                    }
                    if (items->Property(i, PROP_RECORDED, text)) {
                        try {
                            const LDateTime recorded{LString(text.c_str())};
                            if (recorded.IsValid()) {
                                context.SetRecordingDate(recorded);
                            }
                        } catch (const std::exception&) {
                            // A date that does not read leaves it unset.
                        }
                    }
                    text.clear();
                    items->Property(i, PROP_MIME_TYPE, text);
                    context.SetAnalysisNeeded(text.find(u"video/x-mp2t") != std::u16string::npos);
                    if (items->Property(i, PROP_DURATION, text)) {
                        LDuration duration;
                        duration.Parse(text.c_str());
                        context.SetDuration(duration);
                    }
                    context.SetApproximateSize(size);
                    downloads.AddDownloadContext(context);
                } else if (StartsWith(path, u"hb://")) {
                    if (!items->Property(i, PROP_TITLE, title)) {
                        continue;
                    }
                    if (free <= 0) {
                        refused.emplace_back(title.c_str());
                        continue;
                    }
                    --free;
                    std::u16string id;
                    if (items->Property(i, PROP_OBJECT_ID, id)) {
                        const std::string digits = Os::Utf16ToUtf8(id);
                        uint32_t value = 0;
                        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
                        if (error == std::errc() && end == digits.data() + digits.size()) {
                            capsules.AddVideoCapsuleId(value);
                        }
                    }
                } else if (!StartsWith(path, u"nvrc://")) {
                    std::u16string location;
                    if (!items->Property(i, PROP_LOCATION, location)) {
                        continue;
                    }
                    try {
                        LVideoSource source(LFile(LString(location.c_str()), 0), false);
                        if (StartsWith(path, u"mcertv://") && items->Property(i, PROP_TITLE, title)) {
                            source.SetName(LString(title.c_str()));
                        }
                        sources.AddVideoSource(source);
                    } catch (const FileErrorException&) {
                        // The item is skipped.
                    }
                } else {
                    std::u16string companion;
                    std::u16string location;
                    if (!items->Property(i, PROP_COMPANION, companion) || companion.empty() ||
                        !items->Property(i, PROP_LOCATION, location) || location.empty() ||
                        !items->Property(i, PROP_TITLE, title) || title.empty()) {
                        continue;
                    }
                    try {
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
            ShowRefused(refused);
        }
    }
    if (ILDiscFlowKeeper* facade = Facade()) {
        facade->EndChoosingMedia();
        facade->StartEditingMovie();
    }
    AddVideoSources(sources);
    DownloadNetworkContents(downloads);
    ImportVideoCapsules(capsules);
    ImportMovieFiles(files, companions, names);
}

void RlqUxMovieCapturePanel::OnImportFromMediaServer() {
    if (CWinApp* app = AfxGetApp()) {
        app->RestoreWaitCursor();
        app->EndWaitCursor();
    }
    ILDiscFlowKeeper* facade = Facade();
    if (facade == nullptr) {
        return;
    }
    {
        PKRVOBSelectionDialog picker(kMovieContents);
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
                if (!items->TreePath(i, path) || !items->Property(i, PROP_TITLE, title) ||
                    !items->Property(i, PROP_GROUP, group)) {
                    continue;
                }
                const bool sameGroup = !taken.empty() && lastGroup.CompareNoCase(group.c_str()) == 0;
                if (sameGroup) {
                    taken.push_back(i);
                } else if (free > 0) {
                    --free;
                    lastGroup = group.c_str();
                    taken.push_back(i);
                } else {
                    refused.emplace_back(title.c_str());
                }
            }
            ShowRefused(refused);
            if (!taken.empty()) {
                reportFailures = 0;
                QaveCopySubset copied(*items, taken);
                DlgProgressForQavePlusAllProgress dialog(copied, false, nullptr, true, &facade->GetClipKeeper());
                dialog.SetTitle(ImportText(53000));
                dialog.SetMessage(ImportText(53016));
                {
                    std::lock_guard<std::mutex> hold(m_collectLock);
                    m_collectedFailedFiles = LErrorFileList();
                }
                m_collectFailedFiles = true;
                RunServerCopy(dialog);
                m_collectFailedFiles = false;
                bool collected = false;
                {
                    std::lock_guard<std::mutex> hold(m_collectLock);
                    if (m_collectedFailedFiles.GetCount() > 0) {
                        errorFiles = m_collectedFailedFiles;
                        collected = true;
                    }
                }
                if (collected) {
                    if (CWnd* window = GetPanelWindow()) {
                        window->PostMessage(WM_IMPORT_FAILED, 420001, 0);
                    }
                }
                reportFailures = 1;
            }
        }
    }
    facade->EndChoosingMedia();
    facade->StartEditingMovie();
}

} // namespace Velmora
