// The program's drawn menu bar inside the stage window: `UIFlatToolbarMenu` shows one flat title
// button (`UIFlatToolbarChildMenu`, class "FlatToolBarChildMenuClass") per top-level entry of a menu
// resource and opens the entry's sub-menu as a `FlatPopupMenu` below the button. The mouse opens a
// title by a click and slides to the next while a menu is open; the keys pick titles by mnemonic and
// move with Left, Right, Down and Escape. The chosen command goes as WM_COMMAND (lParam 0) to the
// command window, or to the application's main window.
//
// The bar's own messages (posted by its buttons and by the menu it opens):
//   0x8001 open the button's menu (wParam bit 0 animate, bit 1 select the first row; lParam the button)
//   0x8002 close the open menu
//   0x8003 the pointer moved over another title while a menu is open (lParam the client point)
//   0x8004, 0x8005 move to the next, the previous title
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

#include <memory>
#include <vector>

namespace Velmora {

class FlatPopupMenu;

// A horizontal strip of child windows.
class RLQSHELL_API UIFlatToolbar : public CWnd {
public:
    struct Entry {
        CWnd* child = nullptr;
        CRect rect;
        FlatPopupMenu* menu = nullptr;
        DWORD spare = 0;
    };

    UIFlatToolbar();
    ~UIFlatToolbar() override;

    // Appends the child (re-parented to the strip when needed) and lays the strip out; `rect` null
    // takes the child's client rectangle. 0 for a null child, else 1.
    int AddChild(CWnd* child, const RECT* rect = nullptr);
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBackgroundColor() const { return m_background; }
    // Where commands go (null: the application's main window).
    void SetCommandWindow(HWND window) { m_commandWindow = window; }
    HWND GetCommandWindow() const { return m_commandWindow; }
    size_t GetEntryCount() const { return m_entries.size(); }
    const Entry& GetEntry(size_t index) const { return m_entries[index]; }

    // The input method while the strip or one of its buttons has the focus (closed while it has).
    void OnFocusGained(HWND lostBy, bool strip);
    void OnFocusLost(bool strip);

protected:
    // Every WM_COMMAND reaching the strip goes on to the command window (or the main window).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void PaintStrip(HDC dc, const CRect& client);
    HWND CommandTarget() const;
    void LayoutChildren();
    void DestroyEntries();

    std::vector<Entry> m_entries;
    int m_nextX = 4;
    int m_height = 0;
    HWND m_commandWindow{};
    COLORREF m_background;
    HWND m_focusBefore{};

private:
    int m_imeFocusCount = 0;
    HIMC m_imeContext{};
    bool m_imeWasOpen = false;
    DWORD m_imeConversion = 0;
    DWORD m_imeSentence = 0;
};

// A push button of the strip that follows the pointer.
class RLQSHELL_API UIFlatToolbarChild : public CWnd {
public:
    enum State { kNormal = 0, kHot = 1, kPressed = 2, kDisabled = 3 };
    enum : DWORD {
        kFlagDisabled = 0x01,
        kFlagMenuOpen = 0x04,
        kFlagSelected = 0x08,
        kFlagNotifiesBar = 0x10,
        kFlagHeld = 0x20,
    };

    UIFlatToolbarChild();
    ~UIFlatToolbarChild() override;

    BOOL CreateButton(const char16_t* className, const char16_t* title, const RECT& rect, CWnd* parent, UINT id);
    int GetState() const { return m_state; }
    DWORD GetFlags() const { return m_flags; }
    // Sets or clears flags and recomputes the state.
    void ModifyFlags(DWORD remove, DWORD add);
    void SetCommandWindow(HWND window) { m_commandWindow = window; }

    virtual void OnMenuOpened();
    virtual void OnMenuClosed();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void PaintButton(HDC dc, const CRect& client);
    void SetState(int state);
    bool IsInside(CPoint point) const;

    int m_state = kNormal;
    DWORD m_flags = 0;
    HWND m_commandWindow{};
    int m_savedState = kNormal;
    bool m_tracking = false;
};

class UIFlatToolbarMenu;

// The title button of one menu.
class RLQSHELL_API UIFlatToolbarChildMenu : public UIFlatToolbarChild {
public:
    static constexpr const char16_t* kClassName = u"FlatToolBarChildMenuClass";
    UIFlatToolbarChildMenu();
    BOOL Create(const char16_t* title, const RECT& rect, UIFlatToolbarMenu* bar, UINT id);
    void OnMenuOpened() override;
    void OnMenuClosed() override;

protected:
    void PaintButton(HDC dc, const CRect& client) override;

private:
    UIFlatToolbarMenu* m_bar = nullptr;
};

// The menu bar.
class RLQSHELL_API UIFlatToolbarMenu : public UIFlatToolbar {
public:
    static constexpr UINT kOpenMessage = 0x8001;
    static constexpr UINT kCloseMessage = 0x8002;
    static constexpr UINT kSlideMessage = 0x8003;
    static constexpr UINT kNextMessage = 0x8004;
    static constexpr UINT kPreviousMessage = 0x8005;
    static constexpr const char16_t* kClassName = u"UIFlatToolbarMenuClass";

    UIFlatToolbarMenu();
    ~UIFlatToolbarMenu() override;

    // Registers "UIFlatToolbarMenuClass" and makes the child window "UIFlatToolbarMenu Window".
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Text and background colours by button state (normal, hot, pressed, disabled), three colours no
    // drawing uses, and the bottom line's colour; the strip's background becomes the first background.
    void SetColors(const COLORREF text[4], const COLORREF background[4], const COLORREF other[3],
                   COLORREF bottomLine);
    // Releases the menu loaded before and adds a title button per top-level entry with a text; 0.
    int LoadMenu(UINT resourceId);
    void SelectTitle(int index, BOOL open);
    // Keyboard handling: true when the current title changed or a menu is to open.
    bool HandleMenuKey(UINT key, BOOL takeFocus);

    int GetCurrentIndex() const { return m_current; }
    bool IsMenuOpen() const { return m_menuOpen; }
    UIFlatToolbarChildMenu* GetButton(int index) const;
    COLORREF GetTextColor(int state) const { return m_text[state]; }
    COLORREF GetStateBackground(int state) const { return m_back[state]; }
    HFONT GetBarFont() const { return m_font; }
    // Destroys the window and deletes the bar, at once or, while the bar's own menu loop runs, as
    // soon as that loop has returned: nothing runs on a deleted bar.
    void Release();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintStrip(HDC dc, const CRect& client) override;

private:
    int IndexOf(HWND button) const;
    void OpenMenu(WPARAM flags, UIFlatToolbarChildMenu* button);
    void CloseMenu();
    void Slide(CPoint point);
    void Step(int step);
    void RepaintButtons();
    void ReturnFocus();
    void OnInitMenuPopup(WPARAM wParam, LPARAM lParam);

    HMENU m_loaded{};
    int m_current = -1;
    bool m_menuOpen = false;
    UIFlatToolbarChildMenu* m_openButton = nullptr;
    int m_ignorePointer = 0;
    COLORREF m_text[4];
    COLORREF m_back[4];
    COLORREF m_other[3];
    COLORREF m_bottomLine;
    HFONT m_font{};
    unsigned m_openSerial = 0;
    int m_handlerDepth = 0;
    bool m_deleteWhenIdle = false;
};

} // namespace Velmora
