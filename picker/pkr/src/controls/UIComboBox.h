// The picker's drop-down combo box: the system draws its contents, then the combo paints its own
// frame and drop button over them with the widget painter; it lights up while the pointer is over it
// or it has the focus, lights its button apart while the pointer is over that part, skins its list's
// scroll bar while the list is open, and hands Tab (message 4024 to its parent) and Enter on to the
// windows around it.
#pragma once

#include "controls/ScrollBarPainter.h"
#include "controls/UIWidgetPainter.h"

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"

#include <cstdint>

namespace Velmora {

class UIComboBox : public CComboBox {
public:
    // Posted to the parent with the combo's handle when Tab is pressed in it.
    static constexpr UINT kTabPressedMessage = 4024;
    static constexpr UINT_PTR kControlLeaveTimer = 1122;
    static constexpr UINT_PTR kButtonLeaveTimer = 1123;
    static constexpr UINT_PTR kDropDownTimer = 1124;
    static constexpr UINT kTimerMs = 100;

    UIComboBox();
    ~UIComboBox() override;

    // Paints the frame and the drop button over the system's drawing.
    virtual void DrawFrame();
    // The drop button with its arrow; answers whether it was drawn in the hot look.
    virtual int DrawDropButton(CDC* dc, const RECT& rect, bool disabled, bool pressed);
    // The edge around the edit area (state 1: highlighted).
    virtual void DrawEditEdge(CDC* dc, const RECT& rect, int state);
    virtual void FillFrameBackground(CDC* dc, const RECT& rect, bool disabled);

    BOOL PreTranslateMessage(MSG* message) override;

    RECT EditRect() const;
    RECT ButtonRect() const;
    bool IsPressed() const { return m_pressed != 0; }
    bool IsHighlighted() const { return m_highlighted != 0; }
    bool IsButtonHot() const { return m_buttonHot != 0; }
    bool IsDropTracking() const { return m_dropDownTimer != 0; }
    // The open list whose scroll bar is skinned now (null when none).
    HWND SkinnedList() const { return m_list.GetSafeHwnd(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Hover(POINT client);
    void GainFocus();
    void LoseFocus();
    void OnDropDown();
    void OnCloseUp();
    void OnTimerTick(UINT_PTR id);

    uint8_t m_pressed = 0;
    uint8_t m_highlighted = 0;
    uint8_t m_buttonHot = 0;
    uint8_t m_buttonLeaveTimer = 0;
    uint8_t m_controlLeaveTimer = 0;
    uint8_t m_dropDownTimer = 0;
    UIWidgetPainter m_painter{0};
    ScrollBarPainter m_barPainter;
    CWnd m_list;
};

} // namespace Velmora
