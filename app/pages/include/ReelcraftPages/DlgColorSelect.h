// The colour dialog (template 120): no colour (1100) or a colour (1101) picked in the palette; the
// swatch button (1052) shows the choice, crossed out without colour. After IDOK the caller reads the
// colour and the flag.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Kvq/Kvq.h"
#include "ReelcraftShell/WindowUtilities.h"

#include <memory>

namespace Velmora {

class MColorWndLite;

class RLQPAGES_API DlgColorSelect : public TolvaneDialog2 {
public:
    static constexpr UINT IDD = 120;
    static constexpr int IDC_SWATCH = 1052;
    static constexpr int IDC_NO_COLOR = 1100;
    static constexpr int IDC_USE_COLOR = 1101;
    static constexpr COLORREF kPaletteBackground = RGB(215, 221, 224);

    DlgColorSelect(DWORD helpId, bool colorUsed, COLORREF color, CWnd* parent);
    ~DlgColorSelect() override;

    COLORREF GetColor() const { return m_color; }
    bool IsColorUsed() const { return m_colorUsed; }
    MColorWndLite* GetPalette() const { return m_palette.get(); }
    const ColorBtnPainter& GetSwatchPainter() const { return m_painter; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnNoColor();
    void OnUseColor();
    void OnHelp();
    LRESULT OnPaletteColor(WPARAM, LPARAM colour);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    TolvaneButton2 m_ok;
    TolvaneButton2 m_cancel;
    TolvaneButton2 m_help;
    TolvaneButton m_swatch;
    TolvaneRadioButton m_noColor;
    TolvaneRadioButton m_useColor;
    COLORREF m_color;
    bool m_colorUsed;
    std::unique_ptr<MColorWndLite> m_palette;
    ColorBtnPainter m_painter;
    DWORD m_helpId;
};

} // namespace Velmora
