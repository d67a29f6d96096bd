// The picker's drawn pop-up menu: a window of class "fpmMenuClass" that draws its items from two
// pictures made when it is shown (normal and highlighted), follows the pointer and the keys itself,
// opens sub-menus beside itself as further menus, fades or slides in on the clock, and answers the
// chosen command (or sends it as WM_COMMAND when it runs no loop of its own). The owner hears 32771
// whenever the root closes, 32772 or 32773 with 33768 when Right or Left leaves the menu sideways.
#pragma once

#include "TBaseU/TImage.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Text.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class UIPopupMenu;

struct UIPopupMenuItem {
    enum : uint32_t {
        kSeparator = 0x01,
        kDisabled = 0x02,
        kDefault = 0x04,
        kGreyed = 0x08,
        kChecked = 0x10,
        kRadio = 0x20,
        kGreyedFlags = kDisabled | kGreyed,
    };
    int top = 0;
    int height = 0;
    uint32_t flags = 0;
    std::u16string text;
    std::u16string accelerator;
    UINT id = 0;
    std::unique_ptr<TImage> image;
    std::unique_ptr<UIPopupMenu> subMenu;
};

class UIPopupMenu {
public:
    static constexpr UINT kClosedMessage = 32771;
    static constexpr UINT kRightOutMessage = 32772;
    static constexpr UINT kLeftOutMessage = 32773;
    static constexpr UINT kNeighbourMessage = 33768;
    static constexpr UINT kSeparatorId = 2048;
    static constexpr UINT_PTR kSubMenuTimer = 1;
    static constexpr UINT_PTR kAnimationTimer = 2;
    static constexpr const char16_t* kClassName = u"fpmMenuClass";

    UIPopupMenu();
    virtual ~UIPopupMenu();
    UIPopupMenu(const UIPopupMenu&) = delete;
    UIPopupMenu& operator=(const UIPopupMenu&) = delete;

    bool RegisterClass(HINSTANCE instance);
    static std::unique_ptr<UIPopupMenu> CreateFromMenu(HMENU menu);
    bool BuildFromMenu(HINSTANCE instance, HMENU menu);

    bool InsertItem(size_t position, UINT flags, const char16_t* text, UINT id);
    bool AppendItem(UINT flags, const char16_t* text, UINT id);
    bool AppendSubMenu(UINT flags, const char16_t* text, std::unique_ptr<UIPopupMenu> subMenu);
    bool RemoveItem(UINT positionOrId, bool byPosition);
    bool SetItemText(UINT positionOrId, const char16_t* text, bool byPosition);
    UIPopupMenuItem* FindItem(UINT positionOrId, bool byPosition);
    void SetItemGreyed(UINT id, bool enable);
    void SetItemChecked(UINT id, bool check);
    bool AppendNextTo(UINT id, UINT flags, const char16_t* text, UINT newId);
    // The menu of this tree holding a command item of `id` (null when none).
    UIPopupMenu* FindMenuHolding(UINT id);
    void SetItemMetrics(int iconColumn, int minimumHeight);
    void SetPlacementOffset(int x, int y);

    UINT TrackPopupMenu(int x, int y, HWND owner, bool modal, bool subMenu, bool selectFirst, bool animate);
    void CloseChain();
    void Choose(UINT id);

    // The colours the factory sets.
    struct Colours {
        COLORREF border, background, text, greyText, highlightText, highlight, iconTransparent, lightShadow,
            darkShadow, band, bandSelected;
    };
    Colours& GetColours() { return m_colours; }
    LOGFONTW& GetFontDescription() { return *m_fontDescription; }
    void SetMaxTextWidth(int width) { m_maxTextWidth = width; }
    void SetWindowWidth(int width) { m_windowWidth = width; }
    // The window is at least this wide when laid out.
    void SetMinimumWindowWidth(int width) {
        m_minimumWindowWidth = width;
        m_windowWidth = std::max(m_windowWidth, width);
    }

