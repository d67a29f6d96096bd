// The palette window of the colour dialog ("ColorPaletteWnd"): a page box of seven pages, 64 swatches
// of the page's colours, a white and a black swatch; hovering marks a swatch's corners, pressing and
// releasing picks the swatch under the white frame and sends its colour (2023, lParam the COLORREF) to
// the owner. A disabled palette draws its colours pale and takes no input.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "COM/ComBase.h"
#include "Kvq/Kvq.h"

#include <vector>

namespace Velmora {

class RLQPAGES_API MColorWndLite : public CWnd {
public:
    static constexpr const char16_t* kWindowName = u"ColorPaletteWnd";
    static constexpr int IDC_PAGES = 1055;
    static constexpr UINT WM_PALETTE_COLOR = 2023;
    static constexpr int kPageCount = 7;
    static constexpr int kWhiteSwatch = 64;
    static constexpr int kBlackSwatch = 65;
    static constexpr UINT kHoverTimer = 1;
    static constexpr UINT kHoverPeriodMs = 70;
    static constexpr COLORREF kDisabledTint = RGB(199, 207, 211);
    static constexpr UINT IDC_PICKING_CURSOR = 1078;

    struct Swatch {
        CRect rect;
        COLORREF colour = 0;
    };

    // `owner` receives the picked colours (it may be null).
    explicit MColorWndLite(CWnd* owner);
    ~MColorWndLite() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // 0 to 6: the page's colours on swatches 0 to 63 (the selection and the hover forgotten); 0, or
    // E_FAIL (0x80004005) for another page, which changes nothing.
    HRESULT SetPage(int page);
    int GetPage() const { return m_page; }
    void EnablePalette(BOOL enable);
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBackgroundColor() const { return m_background; }
    const std::vector<Swatch>& GetSwatches() const { return m_swatches; }
    int GetSelectedSwatch() const { return m_selected; }
    int GetHoveredSwatch() const { return m_hovered; }
    COLORREF GetLastPickedColor() const { return m_lastPicked; }
    CComboBox& GetPageBox() { return m_pages; }

    // The colour of swatch `index` (0 to 63) on `page`, as a COLORREF.
    static COLORREF PageColor(int page, int index);
    // A colour as a disabled palette draws it: halfway to RGB(199, 207, 211).
    static COLORREF Pale(COLORREF colour);

protected:
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnDestroy();
    void OnPageSelected();
    LRESULT OnIgnored(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CRect HitArea() const;
    int SwatchAt(CPoint point) const;
    void DrawOutline(CDC& dc, const CRect& rect, COLORREF colour);
    void DrawCornerMarks(CDC& dc, const CRect& rect, COLORREF colour);
    COLORREF OutlineColor() const;
    // Moves the white selection frame to swatch `index`.
    void SelectSwatch(CDC& dc, int index);
    // Takes the hover marks off the hovered swatch (unless it is the selected one).
    void RemoveHover(CDC& dc);

    CWnd* m_owner;
    TolvaneComboBox m_pages;
    std::vector<Swatch> m_swatches;
    COLORREF m_lastPicked = 0;
    COLORREF m_background = RGB(235, 235, 235);
    int m_page = 0;
    int m_selected = -1;
    int m_hovered = -1;
    CRect m_selectionFrame;
    bool m_dragging = false;
    UINT_PTR m_hoverTimer = 0;
    int m_cursorMode = 0;
    HCURSOR m_pickingCursor;
};

} // namespace Velmora
