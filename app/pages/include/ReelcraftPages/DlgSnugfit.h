// The questions of a project that does not fit on the disc: fit it to the disc (re-encoded at a
// lower bit rate)? With the outside MPEG encoder usable, the user may also choose it for that.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"

#include <cstdint>

namespace Velmora {

// Template 150: Yes (6) and No (7); DoModal answers IDYES or IDNO.
class RLQPAGES_API DlgSnugfitWithoutEncoder : public TolvaneDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit DlgSnugfitWithoutEncoder(CWnd* parent);

    TolvaneButton m_yesButton;
    TolvaneButton m_noButton;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnYes();
    void OnNo();
    void OnOK() override {}
    void OnCancel() override { OnNo(); }
};

// Template 151: Yes and No, and check box 1154 for the outside encoder; Yes stores its state in
// `useEncoder` (1 ticked, else 0).
class RLQPAGES_API DlgSnugfitWithEncoder : public TolvaneDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kEncoderCheck = 1154;
    explicit DlgSnugfitWithEncoder(CWnd* parent);

    int32_t useEncoder = 0;
    TolvaneButton m_yesButton;
    TolvaneButton m_noButton;
    TolvaneCheckBox m_encoderCheck;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnYes();
    void OnNo();
    void OnOK() override {}
    void OnCancel() override { OnNo(); }
};

} // namespace Velmora
