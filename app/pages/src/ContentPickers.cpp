// The content picker's dialog, the media-server copy dialog and the still edit page's dialogs behind
// the pages' seams.
#include "ReelcraftPages/ContentPickers.h"

#include "ReelcraftPages/DlgPhotoTrashCan.h"
#include "ReelcraftPages/DlgProgressForQave.h"
#include "ReelcraftPages/DlgSlideShowSettings.h"

#include "pkr/PKRContentsSelection.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// The property of an item's file path.
constexpr int32_t kPathProperty = 500;
// The still import's copy message.
constexpr UINT IDS_IMPORTING_FILES = 53001;

// What the music and still pickers hand to RunPicker, which turns both kinds of request into one
// dialog. An empty text, empty rectangle, zero source mask or null pointer leaves the matching
// dialog setting untouched. The three pointers lead into the caller's request and are not owned;
// the request must last until RunPicker returns.
struct PickerSettings {
    unsigned long contentsType = 1;
    CString title;
    CString subWindowText;
    CString filterName;
    const std::vector<CString>* extensions = nullptr;
    const std::vector<std::pair<CString, CString>>* mimeTypes = nullptr;
    uint32_t disabledSources = 0;
    int plural = 0;
    CRect windowRect;
    const PKRUIProperty* viewProperty = nullptr;
    bool showMediaInformation = false;
    CString treePath;
};

// One chosen item. `origin` shares the list of chosen contents and holds the item's index in it,
// so a later download can still reach the item after the dialog has closed.
struct PickedItem {
    CString path;
    bool needsDownload = false;
    PickedOrigin origin;
};

// After a cancel, `result` is 0 and the other fields keep the defaults given here.
struct PickerOutcome {
    int result = 0;
    std::vector<PickedItem> items;
    CString lastTreePath;
    CRect lastWindowRect;
    bool showMediaInformationNext = true;
    PKRUIProperty view;
};

// Sets up the dialog, runs it and reads its choices back. The settings go in before DoModal, and
// the last path, position and view are read after it.
PickerOutcome RunPicker(const PickerSettings& settings, CWnd* owner) {
    // The picker outlives this call while its chosen items are held: its contents manager answers
    // their download.
    const auto picker = std::make_shared<PKRContentsSelectionDialog>(settings.contentsType);
    PKRContentsSelectionDialog& dialog = *picker;
    if (settings.disabledSources != 0) {
        dialog.DisableDataBase(settings.disabledSources);
    }
    dialog.SetWindowTextW(settings.title.GetString());
    if (!settings.subWindowText.IsEmpty()) {
        dialog.SetSubWindowText(settings.subWindowText.GetString());
    }
    // Without extensions no filter is set at all, rather than one that matches nothing.
    if (settings.extensions && !settings.extensions->empty()) {
        std::vector<std::u16string> extensions;
        for (const CString& extension : *settings.extensions) {
            extensions.push_back(extension.Str());
        }
        dialog.SetFilterByExtension({PKRExtension(settings.filterName.Str(), extensions, 1)});
    }
    if (settings.mimeTypes && !settings.mimeTypes->empty()) {
        std::list<PKRMimeType> types;
        for (const auto& [type, extension] : *settings.mimeTypes) {
            types.emplace_back(type.Str(), extension.Str());
        }
        dialog.SetMIMETypeFilterForOrbel(types);
    }
    // 1 limits the choice to one item; any other value, such as the default 0 the music picker
    // leaves in place, allows several.
    dialog.SetPluralSelection(settings.plural == 1 ? PKRPluralOne : PKRPluralSeveral);
    if (settings.viewProperty) {
        dialog.SetUIProperty(*settings.viewProperty);
    }
    if (settings.showMediaInformation) {
        dialog.SetShowWyraMediaPIMWindow(1);
    }
    if (!settings.treePath.IsEmpty()) {
        dialog.SetUITreePath(settings.treePath.Str());
    }
    if (!settings.windowRect.IsRectEmpty()) {
        dialog.SetWindowPos(settings.windowRect);
    }
    PickerOutcome outcome;
    // Every answer other than 1 is turned into 0, so callers have two values to handle.
    outcome.result = dialog.DoModal(owner) == 1 ? 1 : 0;
    if (outcome.result != 1) {
        return outcome;
    }
    std::u16string tree;
    // 0 means success here and for the window position below; on failure the outcome's field stays
    // empty.
    if (dialog.GetLastSelectedUITreePath(tree) == 0) {
        outcome.lastTreePath = CString(tree);
    }
    RECT last{};
    if (dialog.GetLastWindowPos(&last) == 0) {
        outcome.lastWindowRect = CRect(last);
    }
    outcome.showMediaInformationNext = dialog.IsShowWyraMediaPIMDialogNext() != 0;
    dialog.GetUIProperty(outcome.view);
    // All picked items share this one list, and it holds the dialog: the dialog is freed when the
    // last item's origin goes.
    const auto chosen = std::make_shared<ChosenPickerContents>(dialog.GetSelectedContents(), picker);
    for (size_t i = 0; i < chosen->Count(); ++i) {
        std::u16string path;
        chosen->Property(i, kPathProperty, path);
        outcome.items.push_back(PickedItem{CString(path), chosen->NeedsDownload(i), PickedOrigin{chosen, i}});
    }
    return outcome;
}

