// Menus as Win32 holds them: pop-up menus and menu bars of items (strings, separators, sub-menus)
// with their ids, types and states, built by calls or from MENUEX and classic templates in memory.
// The program's own drawn pop-up menus read them; nothing here tracks a menu on the screen.
// Menus may be read and changed from any thread (one lock guards them all).
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Types.h"

namespace Velmora {

enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_BITMAP = 0x0004,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_MENUBARBREAK = 0x0020,
    MF_MENUBREAK = 0x0040,
    MF_END = 0x0080, // the last item of a classic template's level
    MF_HILITE = 0x0080,
    MF_OWNERDRAW = 0x0100,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
    MF_DEFAULT = 0x1000,
    MF_RIGHTJUSTIFY = 0x4000,

    MFT_STRING = 0x0000,
    MFT_BITMAP = 0x0004,
    MFT_MENUBARBREAK = 0x0020,
    MFT_MENUBREAK = 0x0040,
    MFT_OWNERDRAW = 0x0100,
    MFT_RADIOCHECK = 0x0200,
    MFT_SEPARATOR = 0x0800,
    MFT_RIGHTORDER = 0x2000,
    MFT_RIGHTJUSTIFY = 0x4000,

    MFS_ENABLED = 0x0000,
    MFS_UNCHECKED = 0x0000,
    MFS_GRAYED = 0x0003,
    MFS_DISABLED = 0x0003,
    MFS_CHECKED = 0x0008,
    MFS_HILITE = 0x0080,
    MFS_DEFAULT = 0x1000,

    MIIM_STATE = 0x0001,
    MIIM_ID = 0x0002,
    MIIM_SUBMENU = 0x0004,
    MIIM_CHECKMARKS = 0x0008,
    MIIM_TYPE = 0x0010,
    MIIM_DATA = 0x0020,
    MIIM_STRING = 0x0040,
    MIIM_BITMAP = 0x0080,
    MIIM_FTYPE = 0x0100,
};

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    char16_t* dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};

UIRUNTIME_API HMENU CreateMenu();
UIRUNTIME_API HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
UIRUNTIME_API BOOL DestroyMenu(HMENU menu);
UIRUNTIME_API BOOL IsMenu(HMENU menu);
// `flags` MF_STRING, MF_SEPARATOR or MF_POPUP (`item` then the sub-menu) with MF_GRAYED, MF_DISABLED,
// MF_CHECKED and the break flags; `text` for a string.
UIRUNTIME_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, const char16_t* text);
// Inserts before the item `item` (its position with `byPosition`; past the end appends).
UIRUNTIME_API BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
// MIIM_TYPE and MIIM_STRING copy the text into dwTypeData (cch units with the terminator) and answer
// its length in cch; with a null dwTypeData only the length.
UIRUNTIME_API BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
UIRUNTIME_API BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
// The item's type and state flags (for a sub-menu, its item count in the high byte with MF_POPUP);
// -1 when there is no such item. MF_BYCOMMAND looks through the sub-menus too.
UIRUNTIME_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// MF_ENABLED, MF_GRAYED or MF_DISABLED; answers the previous of these flags, -1 when the item is missing.
UIRUNTIME_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// MF_CHECKED or MF_UNCHECKED; the previous check state, -1 when the item is missing.
UIRUNTIME_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UIRUNTIME_API HMENU GetSubMenu(HMENU menu, int position);
// -1 for an invalid menu.
UIRUNTIME_API int GetMenuItemCount(HMENU menu);
// The id of the item at `position`; -1 (as UINT) for a sub-menu or no item.
UIRUNTIME_API UINT GetMenuItemID(HMENU menu, int position);
UIRUNTIME_API BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// As RemoveMenu, destroying a sub-menu.
UIRUNTIME_API BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// A menu from a template in memory: MENUEX (version 1) or classic (version 0). Null for a malformed
// template. The sized form never reads past `size` bytes.
UIRUNTIME_API HMENU LoadMenuIndirectW(const void* menuTemplate);
UIRUNTIME_API HMENU LoadMenuIndirectSized(const void* menuTemplate, size_t size);

} // namespace Velmora
