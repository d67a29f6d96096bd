// The door a client enters the picker by: the selection component carries the picker's settings (they
// live in the process's contents manager, which the component makes and, at its end, deletes) and
// hands back the chosen items.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"
#include "pkr/PKRContents.h"
#include "pkr/PKRFilterEntries.h"
#include "pkr/PKRUIProperty.h"
#include "pkr/PkrExport.h"

#include <list>
#include <string>
#include <vector>

namespace Velmora {

class CWnd;
class UIContentsSelectionDialog;

enum PKRPluralType : int { PKRPluralSeveral = 0, PKRPluralOne = 1 };
enum PKRSelectionType : int { PKRSelectItems = 0, PKRSelectItemsAndFolders = 1 };
enum PKRPasswordPolicy : int { PKRPasswordShowProtected = 0, PKRPasswordHideProtected = 1 };
enum PKRDownloadPolicy : int { PKRDownloadDefault = 0, PKRDownloadAll = 1 };
enum PKRHiddenFilePolicy : int { PKRHiddenFilesLeftOut = 0, PKRHiddenFilesShown = 1 };

// The content type refused by SetContentsType.
constexpr long PKR_E_CONTENTS_TYPE = static_cast<long>(0x80045000u);

class PKR_API PKRContentsSelectionComponent {
public:
    // Makes the manager when there is none; the content type 1 (pictures), or `contentsType` as given.
    PKRContentsSelectionComponent();
    explicit PKRContentsSelectionComponent(unsigned long contentsType);
    // Copies the result only.
    PKRContentsSelectionComponent(const PKRContentsSelectionComponent& other);
    PKRContentsSelectionComponent& operator=(const PKRContentsSelectionComponent& other);
    // Empties the result, then deletes the manager with every setting.
    virtual ~PKRContentsSelectionComponent();

    virtual long SetFilterByExtension(const std::list<PKRExtension>& entries);
    virtual long SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>& entries);
    // 0 or 1, else E_FAIL.
    virtual long SetPluralSelection(PKRPluralType value);
    virtual long SetSelectionType(PKRSelectionType value);
    virtual long SetInvisiblePath(const std::vector<std::u16string>& paths);
    virtual long SetPasswordPolicy(PKRPasswordPolicy value);
    virtual long SetDownloadPolicy(PKRDownloadPolicy value);
    virtual long SetHiddenFilePolicy(PKRHiddenFilePolicy value);
    // 0, or a value with bit 0x1 or 0x2; else E_FAIL.
    virtual long SetTimedTaskPolicy(unsigned long value);
    // 0, or a value whose low byte is not 0; else E_FAIL.
    virtual long SetDragAndDropPolicy(unsigned long value);
    // E_FAIL unless the home-network libraries are there.
    virtual long SetICFActionOfNetDevHub(int action);
    virtual long SetUIProperty(const PKRUIProperty& bag);

    // A value with none of the bits 1, 2, 4 is refused (PKR_E_CONTENTS_TYPE).
    long SetContentsType(unsigned long contentsType);
    // The start folder: E_FAIL for an empty URL or one whose source is off.
    long SetUITreePath(const std::u16string& url);
    // The id's low 16 bits when any is set, else its high bits; E_FAIL without sources.
    long DisableDataBase(unsigned long id);
    long EnableDataBase(unsigned long id);
    virtual unsigned long GetActiveDataBase();
    long SetSubWindowText(const char16_t* text);
    long SetShowWyraMediaPIMWindow(int show);
    int IsShowWyraMediaPIMDialogNext();
    // 300 or 302 to 308, else E_FAIL.
    long SetUIDateTimePolicy(unsigned long value);
    // The manager's bag into `bag` when it holds one; 0.
    long GetUIProperty(PKRUIProperty& bag);
    // The chosen items, in the order they were chosen (valid until the next call).
    const std::vector<PKRContents>& GetSelectedContents();
    // The folder that holds the first chosen item; E_FAIL (and `out` kept) when nothing is chosen.
    long GetLastSelectedUITreePath(std::u16string& out);

protected:
    std::vector<PKRContents> selected_;
};

// The component without a window of its own.
class PKR_API PKRContentsSelectionWnd : public PKRContentsSelectionComponent {
public:
    PKRContentsSelectionWnd() = default;
    PKRContentsSelectionWnd(const PKRContentsSelectionWnd&) = default;
    PKRContentsSelectionWnd& operator=(const PKRContentsSelectionWnd&) = default;
    ~PKRContentsSelectionWnd() override = default;
};

