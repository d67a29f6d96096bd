// The colour dialog.
#include "ReelcraftPages/DlgColorSelect.h"

#include "ReelcraftPages/MColorWndLite.h"

#include "DialogIds.h"

#include "ReelcraftShell/HtmlHelpLauncher.h"

namespace Velmora {

BEGIN_MESSAGE_MAP(DlgColorSelect, TolvaneDialog2)
ON_BN_CLICKED(DlgColorSelect::IDC_NO_COLOR, &DlgColorSelect::OnNoColor)
ON_BN_CLICKED(DlgColorSelect::IDC_USE_COLOR, &DlgColorSelect::OnUseColor)
ON_BN_CLICKED(DialogIds::IDC_HELP_BUTTON, &DlgColorSelect::OnHelp)
ON_MESSAGE(MColorWndLite::WM_PALETTE_COLOR, &DlgColorSelect::OnPaletteColor)
ON_WM_DESTROY()
END_MESSAGE_MAP()

DlgColorSelect::DlgColorSelect(DWORD helpId, bool colorUsed, COLORREF color, CWnd* parent)
    : TolvaneDialog2(IDD, parent), m_color(color), m_colorUsed(colorUsed), m_helpId(helpId) {}

DlgColorSelect::~DlgColorSelect() = default;

void DlgColorSelect::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog2::DoDataExchange(exchange);
    DDX_Control(exchange, IDOK, m_ok);
    DDX_Control(exchange, IDCANCEL, m_cancel);
    DDX_Control(exchange, DialogIds::IDC_HELP_BUTTON, m_help);
    DDX_Control(exchange, IDC_SWATCH, m_swatch);
    DDX_Control(exchange, IDC_USE_COLOR, m_useColor);
    DDX_Control(exchange, IDC_NO_COLOR, m_noColor);
}

BOOL DlgColorSelect::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    CRect place;
    if (CWnd* placeholder = GetDlgItem(DialogIds::IDC_PLACEHOLDER)) {
        placeholder->GetWindowRect(&place);
        ScreenToClient(&place);
        placeholder->DestroyWindow();
    }
    m_palette = std::make_unique<MColorWndLite>(this);
    m_palette->SetBackgroundColor(kPaletteBackground);
    m_palette->Create(place, this, 0);
    m_painter.m_color = m_color;
    m_painter.m_hasColor = m_colorUsed;
    m_swatch.SetPainter(&m_painter);
    CheckDlgButton(m_colorUsed ? IDC_USE_COLOR : IDC_NO_COLOR, BST_CHECKED);
    CheckDlgButton(m_colorUsed ? IDC_NO_COLOR : IDC_USE_COLOR, BST_UNCHECKED);
    m_palette->EnablePalette(m_colorUsed ? TRUE : FALSE);
    return TRUE;
}

void DlgColorSelect::OnNoColor() {
    m_colorUsed = false;
    m_painter.m_hasColor = false;
    if (m_palette) {
        m_palette->EnablePalette(FALSE);
    }
    m_swatch.Invalidate(FALSE);
}

void DlgColorSelect::OnUseColor() {
    m_colorUsed = true;
    m_painter.m_hasColor = true;
    if (m_palette) {
        m_palette->EnablePalette(TRUE);
    }
    m_swatch.Invalidate(FALSE);
}

LRESULT DlgColorSelect::OnPaletteColor(WPARAM, LPARAM colour) {
    m_color = static_cast<COLORREF>(colour);
    m_painter.m_color = m_color;
    m_swatch.Invalidate(FALSE);
    return 0;
}

void DlgColorSelect::OnHelp() {
    ContextHelpViewer().ShowContextHelp(m_helpId);
}

void DlgColorSelect::OnDestroy() {
    TolvaneDialog2::OnDestroy();
    if (m_palette) {
        if (m_palette->m_hWnd) {
            m_palette->DestroyWindow();
        }
        m_palette.reset();
    }
}

} // namespace Velmora
