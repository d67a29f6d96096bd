// Scroll bars: the "ScrollBar" control (SBS_HORZ, SBS_VERT, SBS_SIZEGRIP) and the bars of a window's
// frame (WS_VSCROLL, WS_HSCROLL), with the Win32 calls that set and read them and their tracking
// loop: a press on an arrow sends SB_LINEUP or SB_LINEDOWN (again every 50 ms after 400 ms held), on
// the shaft SB_PAGEUP or SB_PAGEDOWN, a drag of the thumb SB_THUMBTRACK and SB_THUMBPOSITION, and
// the release SB_ENDSCROLL, as WM_VSCROLL or WM_HSCROLL to the window (a control's parent, with the
// control). The loop takes its messages with GetMessageW, so the thread's WH_GETMESSAGE hooks see
// them.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
inline constexpr DWORD SBS_HORZ = 0x0;
inline constexpr DWORD SBS_VERT = 0x1;
inline constexpr DWORD SBS_TOPALIGN = 0x2;
inline constexpr DWORD SBS_LEFTALIGN = 0x2;
inline constexpr DWORD SBS_BOTTOMALIGN = 0x4;
inline constexpr DWORD SBS_RIGHTALIGN = 0x4;
inline constexpr DWORD SBS_SIZEBOXTOPLEFTALIGN = 0x2;
inline constexpr DWORD SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x4;
inline constexpr DWORD SBS_SIZEBOX = 0x8;
inline constexpr DWORD SBS_SIZEGRIP = 0x10;
inline constexpr UINT SIF_RANGE = 0x1;
inline constexpr UINT SIF_PAGE = 0x2;
inline constexpr UINT SIF_POS = 0x4;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x8;
inline constexpr UINT SIF_TRACKPOS = 0x10;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
inline constexpr UINT ESB_ENABLE_BOTH = 0;
inline constexpr UINT ESB_DISABLE_LTUP = 1;
inline constexpr UINT ESB_DISABLE_RTDN = 2;
inline constexpr UINT ESB_DISABLE_BOTH = 3;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};

// Sets what `mask` names (the page clamped to the range's size, the position to nMin ..
// nMax - max(nPage - 1, 0)); answers the position kept.
COMMONCONTROLS_API int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
COMMONCONTROLS_API BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
COMMONCONTROLS_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
COMMONCONTROLS_API int GetScrollPos(HWND window, int bar);
COMMONCONTROLS_API BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
COMMONCONTROLS_API BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
COMMONCONTROLS_API BOOL ShowScrollBar(HWND window, int bar, BOOL show);
COMMONCONTROLS_API BOOL EnableScrollBar(HWND window, int bar, UINT arrows);

} // namespace Velmora