// The component with a dialog of its own: the settings of the window it opens (title, icon, where it
// opens) besides the component's. DVD titles and HD data discs are off until the client enables them.
class PKR_API PKRContentsSelectionDialog : public PKRContentsSelectionComponent {
public:
    PKRContentsSelectionDialog();
    explicit PKRContentsSelectionDialog(unsigned long contentsType);
    // Copies the result, the rectangle, the title and the icon (each object frees only its own).
    PKRContentsSelectionDialog(const PKRContentsSelectionDialog& other);
    PKRContentsSelectionDialog& operator=(const PKRContentsSelectionDialog& other);
    ~PKRContentsSelectionDialog() override;

    // Keeps a copy of `icon` (the copy it held before is destroyed); 0.
    long SetIcon(HICON icon);
    // Keeps a copy of the title (null: none); 0.
    long SetWindowTextW(const char16_t* title);
    // Where the window opens (a CRect passes as its RECT); E_FAIL for an empty or all-zero rectangle.
    long SetWindowPos(const RECT& rect);
    // The window's last rectangle (or the one to open at); E_FAIL for null. An empty one is not
    // copied out.
    long GetLastWindowPos(RECT* rect) const;

    HICON GetIcon() const { return icon_; }
    const std::u16string* GetTitle() const { return hasTitle_ ? &title_ : nullptr; }
    const RECT& GetWindowRect() const { return windowRect_; }

    // Shows the picker modally over `parent`: IDOK (1) after OK, IDCANCEL (2) after Cancel, -1 when
    // the picker's resource module cannot be loaded. The window's last rectangle is kept.
    virtual int DoModal(CWnd* parent);
    // Shows the picker modeless, owned by `parent` (a tool window then) or else by `owner`, which hears
    // "ContentsSelectedOK" or "ContentsSelectedWindowDestroy" when the user ends it. FALSE for a null
    // owner, no resource module or a window that cannot be made.
    BOOL Create(HWND owner, HWND parent);
    // Keeps the modeless window's last rectangle, destroys it and lets the resource module go.
    void Destroy();
    // Closes the modeless window as Cancel does.
    void Close();
    BOOL ShowWindow(int command);
    BOOL SetForegroundWindow();
    BOOL IsWindowExist() const;
    // The modeless dialog while it exists (null otherwise).
    UIContentsSelectionDialog* GetModelessDialog() const { return modeless_; }

protected:
    // Runs `dialog` modally with the resource module in force; the result of DoModal.
    int RunModal(UIContentsSelectionDialog& dialog);
    // The modal run of a Dialog with pkrRes loaded for it; `disable` the sources turned off first.
    template <class Dialog> int ShowModal(CWnd* parent, unsigned long disable);
    void Prepare(UIContentsSelectionDialog& dialog) const;

    UIContentsSelectionDialog* modeless_ = nullptr;
    HMODULE resourceModule_{};
    HICON icon_{};
    std::u16string title_;
    bool hasTitle_ = false;
    RECT windowRect_{};
};

// The dialog of DVD titles: the DVD title source alone, and the disc of the chosen title.
class PKR_API PKRVOBSelectionDialog : public PKRContentsSelectionDialog {
public:
    // Video (4), every source off but the DVD titles.
    PKRVOBSelectionDialog();
    explicit PKRVOBSelectionDialog(unsigned long contentsType);
    PKRVOBSelectionDialog(const PKRVOBSelectionDialog& other) = default;
    PKRVOBSelectionDialog& operator=(const PKRVOBSelectionDialog& other) = default;
    ~PKRVOBSelectionDialog() override = default;

    // These settings do not apply to DVD titles: E_FAIL, nothing changed.
    long SetFilterByExtension(const std::list<PKRExtension>& entries) override;
    long SetMIMETypeFilterForOrbel(const std::list<PKRMimeType>& entries) override;
    long SetSelectionType(PKRSelectionType value) override;
    long SetInvisiblePath(const std::vector<std::u16string>& paths) override;
    long SetTimedTaskPolicy(unsigned long value) override;
    // 0x40100080.
    unsigned long GetActiveDataBase() override;
    // The DVD title picker (only the DVD title source on while it is open).
    int DoModal(CWnd* parent) override;
    // The disc (drive URL) of the first chosen title; an empty item (no URL) when none was chosen.
    const PKRContents& GetMediaContents();

private:
    std::vector<PKRContents> media_;
    PKRContents none_{std::u16string()};
};

// `rect` (screen coordinates) fitted to a primary monitor of `width` x `height` at 0, 0: a side larger
// than the monitor's is cut to it (left and top kept), then a rectangle past its right or bottom edge
// is moved back onto it; a negative left or top is not moved.
PKR_API RECT PKRFitWindowRect(const RECT& rect, int width, int height);

} // namespace Velmora
