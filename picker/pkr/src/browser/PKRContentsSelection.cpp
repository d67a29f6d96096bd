#include "pkr/PKRContentsSelection.h"

#include "sources/PKRContentsManager.h"

#include "COM/ComBase.h"

namespace Velmora {

namespace {

PKRContentsManager& Manager() {
    return *PKRContentsManager::GetInstance();
}

} // namespace

PKRContentsSelectionComponent::PKRContentsSelectionComponent() {
    Manager().SetContentsType(1);
}

PKRContentsSelectionComponent::PKRContentsSelectionComponent(unsigned long contentsType) {
    Manager().SetContentsType(static_cast<uint32_t>(contentsType));
}

PKRContentsSelectionComponent::PKRContentsSelectionComponent(const PKRContentsSelectionComponent& other)
    : selected_(other.selected_) {}

PKRContentsSelectionComponent& PKRContentsSelectionComponent::operator=(const PKRContentsSelectionComponent& other) {
    if (this != &other) {
        selected_ = other.selected_;
    }
    return *this;
}

PKRContentsSelectionComponent::~PKRContentsSelectionComponent() {
    selected_.clear();
    PKRContentsManager::ReleaseInstance();
}

long PKRContentsSelectionComponent::SetFilterByExtension(const std::list<PKRExtension>& entries) {
    return Manager().SetFilterByExtension(entries);
}

long PKRContentsSelectionComponent::SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>& entries) {
    return Manager().SetMIMETypeFilterForOrbel(entries);
}

long PKRContentsSelectionComponent::SetPluralSelection(PKRPluralType value) {
    return Manager().SetPluralSelection(value);
}

long PKRContentsSelectionComponent::SetSelectionType(PKRSelectionType value) {
    return Manager().SetSelectionType(value);
}

long PKRContentsSelectionComponent::SetInvisiblePath(const std::vector<std::u16string>& paths) {
    return Manager().SetInvisiblePath(paths);
}

long PKRContentsSelectionComponent::SetPasswordPolicy(PKRPasswordPolicy value) {
    return Manager().SetPasswordPolicy(value);
}

long PKRContentsSelectionComponent::SetDownloadPolicy(PKRDownloadPolicy value) {
    return Manager().SetDownloadPolicy(value);
}

long PKRContentsSelectionComponent::SetHiddenFilePolicy(PKRHiddenFilePolicy value) {
    return Manager().SetHiddenFilePolicy(value);
}

long PKRContentsSelectionComponent::SetTimedTaskPolicy(unsigned long value) {
    return Manager().SetTimedTaskPolicy(static_cast<uint32_t>(value));
}

long PKRContentsSelectionComponent::SetDragAndDropPolicy(unsigned long value) {
    return Manager().SetDragAndDropPolicy(static_cast<uint32_t>(value));
}

long PKRContentsSelectionComponent::SetICFActionOfNetDevHub(int action) {
    return Manager().SetICFActionOfNetDevHub(action);
}

long PKRContentsSelectionComponent::SetUIProperty(const PKRUIProperty& bag) {
    return Manager().SetUIProperty(&bag);
}

long PKRContentsSelectionComponent::SetContentsType(unsigned long contentsType) {
    if ((contentsType & 0x7) == 0) {
        return PKR_E_CONTENTS_TYPE;
    }
    return Manager().SetContentsType(static_cast<uint32_t>(contentsType));
}

long PKRContentsSelectionComponent::SetUITreePath(const std::u16string& url) {
    if (url.empty()) {
        return E_FAIL;
    }
    return Manager().SetUITreePath(url.c_str());
}

long PKRContentsSelectionComponent::DisableDataBase(unsigned long id) {
    return Manager().DisableDataBases(static_cast<uint32_t>(id));
}

long PKRContentsSelectionComponent::EnableDataBase(unsigned long id) {
    return Manager().EnableDataBases(static_cast<uint32_t>(id));
}

unsigned long PKRContentsSelectionComponent::GetActiveDataBase() {
    return Manager().GetSourceDatabase();
}

long PKRContentsSelectionComponent::SetSubWindowText(const char16_t* text) {
    return Manager().SetSubWindowText(text);
}

long PKRContentsSelectionComponent::SetShowWyraMediaPIMWindow(int show) {
    return Manager().SetShowWyraMediaPIMWindow(show);
}

int PKRContentsSelectionComponent::IsShowWyraMediaPIMDialogNext() {
    return Manager().GetShowWyraMediaPIMDialogNext();
}

long PKRContentsSelectionComponent::SetUIDateTimePolicy(unsigned long value) {
    if (value > 0x7FFFFFFF) {
        return E_FAIL;
    }
    return Manager().SetUIDateTimePolicy(static_cast<int>(value));
}

long PKRContentsSelectionComponent::GetUIProperty(PKRUIProperty& bag) {
    if (const PKRUIProperty* held = Manager().GetUIProperty()) {
        bag = *held;
    }
    return S_OK;
}

const std::vector<PKRContents>& PKRContentsSelectionComponent::GetSelectedContents() {
    selected_.clear();
    std::vector<std::u16string> urls;
    Manager().GetSelectedUrls(&urls);
    for (const std::u16string& url : urls) {
        selected_.emplace_back(url);
    }
    return selected_;
}

long PKRContentsSelectionComponent::GetLastSelectedUITreePath(std::u16string& out) {
    const std::vector<PKRContents>& selected = GetSelectedContents();
    if (selected.empty()) {
        return E_FAIL;
    }
    std::u16string path;
    const int32_t result = selected.front().GetUITreePath(&path);
    if (result != S_OK) {
        return result;
    }
    const size_t slash = path.rfind(u'/');
    out = path.empty() || slash == std::u16string::npos ? path : path.substr(0, slash + 1);
    return S_OK;
}

RECT PKRFitWindowRect(const RECT& rect, int width, int height) {
    RECT fitted = rect;
    if (fitted.right - fitted.left > width) {
        fitted.right = fitted.left + width;
    }
    if (fitted.bottom - fitted.top > height) {
        fitted.bottom = fitted.top + height;
    }
    if (fitted.right > width && fitted.left >= 0) {
        const int shift = fitted.right - width;
        fitted.left -= shift;
        fitted.right -= shift;
    }
    if (fitted.bottom > height && fitted.top >= 0) {
        const int shift = fitted.bottom - height;
        fitted.top -= shift;
        fitted.bottom -= shift;
    }
    return fitted;
}

} // namespace Velmora
