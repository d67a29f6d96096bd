// The notice that an HDV camcorder was connected while the top page is shown.
#pragma once

#include "ReelcraftPages/DlgWithShowCheckBase.h"
#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

namespace Velmora {

// Template 248: the notice, the do-not-show-again box (1154) and OK. OK with the box ticked keeps the
// notice from being shown again (the base's flag "248"); the caller asks ShouldShow before DoModal.
class RLQPAGES_API DlgHdvCamArrived : public DlgWithShowCheckBase {
public:
    static constexpr int kTemplate = 248;
    explicit DlgHdvCamArrived(CWnd* parent);

    TolvaneButton2 m_okButton;
    TolvaneCheckBox m_showAgainBox;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};

} // namespace Velmora