// The items whose copies the dialog started, with the target each was given.
class StartedCopies : public QaveCopySubset {
public:
    using QaveCopySubset::QaveCopySubset;
    // Notes the target, then passes the copy on. `index` counts within the subset, not within the
    // caller's items. A target is noted even if its copy fails later, so being in `targets` does
    // not prove that the file arrived.
    bool Copy(size_t index, const std::u16string& target, int flags, CopyCallback callback,
              void* context) override {
        targets[index] = CString(target);
        return QaveCopySubset::Copy(index, target, flags, callback, context);
    }
    std::map<size_t, CString> targets;
};

// Fetches the items that need a download and come from a picker, each once, in one copy dialog
// (`stillFolder`: into the still folder, else the work folder; `message` 0: none): the local file of
// each item, in order (empty for one that was not fetched); empty when the user cancelled.
template <class Picked>
std::vector<CString> FetchPicked(const std::vector<Picked>& items, bool stillFolder, UINT message,
                                 CWnd* owner) {
    std::vector<QaveCopySubset::Entry> entries;
    // Ties each position in the subset to its position in `items`. If items 1 and 3 of four need a
    // download, `places` is {1, 3}, and subset copy 1 fills files[3].
    std::vector<size_t> places;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].needsDownload && items[i].origin.items) {
            // The entries hold bare pointers; the origins in `items` keep the lists alive for the
            // length of this call.
            entries.emplace_back(items[i].origin.items.get(), items[i].origin.index);
            places.push_back(i);
        }
    }
    std::vector<CString> files(items.size());
    // With nothing to fetch no dialog opens, and the answer is one empty name per item, not the
    // empty list that means a cancel.
    if (entries.empty()) {
        return files;
    }
    StartedCopies copies(std::move(entries));
    DlgProgressForQave dialog(copies, stillFolder, owner);
    if (message != 0) {
        dialog.message.LoadString(message);
    }
    if (dialog.DoModal() != IDOK) {
        // An empty list tells the caller of a cancel; files already copied by then are not
        // reported.
        return {};
    }
    for (size_t k = 0; k < places.size(); ++k) {
        const auto started = copies.targets.find(k);
        // A file counts when its copy was started and the dialog also lists its target among the
        // finished ones. Otherwise its place stays empty, which keeps the list in step with
        // `items`.
        if (started != copies.targets.end() && std::find(dialog.copiedFiles.begin(), dialog.copiedFiles.end(),
                                                         started->second) != dialog.copiedFiles.end()) {
            files[places[k]] = started->second;
        }
    }
    return files;
}

} // namespace

