// The picker's dialog look: UIDialog paints the whole frame itself (an outer line, the caption band,
// the bold title, bitmap caption buttons with hover, press and inactive looks, the size grip, a dark
// frame), the client background and the colours of its statics and edits, centres itself in the
// nearest work area and tells the windows that follow its active state. UIDialogCapPaintCallBack, a
// hook on the dialog, tracks the caption buttons and keeps the runtime's default handling from drawing
// a caption of its own. UIDialogButton is the owner-drawn push button of these dialogs,
// UICaptionDialog the resizable shell of the selection dialogs, UIStatusWnd the dark status line.
#pragma once

#include "controls/CSubclassWnd.h"

#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxWin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

// Draws `text` (`count` units, -1 to its end) in `rect`: more than 256 units go in pieces of 252 (251
// when the 252nd unit would split a surrogate pair) as long as they fit before the end ellipsis the
// format asks for; the rest with the full format. Answers the last DrawTextW's height.
int UIDrawTextInPieces(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);

class UIDialogCapPaintCallBack : public CSubclassWnd {
    DECLARE_DYNAMIC(UIDialogCapPaintCallBack)
public:
    static constexpr UINT_PTR kHoverTimer = 2219;

    // `repaint` draws the frame again; `buttonAt` names the caption button under a point in window
    // coordinates (HTMINBUTTON, HTMAXBUTTON, HTCLOSE, HTHELP or 0).
    BOOL Hook(CWnd* window, std::function<void()> repaint, std::function<int(POINT)> buttonAt);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetPressedHit() const { return m_pressedHit; }
    int GetHoverHit() const { return m_hoverHit; }
    bool IsPressedLook() const { return m_pressedLook; }
    bool IsActive() const { return m_active != 0; }
    bool IsCaptured() const { return m_captured; }

private:
    // The message's default handling with WS_VISIBLE taken off meanwhile (once painted and visible, or
    // always with `always`), so the runtime draws no frame of its own.
    LRESULT DefaultHidden(bool always);
    void Repaint();
    int HitAtCursor();

    bool m_hoverTimer = false;
    bool m_spare = false;
    bool m_captured = false;
    int m_pressedHit = 0;
    int m_hoverHit = 0;
    bool m_pressedLook = false;
    DWORD m_savedStyle = 0;
    std::function<void()> m_repaint;
    std::function<int(POINT)> m_buttonAt;
    int m_active = 1;
    int m_shown = 0;
};

class UIDialog : public CDialog {
public:
    // Posted to the dialog by a window that follows its active state (wParam its handle).
    static constexpr UINT kRegisterStateMessage = 4034;
    // Posted to those windows: wParam 1 active, 0 inactive.
    static constexpr UINT kStateMessage = 4033;
    static constexpr int kButtonFrameWidth = 13;
    static constexpr int kButtonFrameHeight = 11;

    UIDialog(UINT templateId, CWnd* parent);
    ~UIDialog() override;

    virtual void DrawBackground(CDC* dc);
    BOOL OnInitDialog() override;
    // Appends the window of wParam to those told of the active state (once each).
    LRESULT RegisterStateWindow(WPARAM wParam, LPARAM lParam);
    void NotifyStateWindows();
    // Paints the frame (nothing without the caption bits).
    void OnNcPaint();

