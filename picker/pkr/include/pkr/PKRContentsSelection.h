// The door a client enters the picker by: the selection component carries the picker's settings (they
// live in the process's contents manager, which the component makes and, at its end, deletes) and
// hands back the chosen items.
#pragma once

#include "os/Win32Records.h"
#include "pkr/PKRContents.h"
#include "pkr/PKRFilterEntries.h"
#include "pkr/PKRUIProperty.h"
#include "pkr/PkrExport.h"

#include <list>
#include <string>
#include <vector>

namespace Velmora {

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

// `rect` (screen coordinates) fitted to a primary monitor of `width` x `height` at 0, 0: a side larger
// than the monitor's is cut to it (left and top kept), then a rectangle past its right or bottom edge
// is moved back onto it; a negative left or top is not moved.
PKR_API RECT PKRFitWindowRect(const RECT& rect, int width, int height);

} // namespace Velmora