// Translates the request into picker settings and the outcome back into music items. The plural
// setting, the disabled sources and the view are left at their defaults, so several pieces may be
// chosen.
MenuMusicPick RunMusicPicker(const MenuMusicRequest& request, CWnd* owner) {
    PickerSettings settings;
    settings.contentsType = 2;
    settings.title = request.title;
    settings.filterName = request.filterName;
    settings.extensions = &request.extensions;
    settings.mimeTypes = &request.mimeTypes;
    settings.windowRect = request.windowRect;
    settings.showMediaInformation = request.showMediaInformation;
    settings.treePath = request.startUrl;
    const PickerOutcome outcome = RunPicker(settings, owner);
    MenuMusicPick pick;
    pick.result = outcome.result;
    for (const PickedItem& item : outcome.items) {
        pick.items.push_back(PickedMusic{item.path, item.needsDownload, item.origin});
    }
    pick.lastTreePath = outcome.lastTreePath;
    pick.lastWindowRect = outcome.lastWindowRect;
    pick.showMediaInformationNext = outcome.showMediaInformationNext;
    return pick;
}

// Does the same for stills, where the request also decides the plural selection, the sources to
// leave out, the sub-window text and the view.
StillPick RunStillPicker(const StillPickRequest& request, CWnd* owner) {
    PickerSettings settings;
    settings.contentsType = 1;
    settings.title = request.title;
    settings.subWindowText = request.subWindowText;
    settings.filterName = request.filterName;
    settings.extensions = &request.extensions;
    settings.mimeTypes = &request.mimeTypes;
    settings.disabledSources = request.disabledSources;
    settings.plural = request.pluralSelectionType;
    settings.windowRect = request.windowRect;
    settings.viewProperty = request.viewProperty;
    settings.showMediaInformation = request.showMediaInformation;
    settings.treePath = request.treePath;
    const PickerOutcome outcome = RunPicker(settings, owner);
    StillPick pick;
    pick.result = outcome.result;
    for (const PickedItem& item : outcome.items) {
        pick.items.push_back(PickedStill{item.path, item.needsDownload, item.origin});
    }
    pick.lastTreePath = outcome.lastTreePath;
    pick.lastWindowRect = outcome.lastWindowRect;
    pick.showMediaInformationNext = outcome.showMediaInformationNext;
    // The view goes back into the caller's object after an accepted choice; a cancel leaves it as
    // it was, since `outcome.view` was not filled then.
    if (outcome.result == 1 && request.viewProperty) {
        *request.viewProperty = outcome.view;
    }
    return pick;
}

// Keeps one entry per item, so an empty name marks a piece that was not fetched, including one
// that needed no download. A cancel gives an empty list.
std::vector<CString> DownloadPickedMusic(const std::vector<PickedMusic>& items, CWnd* owner) {
    return FetchPicked(items, false, 0, owner);
}

std::vector<CString> DownloadPickedStills(const std::vector<PickedStill>& items, CWnd* owner) {
    std::vector<CString> files = FetchPicked(items, true, IDS_IMPORTING_FILES, owner);
    // Drops the empty names, so the result no longer lines up with `items`, and a cancel looks the
    // same as nothing fetched.
    files.erase(
        std::remove_if(files.begin(), files.end(), [](const CString& file) { return file.IsEmpty(); }),
        files.end());
    return files;
}

// Runs the dialog modally and passes its answer on. The dialog works on the caller's keeper,
// catalogue and `firstBrowse` through pointers, all of which must last until it closes.
INT_PTR OpenSlideShowSettings(bool* firstBrowse, ILPhotoKeeper& keeper, ILAssetItemManager& catalogue,
                              CWnd* owner) {
    DlgSlideShowSettings dialog(firstBrowse, &keeper, &catalogue, owner);
    return dialog.DoModal();
}

INT_PTR OpenPhotoTrash(ILPhotoKeeper& keeper, CWnd* owner) {
    DlgPhotoTrashCan dialog(&keeper, owner);
    return dialog.DoModal();
}

// Connects the functions above to the pages. Each picker is set together with its own download
// function, because the download depends on the origins that picker put into its items.
void InstallContentPickers() {
    SetMenuMusicPicker(RunMusicPicker, DownloadPickedMusic);
    SetStillPicker(RunStillPicker, DownloadPickedStills);
    SetStillEditDialogs(OpenSlideShowSettings, OpenPhotoTrash);
}

} // namespace Velmora