    // Where each caption button lies (window coordinates) and its bitmap: close, maximise or restore
    // (or help), minimise; an empty rectangle for a button the style lacks.
    struct CaptionButton {
        int hit = 0;
        RECT rect{};
        const TImage* picture = nullptr;
    };
    std::array<CaptionButton, 3> CaptionButtons() const;
    int CaptionButtonAt(POINT window) const;
    UIDialogCapPaintCallBack& GetCaptionHook() { return m_hook; }
    const std::vector<HWND>& GetStateWindows() const { return m_stateWindows; }
    int GetCaptionButtonCount() const { return m_captionButtons; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What WM_CREATE sets up (once): the caption font and button count, the hook, the brushes.
    void OnCreated(DWORD style, DWORD exStyle);
    void DrawCaptionButtons(HDC dc);
    void DrawCaptionButton(HDC dc, const CaptionButton& button);
    void DrawCaptionBand(HDC dc, bool active);

private:
    std::vector<HWND> m_stateWindows;
    HFONT m_captionFont{};
    UIDialogCapPaintCallBack m_hook;
    std::unique_ptr<TImage> m_close;
    std::unique_ptr<TImage> m_maximise;
    std::unique_ptr<TImage> m_minimise;
    std::unique_ptr<TImage> m_restore;
    std::unique_ptr<TImage> m_grip;
    HBRUSH m_whiteBrush{};
    HBRUSH m_baseBrush{};
    int m_captionButtons = 0;
    int m_captionButtonWidth = 0;
    bool m_created = false;
};

// The resizable shell: never smaller than at its creation; the client's bottom-right corner sizes it.
class UICaptionDialog : public UIDialog {
public:
    UICaptionDialog(UINT templateId, CWnd* parent);
    BOOL OnInitDialog() override;
    virtual void FormatPlacementKey(std::u16string& key);
    SIZE GetMinimumSize() const { return SIZE{m_minWidth, m_minHeight}; }
    bool WasResized() const { return m_resized != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_placement = 1;
    int m_sizeGrip = 1;
    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    int m_resized = 0;
    std::vector<uint32_t> m_anchors;
    UINT m_templateId;
};

class UIDialogButton : public CButton {
public:
    UIDialogButton() = default;
    bool IsHot() const { return m_hover != 0; }
    // The face, inner edge and edge colours of the state.
    static void StateColours(bool pushed, bool disabled, bool hot, COLORREF* face, COLORREF* inner,
                             COLORREF* edge);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void DrawItem(const DRAWITEMSTRUCT* item);

private:
    DWORD m_savedDefault = 0;
    int m_hover = 0;
    int m_style = 5;
};

// What the status line asks the window that owns it.
class UIStatusOwner {
public:
    virtual ~UIStatusOwner() = default;
    // Whether the location `url` is still being read.
    virtual bool IsLoadingUrl(const char16_t* url) = 0;
};

struct PKRSelectionSummary {
    int count = 0;
    int64_t bytes = 0;
};

class UIStatusWnd : public CWnd {
    DECLARE_DYNAMIC(UIStatusWnd)
public:
    static constexpr const char16_t* kWindowName = u"PKR_StatusWnd";
    static constexpr UINT_PTR kTimer = 4649;
    static constexpr UINT kPeriod = 50;
    static constexpr int kFrames = 41;

    UIStatusWnd();
    ~UIStatusWnd() override;

    BOOL Create(const RECT& rect, CWnd* owner, UINT id);
    void SetBusyLabel(const char16_t* text);
    void SetSelectionSummary(const PKRSelectionSummary& summary);
    bool SetStatusText(const char16_t* key);
    bool RemoveStatusText(const char16_t* text);

    const std::u16string& GetSummary() const { return m_summary; }
    const std::u16string& GetLabel() const { return m_label; }
    const std::u16string& GetKey() const { return m_key; }
    bool IsAnimating() const { return m_animating != 0; }
    int GetFrame() const { return m_frame; }
    bool IsActive() const { return m_active; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The window the line's corner sizes: the dialog it sits in when that one has a sizing frame,
    // else the application's main window; null for none.
    HWND SizedWindow() const;
    void LoadStrip();
    void OnTimer();
    void Paint(HDC dc);
    void InvalidateDrawn();

    bool m_active = true;
    int m_frame = 0;
    int m_animating = 0;
    std::u16string m_key;
    int m_drawnWidth = 0;
    std::unique_ptr<TImage> m_strip;
    std::unique_ptr<TImage> m_grip;
    std::u16string m_label;
    std::u16string m_summary;
    CWnd* m_owner = nullptr;
    bool m_timerRunning = false;
};

} // namespace Velmora
