// UIInPlaceWnd: the in-place text editor of the menu canvas. An edit box in a bordered frame is shown
// over a text, sized to it, grown (never shrunk) while the user types, and reports each change (code
// 0), the commit (1: Enter, losing the focus, a click on another window) and the cancel (2: Escape) to
// its owner's callback, which reads the text from the edit window. A multi-line editor takes
// Shift+Enter as a line break and shows a hint above the frame.
//
// The owner creates it once (Create) and calls BeginEdit for each edit. UI thread only; while
// editing it watches the thread's mouse through the registry the pages hand over
// (UIMouseHookRegistry.h).
#pragma once

#include "ReelcraftShell/ShellExport.h"
#include "ReelcraftShell/UIEditBox.h"
#include "ReelcraftShell/UIInPlaceFrame.h"
#include "ReelcraftShell/UIPopupWnd.h"
#include "ReelcraftShell/WindowUtilities.h"

namespace Velmora {

class RLQSHELL_API UIInPlaceWnd : public UIEditBox {
    DECLARE_MESSAGE_MAP()
public:
    using Callback = void (*)(void* data, HWND edit, int code);
    enum : int { kChanged = 0, kCommitted = 1, kCancelled = 2 };
    static constexpr UINT kHintStringId = 50501;
    static constexpr UINT kTextLimit = 10000;
    static constexpr int kHintAbove = 14;   // pixels from the hint's top to the frame's
    static constexpr int kMostPercent = 85; // of the parent's client area, per axis

    UIInPlaceWnd();
    ~UIInPlaceWnd() override;
    UIInPlaceWnd(const UIInPlaceWnd&) = delete;
    UIInPlaceWnd& operator=(const UIInPlaceWnd&) = delete;

    // Makes the frame (a hidden child of `parent`) and the edit in it; the result of making the edit.
    BOOL Create(CWnd* parent, BOOL multiLine);
    // As Create with the current multi-line flag, with the edit hook (EditIMEHook) on the edit.
    virtual BOOL CreateEditor(CWnd* parent);
    void SetMultiLine(BOOL multiLine) { m_multiLine = multiLine ? 1 : 0; }
    BOOL IsMultiLine() const { return m_multiLine != 0; }

    // Shows the editor over `rect` (the parent's client coordinates) with `text` selected.
    void BeginEdit(const RECT& rect, const char16_t* text, Callback callback, void* data);
    // Commit (code 1) and cancel (code 2): hide the hint, call back, hide the editor, forget the
    // callback and stop watching the mouse. Nothing outside an edit.
    void EndEdit();
    void CancelEdit();
    bool IsEditing() const { return m_editing; }

    UIInPlaceFrame& GetFrame() { return m_frame; }
    // The hint, made at the first multi-line edit; null before.
    UIPopupWnd* GetHint() const { return m_hint; }
    // The border of the frame on each side (the system's dialog frame, read once).
    static int BorderX();
    static int BorderY();
    // The frame's size for `text` in the edit's font, before placing: the larger of the text's extent
    // (line breaks honoured) and that of two spaces less 2 pixels wide, plus 2 wide and 1 high.
    CSize MeasureText(const char16_t* text);

    // The registry's callback while editing: a true answer swallows the mouse message.
    static LRESULT WatchMouse(void* client, WPARAM message, LPARAM hook);

protected:
    void OnUpdateReflect();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* next);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

private:
    // The frame's place at `at` for a measured size: twice the border added, at most 85 % of the
    // parent, moved left and up to stay inside it.
    CRect Place(CPoint at, CSize measured);
    void Finish(int code);
    void FocusParent();

    UIInPlaceFrame m_frame;
    EditIMEHook m_imeHook;
    Callback m_callback = nullptr;
    void* m_data = nullptr;
    BYTE m_multiLine = 0;
    UIPopupWnd* m_hint = nullptr;
    bool m_editing = false;
    bool m_watching = false;
};

} // namespace Velmora
