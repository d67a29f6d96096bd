/*
 * Gives client code its picker classes, with the options kept outside them. Setters on the
 * component forward to the shared PKRContentsManager instance, so two components alive at once
 * work on the same settings, and chosen URLs are read back from that manager on request. The
 * dialog class adds its own title, icon and window rectangle, hands them to a
 * UIContentsSelectionDialog just before it opens, and takes the final rectangle back afterwards. A
 * modal run loads and frees the resource module around itself, while a modeless window keeps the
 * module loaded until Destroy. The VOB variant narrows the picker to one source and refuses
 * several setters.
 */
#include "pkr/PKRContentsSelection.h"

#include "browser/ContentsSelectionWnd.h"
#include "browser/UIContentsSelectionDialog.h"
#include "controls/PKRMonitors.h"
#include "controls/PKRResourceScope.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRUrl.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Window.h"

#include "UiRuntime/Cursors.h"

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

// Only the list of selected items is copied. The options live in the shared manager, so they need
// no copying.
PKRContentsSelectionComponent::PKRContentsSelectionComponent(const PKRContentsSelectionComponent& other)
    : selected_(other.selected_) {}

PKRContentsSelectionComponent&
PKRContentsSelectionComponent::operator=(const PKRContentsSelectionComponent& other) {
    if (this != &other) {
        selected_ = other.selected_;
    }
    return *this;
}

PKRContentsSelectionComponent::~PKRContentsSelectionComponent() {
    // Members are destroyed after this body, so without the explicit clear the items would outlive
    // the release of the manager.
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
    // At least one of the low three bits must be set: 8 is refused before the manager is called,
    // while 9 passes and is forwarded whole, high bits included.
    if ((contentsType & 0x7) == 0) {
        return PKR_E_CONTENTS_TYPE;
    }
    return Manager().SetContentsType(static_cast<uint32_t>(contentsType));
}

long PKRContentsSelectionComponent::SetUITreePath(const std::u16string& url) {
    // An empty path is refused here, so the manager keeps whatever tree path it had.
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
    // The manager takes a signed int. 0x7FFFFFFF is the largest value that fits; 0x80000000 would
    // arrive as a negative number.
    if (value > 0x7FFFFFFF) {
        return E_FAIL;
    }
    return Manager().SetUIDateTimePolicy(static_cast<int>(value));
}

long PKRContentsSelectionComponent::GetUIProperty(PKRUIProperty& bag) {
    // When the manager holds no property bag, the caller's bag stays as it was and the result is
    // still S_OK, so the caller should fill it with defaults first.
    if (const PKRUIProperty* held = Manager().GetUIProperty()) {
        bag = *held;
    }
    return S_OK;
}

// Rebuilds the list from the manager's URLs on each call. The returned reference is to a member,
// so a later call, including the one inside GetLastSelectedUITreePath, invalidates references to
// its elements.
const std::vector<PKRContents>& PKRContentsSelectionComponent::GetSelectedContents() {
    selected_.clear();
    std::vector<std::u16string> urls;
    Manager().GetSelectedUrls(&urls);
    for (const std::u16string& url : urls) {
        selected_.emplace_back(url);
    }
    return selected_;
}

// Works from the first item of a freshly read selection, so it also replaces the list handed out
// by GetSelectedContents. `out` is written only on success.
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
    // Cuts the last component but keeps the slash: "A/B/C" has its last slash at 3, so the first 4
    // characters, "A/B/", remain. A path with no slash is returned whole.
    out = path.empty() || slash == std::u16string::npos ? path : path.substr(0, slash + 1);
    return S_OK;
}

PKRContentsSelectionDialog::PKRContentsSelectionDialog() {
    // The base constructor has already run, so these two sources go off in the shared manager
    // after the contents type is set. PKRVOBSelectionDialog later turns the first one on again.
    DisableDataBase(0x40100080);
    DisableDataBase(0x40100100);
}

PKRContentsSelectionDialog::PKRContentsSelectionDialog(unsigned long contentsType)
    : PKRContentsSelectionComponent(contentsType) {
    DisableDataBase(0x40100080);
    DisableDataBase(0x40100100);
}

PKRContentsSelectionDialog::PKRContentsSelectionDialog(const PKRContentsSelectionDialog& other)
    : PKRContentsSelectionComponent(other), title_(other.title_), hasTitle_(other.hasTitle_),
      windowRect_(other.windowRect_) {
    // Each object destroys its own icon, so the handle must be duplicated; sharing it would
    // destroy it twice. The other object's modeless window and resource module are not carried
    // over.
    icon_ = other.icon_ ? CopyIcon(other.icon_) : HICON();
}

PKRContentsSelectionDialog& PKRContentsSelectionDialog::operator=(const PKRContentsSelectionDialog& other) {
    if (this != &other) {
        PKRContentsSelectionComponent::operator=(other);
        title_ = other.title_;
        hasTitle_ = other.hasTitle_;
        windowRect_ = other.windowRect_;
        // SetIcon duplicates the handle and destroys the one held before. A modeless window
        // already open on this object is left alone, since the new values are handed over only by
        // Prepare.
        SetIcon(other.icon_);
    }
    return *this;
}

