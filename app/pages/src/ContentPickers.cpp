// The content picker's dialog behind the pages' picker seams.
#include "ReelcraftPages/ContentPickers.h"

#include "pkr/PKRContentsSelection.h"

#include <list>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// The property of an item's file path.
constexpr int32_t kPathProperty = 500;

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

struct PickerOutcome {
    int result = 0;
    std::vector<std::pair<CString, bool>> items; // path, needs a download
    CString lastTreePath;
    CRect lastWindowRect;
    bool showMediaInformationNext = true;
    PKRUIProperty view;
};

PickerOutcome RunPicker(const PickerSettings& settings, CWnd* owner) {
    PKRContentsSelectionDialog dialog(settings.contentsType);
    if (settings.disabledSources != 0) {
        dialog.DisableDataBase(settings.disabledSources);
    }
    dialog.SetWindowTextW(settings.title.GetString());
    if (!settings.subWindowText.IsEmpty()) {
        dialog.SetSubWindowText(settings.subWindowText.GetString());
    }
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
    outcome.result = dialog.DoModal(owner) == 1 ? 1 : 0;
    if (outcome.result != 1) {
        return outcome;
    }
    std::u16string tree;
    if (dialog.GetLastSelectedUITreePath(tree) == 0) {
        outcome.lastTreePath = CString(tree);
    }
    RECT last{};
    if (dialog.GetLastWindowPos(&last) == 0) {
        outcome.lastWindowRect = CRect(last);
    }
    outcome.showMediaInformationNext = dialog.IsShowWyraMediaPIMDialogNext() != 0;
    dialog.GetUIProperty(outcome.view);
    // The items are read while the dialog's manager still holds them.
    for (const PKRContents& item : dialog.GetSelectedContents()) {
        std::u16string path;
        item.GetPropertyValue(&path, kPathProperty);
        outcome.items.emplace_back(CString(path), item.bNeedDownLoad() != 0);
    }
    return outcome;
}

} // namespace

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
    for (const auto& [path, download] : outcome.items) {
        pick.items.push_back(PickedMusic{path, download});
    }
    pick.lastTreePath = outcome.lastTreePath;
    pick.lastWindowRect = outcome.lastWindowRect;
    pick.showMediaInformationNext = outcome.showMediaInformationNext;
    return pick;
}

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
    for (const auto& [path, download] : outcome.items) {
        pick.items.push_back(PickedStill{path, download});
    }
    pick.lastTreePath = outcome.lastTreePath;
    pick.lastWindowRect = outcome.lastWindowRect;
    pick.showMediaInformationNext = outcome.showMediaInformationNext;
    if (outcome.result == 1 && request.viewProperty) {
        *request.viewProperty = outcome.view;
    }
    return pick;
}

void InstallContentPickers() {
    // The media-server copy dialog is not in the program yet: a download fetches nothing.
    SetMenuMusicPicker(RunMusicPicker, {});
    SetStillPicker(RunStillPicker, {});
}

} // namespace Velmora
