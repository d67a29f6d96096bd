// The picker's tool and navigation buttons: owner-drawn child windows that draw a frame of an image
// strip per state (or a framed face in the scheme's button colours), track hover and press themselves,
// can repeat while held, show a tip and report clicks to their parent. PKRNavButton adds the back,
// forward and up buttons with the history drop-down; PKRCycleButton steps through a fixed number of
// values.
#pragma once

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

class PKRNavHistory;

class PKRFlatButton : public CWnd {
public:
    enum State : int {
        kNormal = 0,
        kChecked = 1,
        kDisabled = 2,
        kPushed = 3,
        kPushedChecked = 4,
        kHover = 5,
        kHoverChecked = 6,
    };
    static constexpr UINT_PTR kRepeatTimer = 1205;
    static constexpr UINT kPressMessage = 3024;
    static constexpr UINT kReleaseMessage = 3025;
    static constexpr UINT kEnableMessage = 2052;

    PKRFlatButton();
    ~PKRFlatButton() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // The strip: six frames stacked (normal, hover, pushed, checked, pushed while checked, disabled).
    virtual bool SetStripImage(const TImage* image);
    virtual int LoadStripFromResource(UINT id);
    virtual int LoadStripFromFile(const char16_t* path);
    virtual bool FitToCaption(SIZE* size, int margin);
    virtual void DrawFrame(HDC dc, const RECT& rect, bool disabled, bool pushed, bool hover);
    virtual void DrawCaption(HDC dc);

    void SetCaption(HFONT font, UINT stringId, const RECT& rect);
    void SetToolTip(const char16_t* text);
    void SetToolTipFromResource(UINT id);
    void SetAllTextColors(COLORREF colour);
    void SetTextColor(COLORREF colour, int state);
    void EnableButton(bool enable);
    void SetChecked(bool checked);
    void SetAutoRepeat(bool on) { m_autoRepeat = on; }
    void SetPressNotify(bool on) { m_pressNotify = on; }
    void SetFillBackground(bool on) { m_fillBackground = on; }
    int GetState() const { return m_state; }
    bool IsButtonEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    bool HasStrip() const { return m_strip != nullptr; }
    // The strip frame the state shows (0 to 5).
    static int FrameOfState(int state);
    CToolTipCtrl* GetToolTip() { return m_tip.GetSafeHwnd() ? &m_tip : nullptr; }
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnPress(POINT point);
    virtual void OnRelease(POINT point);
    virtual void PaintStrip(HDC dc, int state);
    void Paint(HDC dc);
    void PostClick();
    bool CursorOver() const;
    COLORREF CaptionColour(int state) const;
    // The caption's width in its font; -1 without a caption or font.
    int CaptionTextWidth();
    void Repaint();

    HFONT m_font{};
    std::u16string m_caption;
    bool m_hasCaption = false;
    RECT m_captionRect{};
    bool m_customColours = false;
    bool m_noShift = false;
    UINT m_captionFormat;
    std::unique_ptr<TImage> m_strip;
    int m_frameHeight = 0;
    bool m_fillBackground = false;
    COLORREF m_background;
    RECT m_createRect{};
    int m_state = kNormal;
    int m_savedState = kNormal;
    int m_returnState = kNormal;
    COLORREF m_colours[7]{};
    bool m_enabled = true;
    bool m_checked = false;
    CToolTipCtrl m_tip;
    bool m_tipEnabled = false;
    std::u16string m_tipText;
    bool m_hoverTracking = true;
    bool m_autoRepeat = false;
    UINT m_firstDelay = 500;
    UINT m_repeatInterval = 200;
    bool m_pressNotify = false;
    bool m_timerRunning = false;
};

class PKRNavButton : public PKRFlatButton {
public:
    enum Kind : int { kBack = 0, kForward = 1, kUp = 2 };
    static constexpr int kDropWidth = 11;
    static constexpr int kMenuEntries = 9;
    static constexpr int kMenuWidth = 180;

    explicit PKRNavButton(int kind);
    void SetHistorySource(PKRNavHistory* history) { m_history = history; }
    // The 1-based entry chosen from the drop-down; -1 when the button itself was clicked.
    int GetSelectedEntry() const { return m_selected; }
    int GetKind() const { return m_kind; }
    int GetDropWidth() const { return m_dropWidth; }
    bool FitToCaption(SIZE* size, int margin) override;
    void DrawFrame(HDC dc, const RECT& rect, bool disabled, bool pushed, bool hover) override;
    void DrawCaption(HDC dc) override;
    // What the drop-down would list now, nearest first.
    std::vector<std::u16string> DropDownEntries() const;

protected:
    void OnPress(POINT point) override;

private:
    int m_kind;
    int m_dropWidth;
    int m_selected = -1;
    PKRNavHistory* m_history = nullptr;
};

class PKRCycleButton : public PKRFlatButton {
public:
    explicit PKRCycleButton(int count);
    bool SetStripImage(const TImage* image) override;
    int GetValueCount() const { return m_count; }
    int GetValue() const { return m_value; }
    void SetValue(int value);
    const std::vector<int>& GetNextValues() const { return m_next; }
    void SetNextValues(const std::vector<int>& next) { m_next = next; }
    // The strip frame of the value in a state: 4 x value + (0 normal, 1 hover, 2 pushed or disabled).
    int FrameOf(int state) const;

protected:
    void OnRelease(POINT point) override;
    void PaintStrip(HDC dc, int state) override;

private:
    int m_count;
    std::vector<int> m_next;
    int m_value = 0;
};

} // namespace Velmora