PKRContentsSelectionDialog::~PKRContentsSelectionDialog() {
    // A modeless window the client left behind goes with the object rather than outliving it.
    Destroy();
    // The icon goes after Destroy because Prepare gave this same handle to the window.
    if (icon_) {
        DestroyIcon(icon_);
    }
}

long PKRContentsSelectionDialog::SetIcon(HICON icon) {
    // The copy held before is this object's own: it goes, rather than being left behind.
    const HICON copy = icon ? CopyIcon(icon) : HICON();
    // Destroying the old icon only after the copy is made lets a caller pass the handle already
    // held here. A null icon simply clears it.
    if (icon_) {
        DestroyIcon(icon_);
    }
    icon_ = copy;
    return S_OK;
}

long PKRContentsSelectionDialog::SetWindowTextW(const char16_t* title) {
    // The flag tells a null title from an empty one: Prepare passes null on for the first and an
    // empty string for the second.
    hasTitle_ = title != nullptr;
    title_ = title ? title : u"";
    return S_OK;
}

long PKRContentsSelectionDialog::SetWindowPos(const RECT& rect) {
    const bool zero = rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
    // Width and height must both be positive: left 10 with right 10 fails and the earlier
    // rectangle stays. Negative coordinates are accepted as long as the edges are in order.
    if (zero || rect.right <= rect.left || rect.bottom <= rect.top) {
        return E_FAIL;
    }
    windowRect_ = rect;
    return S_OK;
}

long PKRContentsSelectionDialog::GetLastWindowPos(RECT* rect) const {
    if (rect == nullptr) {
        return E_FAIL;
    }
    // With no usable rectangle stored, the caller's one is left untouched although S_OK is
    // returned, so it should be initialised beforehand.
    if (windowRect_.right > windowRect_.left && windowRect_.bottom > windowRect_.top) {
        *rect = windowRect_;
    }
    return S_OK;
}

namespace {

// The rectangle to open at, fitted to the primary monitor (empty: the template decides).
RECT FittedRect(const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return RECT{};
    }
    PKRMonitorInfo primary;
    // Without monitor data the rectangle is used as requested, unfitted.
    if (!PKRGetPrimaryMonitorInfo(&primary)) {
        return rect;
    }
    // Only the monitor's size is passed on, which suffices because the primary monitor starts at
    // 0,0 in screen coordinates.
    return PKRFitWindowRect(rect, primary.rect.right - primary.rect.left,
                            primary.rect.bottom - primary.rect.top);
}

bool IsEmptyRect(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

} // namespace

// Shared by the modal and modeless paths and must run before the window is made. The dialog gets
// the icon handle itself, so this object has to keep it alive while the window exists.
void PKRContentsSelectionDialog::Prepare(UIContentsSelectionDialog& dialog) const {
    dialog.SetTitle(hasTitle_ ? title_.c_str() : nullptr);
    dialog.SetIcon(icon_);
    dialog.SetWindowRect(FittedRect(windowRect_));
}

int PKRContentsSelectionDialog::RunModal(UIContentsSelectionDialog& dialog) {
    Prepare(dialog);
    const int result = static_cast<int>(dialog.DoModal());
    // Remembering the closing rectangle lets the next run open in the same place. An empty one is
    // ignored so that it cannot wipe a good position.
    if (!IsEmptyRect(dialog.GetWindowRect())) {
        windowRect_ = dialog.GetWindowRect();
    }
    return result;
}

int PKRContentsSelectionDialog::DoModal(CWnd* parent) {
    return ShowModal<UIContentsSelectionDialog>(parent, 0);
}

// Common path of both DoModal methods; they differ in the dialog class and in the sources to
// disable, where 0 leaves the sources as they are. It returns the dialog's result, or -1 when the
// resource module cannot be loaded.
template <class Dialog> int PKRContentsSelectionDialog::ShowModal(CWnd* parent, unsigned long disable) {
    // MFC must use this library's module state rather than the caller's; the macro restores the
    // former state on return.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    HMODULE module = PKRLoadResourceModule(u"pkrRes");
    if (module == nullptr) {
        return -1;
    }
    int result = -1;
    {
        // The inner block sets the order of clean-up: the dialog is destroyed first, then the
        // scope, and only then is the module they use freed below.
        PKRResourceScope scope(module);
        TResource::PushResource(module);
        Dialog dialog(parent);
        if (disable != 0) {
            DisableDataBase(disable);
        }
        result = RunModal(dialog);
        TResource::PopResource();
    }
    FreeResourceModule(module);
    return result;
}

