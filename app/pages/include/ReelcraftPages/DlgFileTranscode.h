// The options of converting the movie files an import rejected: the files, and the bit rate of the
// conversion with the minutes per disc it gives (not offered for dvr-ms recordings).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/ControlStateRegistry.h"
#include "ReelcraftShell/TolvaneLists.h"

#include "CoreKit/LErrorFileList.h"
#include "Kvq/Kvq.h"

#include <cstdint>

namespace Velmora {

class ILDiscFlowKeeper;

// Template 148: list 1209, combo 1210, OK and Cancel.
class RLQPAGES_API DlgFileTranscode : public TolvaneDialog2 {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kTemplate = 148;
    static constexpr int kFileList = 1209;
    static constexpr int kBitRateCombo = 1210;
    // The rates offered, in the combo's order (bit/s).
    static constexpr int32_t kRates[4] = {9000000, 8000000, 6000000, 4000000};

    DlgFileTranscode(const LErrorFileList& files, ILDiscFlowKeeper* facade, bool bitRateChoice, CWnd* parent);

    // The chosen rate in Mbit/s after IDOK (8 unless chosen).
    int32_t bitRateMbps = 8;
    // The horizontal extent the file list was given (0: none needed).
    int GetHorizontalExtent() const { return m_horizontalExtent; }

    TolvaneListBoxHasString m_fileList;
    TolvaneComboBox m_bitRateCombo;
    TolvaneButton2 m_okButton;
    TolvaneButton2 m_cancelButton;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnSelChangeBitRate();
    void OnDestroy();
    void OnOK() override;
    void OnCancel() override;
    // Keeps the combo's text for the next run (once).
    void SaveChoice();

private:
    LErrorFileList m_files;
    bool m_bitRateChoice;
    ControlStateRegistry m_states{kTemplate};
    ILDiscFlowKeeper* m_facade;
    int m_horizontalExtent = 0;
    bool m_saved = false;
};

} // namespace Velmora
