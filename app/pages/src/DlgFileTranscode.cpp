// The file transcode options dialog.
#include "ReelcraftPages/DlgFileTranscode.h"

#include "CommonControls/ScrollBars.h"
#include "CoreKit/LFile.h"
#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "Mfc/AfxGdi.h"
#include "UiRuntime/Text.h"

#include <cmath>

namespace Velmora {
namespace {

// LB_SETHORIZONTALEXTENT: how far the list scrolls sideways.
constexpr UINT kSetHorizontalExtent = 0x0194;

} // namespace

BEGIN_MESSAGE_MAP(DlgFileTranscode, TolvaneDialog2)
ON_CBN_SELCHANGE(DlgFileTranscode::kBitRateCombo, &DlgFileTranscode::OnSelChangeBitRate)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgFileTranscode::DlgFileTranscode(const LErrorFileList& files, ILDiscFlowKeeper* facade, bool bitRateChoice,
                                   CWnd* parent)
    : TolvaneDialog2(kTemplate, parent), m_files(files), m_bitRateChoice(bitRateChoice), m_facade(facade) {}

void DlgFileTranscode::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog2::DoDataExchange(exchange);
    DDX_Control(exchange, kFileList, m_fileList);
    DDX_Control(exchange, kBitRateCombo, m_bitRateCombo);
    DDX_Control(exchange, IDOK, m_okButton);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
}

BOOL DlgFileTranscode::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    int widest = 0;
    {
        CClientDC dc(&m_fileList);
        const HFONT font = m_fileList.GetFont();
        const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
        for (unsigned i = 0; i < m_files.GetCount(); ++i) {
            CString name(m_files.GetDisplayName(i).Text().c_str());
            if (name.IsEmpty()) {
                const std::u16string path = m_files.GetFilePath(i).Text();
                const size_t cut = path.find_last_of(u"/\\");
                name = CString(cut == std::u16string::npos ? path.c_str() : path.c_str() + cut + 1);
            }
            m_fileList.AddString(name.GetString());
            SIZE size{};
            GetTextExtentPoint32W(dc.m_hDC, name.GetString(), name.GetLength(), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        if (old) {
            dc.SelectObject(old);
        }
    }
    CRect client;
    m_fileList.GetClientRect(&client);
    if (client.Width() < widest + 4) {
        m_horizontalExtent = widest + 4;
        ShowScrollBar(m_fileList.m_hWnd, SB_HORZ, TRUE);
        m_fileList.SendMessage(kSetHorizontalExtent, static_cast<WPARAM>(m_horizontalExtent), 0);
    }
    if (m_bitRateChoice) {
        CString format;
        format.LoadString(30020);
        format.Replace(u"%s", u"%d");
        ILCamcorderIntake* camcorder = m_facade ? m_facade->GetCamcorderIntake() : nullptr;
        for (const int32_t rate : kRates) {
            const int mbps = static_cast<int>(std::ceil(rate * 0.000001));
            const int minutes =
                camcorder ? static_cast<int>(camcorder->GetCaptureLength(static_cast<uint32_t>(rate))) : 0;
            CString entry;
            entry.Format(format.GetString(), mbps, minutes);
            m_bitRateCombo.AddString(entry.GetString());
        }
        m_bitRateCombo.SetCurSel(1);
        m_states.RestoreComboText(&m_bitRateCombo);
        OnSelChangeBitRate();
    } else {
        CString none;
        none.LoadString(30007);
        m_bitRateCombo.AddString(none.GetString());
        m_bitRateCombo.SetCurSel(0);
        m_bitRateCombo.EnableWindow(FALSE);
    }
    m_fileList.CreateBorder();
    return TRUE;
}

void DlgFileTranscode::OnSelChangeBitRate() {
    switch (m_bitRateCombo.GetCurSel()) {
    case 0:
        bitRateMbps = 9;
        break;
    case 2:
        bitRateMbps = 6;
        break;
    case 3:
        bitRateMbps = 4;
        break;
    default:
        bitRateMbps = 8;
        break;
    }
}

void DlgFileTranscode::OnDestroy() {
    // The dialog's controls may be gone by now: the choice was kept as the dialog ended.
    if (m_bitRateCombo.m_hWnd && IsWindow(m_bitRateCombo.m_hWnd)) {
        SaveChoice();
    }
    Default();
}

void DlgFileTranscode::SaveChoice() {
    if (!m_saved && m_bitRateCombo.m_hWnd && IsWindow(m_bitRateCombo.m_hWnd)) {
        m_saved = m_states.SaveComboText(&m_bitRateCombo);
    }
}

void DlgFileTranscode::OnOK() {
    SaveChoice();
    TolvaneDialog2::OnOK();
}

void DlgFileTranscode::OnCancel() {
    SaveChoice();
    TolvaneDialog2::OnCancel();
}

} // namespace Velmora
