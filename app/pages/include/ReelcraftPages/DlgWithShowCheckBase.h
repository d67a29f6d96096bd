// The base of the message dialogs that carry a "do not show this again" check box (1154): whether a
// dialog is shown is kept per template id under the current user's SholdShowDlg key.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

class RLQPAGES_API DlgWithShowCheckBase : public TolvaneDialog {
public:
    // The check box of every such template.
    static constexpr int IDC_NOT_SHOW_AGAIN = 1154;
    // Below "Software\" of the current user (read from the machine when the user has no value).
    static constexpr const char16_t* kKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\SholdShowDlg";

    // Only keeps the id: an object that is never shown is enough to read or write the flag.
    DlgWithShowCheckBase(int id, CWnd* parent);

    // True unless the value named by the decimal template id holds a non-zero number.
    bool ShouldShow() const;
    // Stores 0 when `show`, 1 otherwise.
    void SetShouldShow(bool show);
    int GetResourceId() const { return m_resourceId; }

protected:
    // With 1154 checked, the dialog is not to be shown again; then the default OK. Cancel stores
    // nothing.
    void OnOK() override;

private:
    int m_resourceId;
};

} // namespace Velmora