BOOL PKRContentsSelectionDialog::Create(HWND owner, HWND parent) {
    if (!owner) {
        return FALSE;
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A modeless window outlives this call, so the module is kept in a member, reused by a later
    // Create and freed in Destroy.
    if (resourceModule_ == nullptr) {
        resourceModule_ = PKRLoadResourceModule(u"pkrRes");
        if (resourceModule_ == nullptr) {
            return FALSE;
        }
    }
    delete modeless_;
    modeless_ = new UIContentsSelectionDialog(CWnd::FromHandle(owner));
    Prepare(*modeless_);
    BOOL made = FALSE;
    {
        PKRResourceScope scope(resourceModule_);
        TResource::PushResource(resourceModule_);
        // The dialog object stays held even if this fails, which is why the other methods test its
        // window handle as well as the pointer.
        made = modeless_->CreateModeless(CWnd::FromHandle(parent ? parent : owner));
        TResource::PopResource();
    }
    if (made && parent) {
        made = modeless_->ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    }
    return made;
}

// The window goes first, then its last rectangle is read from the still living dialog object, then
// the object is deleted and the module freed. Pointers are nulled, so a second call does nothing.
void PKRContentsSelectionDialog::Destroy() {
    if (modeless_) {
        if (modeless_->GetSafeHwnd()) {
            modeless_->DestroyWindow();
        }
        if (!IsEmptyRect(modeless_->GetWindowRect())) {
            windowRect_ = modeless_->GetWindowRect();
        }
        delete modeless_;
        modeless_ = nullptr;
    }
    if (resourceModule_) {
        FreeResourceModule(resourceModule_);
        resourceModule_ = nullptr;
    }
}

void PKRContentsSelectionDialog::Close() {
    if (modeless_ && modeless_->GetSafeHwnd()) {
        // SendMessage returns after the window has handled the message. The dialog object and the
        // module stay until Destroy.
        modeless_->SendMessage(WM_CLOSE, 0, 0);
    }
}

BOOL PKRContentsSelectionDialog::ShowWindow(int command) {
    return modeless_ && modeless_->GetSafeHwnd() ? modeless_->ShowWindow(command) : FALSE;
}

BOOL PKRContentsSelectionDialog::SetForegroundWindow() {
    // The qualified name is needed: inside this class the plain name would find the member
    // function itself.
    return modeless_ && modeless_->GetSafeHwnd() ? ::Velmora::SetForegroundWindow(modeless_->GetSafeHwnd())
                                                 : FALSE;
}

BOOL PKRContentsSelectionDialog::IsWindowExist() const {
    return modeless_ && modeless_->GetSafeHwnd() ? TRUE : FALSE;
}

int PKRVOBSelectionDialog::DoModal(CWnd* parent) {
    // Every source but the DVD titles goes off while the title picker is open.
    return ShowModal<UIVOBSelectionDialog>(parent, 0xE0F0007F);
}

PKRVOBSelectionDialog::PKRVOBSelectionDialog() : PKRVOBSelectionDialog(4) {}

PKRVOBSelectionDialog::PKRVOBSelectionDialog(unsigned long contentsType)
    : PKRContentsSelectionDialog(contentsType) {
    // The order matters: the full mask takes in the one source this picker needs, so that source
    // must be enabled last.
    DisableDataBase(0xFFFFFFFF);
    EnableDataBase(0x40100080);
}

// This and the following four setters refuse the call without reaching the manager, so the shared
// settings stay unchanged.
long PKRVOBSelectionDialog::SetFilterByExtension(const std::list<PKRExtension>&) {
    return E_FAIL;
}

long PKRVOBSelectionDialog::SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>&) {
    return E_FAIL;
}

long PKRVOBSelectionDialog::SetSelectionType(PKRSelectionType) {
    return E_FAIL;
}

long PKRVOBSelectionDialog::SetInvisiblePath(const std::vector<std::u16string>&) {
    return E_FAIL;
}

long PKRVOBSelectionDialog::SetTimedTaskPolicy(unsigned long) {
    return E_FAIL;
}

unsigned long PKRVOBSelectionDialog::GetActiveDataBase() {
    return 0x40100080;
}

// Only the first selected URL counts, and the item holds the URL that PKRMakeContentsUrl derives
// from it. The reference stays good until the next call, which clears the list.
const PKRContents& PKRVOBSelectionDialog::GetMediaContents() {
    media_.clear();
    std::vector<std::u16string> urls;
    Manager().GetSelectedUrls(&urls);
    std::u16string parent;
    if (!urls.empty() && PKRMakeContentsUrl(urls.front().c_str(), parent)) {
        media_.emplace_back(parent);
    }
    // Nothing chosen: an item of no URL rather than a read past the end.
    return media_.empty() ? none_ : media_.front();
}

// Shrinks first, then moves. On a 1920 by 1080 screen, left 1800 and right 2600 exceed the width
// by 680, so they become 1120 and 1920. Since the size already fits, the move cannot push the left
// or top edge below zero. A negative left or top is kept.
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