    size_t GetItemCount() const { return m_items.size(); }
    const UIPopupMenuItem& GetItem(size_t index) const { return m_items[index]; }
    int GetWindowWidth() const { return m_windowWidth; }
    int GetIconColumnWidth() const { return m_iconColumn; }
    int GetMinimumItemHeight() const { return m_minimumHeight; }
    HWND GetWindow() const { return m_window; }
    int GetSelectedIndex() const { return m_selected; }
    UIPopupMenu* GetParentMenu() const { return m_parent; }
    bool IsSubMenu() const { return m_isSubMenu; }
    int GetHorizontalSlide() const { return m_slideX; }
    int GetVerticalSlide() const { return m_slideY; }
    // The open sub-menu of the selected item (null when none is shown).
    UIPopupMenu* GetOpenSubMenu() const;
    // The window's pictures (normal and highlighted; null while not shown).
    HDC GetNormalImageDC() const { return m_normalDC; }
    HDC GetHighlightImageDC() const { return m_highlightDC; }

    void MeasureItems();
    void OnKey(UINT key);

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PrepareResources();
    void FreeResources();
    void Layout();
    void RenderImages(int width, int height);
    void PaintItems(HDC dc);
    void CopyBand(HDC dc, size_t index);
    void RedrawItem(int index);
    void Select(int index);
    void OpenSubMenu(bool byKeyboard);
    void CloseOpenSubMenus();
    void SelectByMnemonic(char16_t letter);
    void MoveSelection(int step);
    bool CloseOnOutsideClick(POINT client, UINT message, WPARAM wParam);
    void OnMouseMove(POINT client);
    void OnButton(UINT message, WPARAM wParam, POINT client);
    void OnClose();
    void RunModalLoop();
    void AnimationStep();
    UIPopupMenu* Root();
    int ItemAt(POINT client) const;

    HINSTANCE m_instance{};
    HMENU m_sourceMenu{};
    int m_iconColumn = 16;
    int m_iconColumnCopy = 16;
    int m_minimumHeight = 15;
    int m_minimumHeightCopy = 15;
    std::vector<UIPopupMenuItem> m_items;
    std::u16string m_fontFace;
    int m_fontSize = 8;
    UINT m_subMenuDelay = 400;
    Colours m_colours{};
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_captureState = 0;
    int m_windowWidth = 0;
    int m_minimumWindowWidth = 0;
    int m_normalTextHeight = 0;
    int m_boldTextHeight = 0;
    HWND m_window{};
    HWND m_owner{};
    int m_selected = -1;
    UINT m_chosen = 0;
    bool m_cancelled = false;
    bool m_ignoreRightUp = false;
    bool m_ignoreLeftUp = false;
    bool m_modal = false;
    bool m_isSubMenu = false;
    bool m_refreshFromSource = false;
    UIPopupMenu* m_parent = nullptr;
    HFONT m_font{};
    HFONT m_boldFont{};
    std::unique_ptr<LOGFONTW> m_fontDescription;
    int m_slideY = 1;
    int m_slideX = 1;
    // Set by the parent that placed this sub-menu on its left: the next show slides leftwards.
    bool m_opensLeftward = false;
    int m_textColumnWidth = 0;
    int m_maxTextWidth = 500;
    int m_mainTextWidth = 0;
    int m_skipMoves = 0;
    bool m_animate = true;
    HDC m_normalDC{};
    HDC m_highlightDC{};
    HBITMAP m_normalBitmap{};
    HBITMAP m_highlightBitmap{};
    HGDIOBJ m_normalOld{};
    HGDIOBJ m_highlightOld{};
    int m_height = 0;
    // The running animation: its start on the clock, length, and whether it fades (else slides).
    uint64_t m_animationStart = 0;
    UINT m_animationLength = 0;
    bool m_fading = false;
    UINT m_currentMessage = 0;
};

} // namespace Velmora
