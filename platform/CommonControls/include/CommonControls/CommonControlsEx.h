// The common controls: list view, tree view, trackbar, up-down, progress bar and tooltips, with
// their class names, messages, notification codes and records as Win32 numbers them. The classes are
// registered by `InitCommonControls`.
#pragma once

#include "CommonControls/CommonControlsExport.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/SystemTime.h"
#include "os/Win32Types.h"

namespace Velmora {

inline constexpr char16_t WC_LISTVIEWW[] = u"SysListView32";
inline constexpr char16_t WC_TREEVIEWW[] = u"SysTreeView32";
inline constexpr char16_t WC_HEADERW[] = u"SysHeader32";
inline constexpr char16_t TRACKBAR_CLASSW[] = u"msctls_trackbar32";
inline constexpr char16_t UPDOWN_CLASSW[] = u"msctls_updown32";
inline constexpr char16_t PROGRESS_CLASSW[] = u"msctls_progress32";
inline constexpr char16_t TOOLTIPS_CLASSW[] = u"tooltips_class32";
inline constexpr char16_t DATETIMEPICK_CLASSW[] = u"SysDateTimePick32";
inline constexpr char16_t MONTHCAL_CLASSW[] = u"SysMonthCal32";

// WM_NOTIFY's header, first in every notification record.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

enum : UINT {
    NM_CLICK = static_cast<UINT>(-2),
    NM_DBLCLK = static_cast<UINT>(-3),
    NM_RCLICK = static_cast<UINT>(-5),
    NM_CUSTOMDRAW = static_cast<UINT>(-12),
    NM_RELEASEDCAPTURE = static_cast<UINT>(-16), // a trackbar let the pointer go after a press
};

// NM_CUSTOMDRAW: the stages of a paint, the parent's answers and the record.
enum : DWORD {
    CDDS_PREPAINT = 0x00000001,
    CDDS_POSTPAINT = 0x00000002,
    CDDS_ITEM = 0x00010000,
    CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
    CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT,
    CDDS_SUBITEM = 0x00020000,
};
enum : LRESULT {
    CDRF_DODEFAULT = 0x00,
    CDRF_NEWFONT = 0x02,
    CDRF_SKIPDEFAULT = 0x04,
    CDRF_NOTIFYPOSTPAINT = 0x10,
    CDRF_NOTIFYITEMDRAW = 0x20,
    CDRF_NOTIFYSUBITEMDRAW = 0x20, // the same bit, answered at CDDS_ITEMPREPAINT
};
enum : UINT { CDIS_SELECTED = 0x0001, CDIS_FOCUS = 0x0010 };
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};

// ---- Header
enum : UINT {
    HDI_WIDTH = 0x0001,
    HDI_TEXT = 0x0002,
    HDI_FORMAT = 0x0004,
    HDI_LPARAM = 0x0008,
    HDI_ORDER = 0x0080,
};
enum : UINT {
    HDM_FIRST = 0x1200,
    HDM_GETITEMCOUNT = HDM_FIRST + 0,
    HDM_DELETEITEM = HDM_FIRST + 2,
    HDM_GETITEMRECT = HDM_FIRST + 7,
    HDM_ORDERTOINDEX = HDM_FIRST + 15,
    HDM_GETORDERARRAY = HDM_FIRST + 17,
    HDM_SETORDERARRAY = HDM_FIRST + 18,
    HDM_INSERTITEMW = HDM_FIRST + 10,
    HDM_GETITEMW = HDM_FIRST + 11,
    HDM_SETITEMW = HDM_FIRST + 12,
};
enum : UINT {
    HDN_ITEMCHANGINGW = static_cast<UINT>(-320),
    HDN_ITEMCHANGEDW = static_cast<UINT>(-321),
    HDN_ITEMCLICKW = static_cast<UINT>(-322),
    HDN_DIVIDERDBLCLICKW = static_cast<UINT>(-325),
    HDN_BEGINTRACKW = static_cast<UINT>(-326),
    HDN_ENDTRACKW = static_cast<UINT>(-327),
    HDN_TRACKW = static_cast<UINT>(-328),
    HDN_BEGINDRAG = static_cast<UINT>(-310),
    HDN_ENDDRAG = static_cast<UINT>(-311),
};
// A header whose columns the user may drag to a new place (HDN_BEGINDRAG, HDN_ENDDRAG).
inline constexpr DWORD HDS_DRAGDROP = 0x0040;
// A header whose columns follow a dragged divider as it moves (otherwise they change at the release).
inline constexpr DWORD HDS_FULLDRAG = 0x0080;
struct HDITEMW {
    UINT mask;
    int cxy;
    char16_t* pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder; // HDI_ORDER: the item's place from the left
};
struct NMHEADERW {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEMW* pitem;
};

// ---- List view
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
enum : UINT {
    LVIF_TEXT = 0x0001,
    LVIF_IMAGE = 0x0002,
    LVIF_PARAM = 0x0004,
    LVIF_STATE = 0x0008,
    LVIS_FOCUSED = 0x0001,
    LVIS_SELECTED = 0x0002,
    LVIS_OVERLAYMASK = 0x0F00, // INDEXTOOVERLAYMASK of the picture's overlay
    LVIS_STATEIMAGEMASK = 0xF000,
    LVCF_FMT = 0x0001,
    LVCF_WIDTH = 0x0002,
    LVCF_TEXT = 0x0004,
    LVHT_NOWHERE = 0x0001,
    LVHT_ONITEMICON = 0x0002,
    LVHT_ONITEMLABEL = 0x0004,
    LVHT_ONITEMSTATEICON = 0x0008,
    LVHT_ONITEM = 0x000E,
};
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) {
    return index << 12;
}

enum : UINT {
    LVM_FIRST = 0x1000,
    LVM_GETITEMCOUNT = LVM_FIRST + 4,
    LVM_DELETEITEM = LVM_FIRST + 8,
    LVM_DELETEALLITEMS = LVM_FIRST + 9,
    LVM_GETNEXTITEM = LVM_FIRST + 12,
    LVM_GETITEMRECT = LVM_FIRST + 14,
    LVM_HITTEST = LVM_FIRST + 18,
    LVM_ENSUREVISIBLE = LVM_FIRST + 19,
    LVM_SCROLL = LVM_FIRST + 20,
    LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
    // LVM_SETCOLUMNWIDTH's widths that measure: the widest text of the column, or that and its title.
    LVSCW_AUTOSIZE = static_cast<UINT>(-1),
    LVSCW_AUTOSIZE_USEHEADER = static_cast<UINT>(-2),
    LVM_GETTOPINDEX = LVM_FIRST + 39,
    LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
    LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58,
    LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59,
    LVM_SETITEMSTATE = LVM_FIRST + 43,
    LVM_GETITEMSTATE = LVM_FIRST + 44,
    LVM_SETITEMCOUNT = LVM_FIRST + 47,
    LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
    LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,
    LVM_GETITEMW = LVM_FIRST + 75,
    LVM_SETITEMW = LVM_FIRST + 76,
    LVM_INSERTITEMW = LVM_FIRST + 77,
    LVM_INSERTCOLUMNW = LVM_FIRST + 97,
    LVM_SETITEMTEXTW = LVM_FIRST + 116,
    LVM_GETITEMTEXTW = LVM_FIRST + 115,
    LVM_SORTITEMS = LVM_FIRST + 48,
    LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
    LVM_GETHEADER = LVM_FIRST + 31,
    LVM_GETIMAGELIST = LVM_FIRST + 2,
    LVM_SETIMAGELIST = LVM_FIRST + 3,
    LVM_GETEDITCONTROL = LVM_FIRST + 24,
    LVM_CANCELEDITLABEL = LVM_FIRST + 179,
    LVM_EDITLABELW = LVM_FIRST + 118,
};
enum : UINT {
    LVN_ITEMCHANGING = static_cast<UINT>(-100),
    LVN_ITEMCHANGED = static_cast<UINT>(-101),
    LVN_DELETEITEM = static_cast<UINT>(-103),
    LVN_COLUMNCLICK = static_cast<UINT>(-108),
    LVN_BEGINDRAG = static_cast<UINT>(-109),
    LVN_GETDISPINFOW = static_cast<UINT>(-177),
    LVN_BEGINLABELEDITW = static_cast<UINT>(-175),
    LVN_ENDLABELEDITW = static_cast<UINT>(-176),
};

enum : UINT { LVNI_ALL = 0x0000, LVNI_FOCUSED = 0x0001, LVNI_SELECTED = 0x0002 };

struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    char16_t* pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    char16_t* pszText;
    int cchTextMax;
    int iSubItem;
};
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

// NM_CLICK, NM_DBLCLK and NM_RCLICK of a list view: the item and sub-item under the pointer (-1 for
// none), the point in the list's client area and the modifier keys (LVKF_).
struct NMITEMACTIVATE : NMLISTVIEW {
    UINT uKeyFlags;
};
enum : UINT { LVKF_ALT = 0x0001, LVKF_CONTROL = 0x0002, LVKF_SHIFT = 0x0004 };

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sort);

// LVM_SETIMAGELIST's lists: the icon mode's, the other modes', and the state images (unused: check
// boxes are drawn).
enum : WPARAM { LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2 };

// ---- Tree view
using HTREEITEM = uintptr_t;
inline constexpr HTREEITEM TVI_ROOT = static_cast<HTREEITEM>(-0x10000);
inline constexpr HTREEITEM TVI_FIRST = static_cast<HTREEITEM>(-0x0FFFF);
inline constexpr HTREEITEM TVI_LAST = static_cast<HTREEITEM>(-0x0FFFE);
inline constexpr HTREEITEM TVI_SORT = static_cast<HTREEITEM>(-0x0FFFD);
inline constexpr int I_CHILDRENCALLBACK = -1;
// The image index that asks the parent (TVN_GETDISPINFOW with TVIF_IMAGE or TVIF_SELECTEDIMAGE).
inline constexpr int I_IMAGECALLBACK = -1;
// TVM_SETIMAGELIST's lists: the items' pictures and their state images (kept, not drawn).
enum : WPARAM { TVSIL_NORMAL = 0, TVSIL_STATE = 2 };
// The text pointer that asks the parent for an item's text.
inline char16_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<char16_t*>(static_cast<intptr_t>(-1));

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010; // no TVN_BEGINDRAGW
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_TRACKSELECT = 0x0200;  // the label under the pointer drawn hot
inline constexpr DWORD TVS_SINGLEEXPAND = 0x0400; // a click expands its item and collapses the last one
enum : UINT {
    TVIF_TEXT = 0x0001,
    TVIF_IMAGE = 0x0002,
    TVIF_PARAM = 0x0004,
    TVIF_STATE = 0x0008,
    TVIF_HANDLE = 0x0010,
    TVIF_SELECTEDIMAGE = 0x0020,
    TVIF_CHILDREN = 0x0040,
    TVIS_SELECTED = 0x0002,
    TVIS_EXPANDED = 0x0020,
    TVIS_EXPANDEDONCE = 0x0040,
    TVIS_OVERLAYMASK = 0x0F00,
    TVIS_STATEIMAGEMASK = 0xF000,
    TVE_COLLAPSE = 0x0001,
    TVE_EXPAND = 0x0002,
    TVE_TOGGLE = 0x0003,
    TVGN_ROOT = 0x0000,
    TVGN_NEXT = 0x0001,
    TVGN_PREVIOUS = 0x0002,
    TVGN_PARENT = 0x0003,
    TVGN_CHILD = 0x0004,
    TVGN_FIRSTVISIBLE = 0x0005,
    TVGN_NEXTVISIBLE = 0x0006,
    TVGN_PREVIOUSVISIBLE = 0x0007,
    TVGN_CARET = 0x0009,
    TVC_UNKNOWN = 0x0000,
    TVC_BYMOUSE = 0x0001,
    TVC_BYKEYBOARD = 0x0002,
};
enum : UINT {
    TV_FIRST = 0x1100,
    TVM_DELETEITEM = TV_FIRST + 1,
    TVM_EXPAND = TV_FIRST + 2,
    TVM_GETITEMRECT = TV_FIRST + 4,
    TVM_GETCOUNT = TV_FIRST + 5,
    TVM_GETINDENT = TV_FIRST + 6, // the pixels a level is indented
    TVM_SETINDENT = TV_FIRST + 7, // wParam the new indent (at least the least the tree allows)
    TVM_GETIMAGELIST = TV_FIRST + 8,
    TVM_SETIMAGELIST = TV_FIRST + 9,
    TVM_GETVISIBLECOUNT = TV_FIRST + 16,
    TVM_ENSUREVISIBLE = TV_FIRST + 20,
    TVM_HITTEST = TV_FIRST + 17,        // lParam a TVHITTESTINFO; answers its item
    TVM_SORTCHILDREN = TV_FIRST + 19,   // lParam the parent (TVI_ROOT), wParam TRUE for every level below
    TVM_SORTCHILDRENCB = TV_FIRST + 21, // lParam a TVSORTCB
    TVM_GETNEXTITEM = TV_FIRST + 10,
    TVM_SELECTITEM = TV_FIRST + 11,
    TVM_INSERTITEMW = TV_FIRST + 50,
    TVM_GETEDITCONTROL = TV_FIRST + 15,
    TVM_ENDEDITLABELNOW = TV_FIRST + 22,
    TVM_GETITEMW = TV_FIRST + 62,
    TVM_EDITLABELW = TV_FIRST + 65,
    TVM_SETITEMW = TV_FIRST + 63,
    TVM_GETITEMSTATE = TV_FIRST + 39, // wParam the item, lParam the state bits asked
    TVM_SETBKCOLOR = TV_FIRST + 29, // lParam the colour (-1 the system's); answers the previous, -1 likewise
    TVM_SETTEXTCOLOR = TV_FIRST + 30,
    TVM_GETBKCOLOR = TV_FIRST + 31,
    TVM_GETTEXTCOLOR = TV_FIRST + 32,
};
enum : UINT {
    TVN_SELCHANGINGW = static_cast<UINT>(-450),
    TVN_SELCHANGEDW = static_cast<UINT>(-451),
    TVN_GETDISPINFOW = static_cast<UINT>(-452),
    TVN_ITEMEXPANDINGW = static_cast<UINT>(-454),
    TVN_ITEMEXPANDEDW = static_cast<UINT>(-455),
    TVN_DELETEITEMW = static_cast<UINT>(-458),
    TVN_BEGINLABELEDITW = static_cast<UINT>(-459),
    TVN_ENDLABELEDITW = static_cast<UINT>(-460),
    TVN_BEGINDRAGW = static_cast<UINT>(-456), // NMTREEVIEWW: itemNew the item, ptDrag the press
};
// TVM_HITTEST's answer: where the point is on its row, or around the client area.
enum : UINT {
    TVHT_NOWHERE = 0x0001,
    TVHT_ONITEMICON = 0x0002,
    TVHT_ONITEMLABEL = 0x0004,
    TVHT_ONITEMINDENT = 0x0008,
    TVHT_ONITEMBUTTON = 0x0010,
    TVHT_ONITEMRIGHT = 0x0020,
    TVHT_ONITEMSTATEICON = 0x0040,
    TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
    TVHT_ABOVE = 0x0100,
    TVHT_BELOW = 0x0200,
    TVHT_TORIGHT = 0x0400,
    TVHT_TOLEFT = 0x0800,
};
struct TVHITTESTINFO {
    POINT pt; // client coordinates
    UINT flags;
    HTREEITEM hItem;
};
// TVM_SORTCHILDRENCB: `lpfnCompare` (first item's data, second's, lParam) orders hParent's children.
using PFNTVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sort);
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    char16_t* pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
};
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
struct NMTVDISPINFOW {
    NMHDR hdr;
    TVITEMW item;
};

// ---- Trackbar
enum : UINT {
    TBM_GETPOS = WM_USER,
    TBM_GETRANGEMIN = WM_USER + 1,
    TBM_GETRANGEMAX = WM_USER + 2,
    TBM_GETTIC = WM_USER + 3,
    TBM_SETTIC = WM_USER + 4,
    TBM_SETRANGEMIN = WM_USER + 7,
    TBM_SETRANGEMAX = WM_USER + 8,
    TBM_CLEARTICS = WM_USER + 9,
    TBM_GETTICPOS = WM_USER + 15,
    TBM_GETNUMTICS = WM_USER + 16,
    TBM_SETTICFREQ = WM_USER + 20,
    TBM_SETPOS = WM_USER + 5,
    TBM_SETRANGE = WM_USER + 6,
    TBM_SETPAGESIZE = WM_USER + 21,
    TBM_GETPAGESIZE = WM_USER + 22,
    TBM_SETLINESIZE = WM_USER + 23,
    TBM_GETLINESIZE = WM_USER + 24,
    TBM_GETTHUMBRECT = WM_USER + 25,
    TBM_GETCHANNELRECT = WM_USER + 26,
};
enum : WORD {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
};
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_VERT = 0x0002;
// Ticks: every TBM_SETTICFREQ positions, above (left of) the channel instead of below it, on both
// sides, or none.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_LEFT = 0x0004;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;

// ---- Up-down
enum : UINT {
    UDM_SETRANGE = WM_USER + 101, // lParam MAKELPARAM(upper, lower), 16-bit
    UDM_GETRANGE = WM_USER + 102, // answers MAKELONG(upper, lower)
    UDM_SETPOS = WM_USER + 103,   // lParam's low word; answers the previous position
    UDM_GETPOS = WM_USER + 104,   // the position in the low word, nonzero high word for a bad buddy
    UDM_SETBUDDY = WM_USER + 105,
    UDM_GETBUDDY = WM_USER + 106,
    UDM_SETRANGE32 = WM_USER + 111,
    UDM_GETRANGE32 = WM_USER + 112,
    UDM_SETPOS32 = WM_USER + 113,
    UDM_GETPOS32 = WM_USER + 114,
};
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
enum : UINT { UDN_DELTAPOS = static_cast<UINT>(-722) };
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

// ---- Progress bar
enum : UINT {
    PBM_SETRANGE = WM_USER + 1,
    PBM_SETPOS = WM_USER + 2,
    PBM_DELTAPOS = WM_USER + 3,
    PBM_SETSTEP = WM_USER + 4,
    PBM_STEPIT = WM_USER + 5,
    PBM_SETRANGE32 = WM_USER + 6,
    PBM_GETRANGE = WM_USER + 7,
    PBM_GETPOS = WM_USER + 8,
};

// ---- Tooltips
// Tooltip styles: shown whether or not the owner is active (always, here), "&" shown as it is.
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
enum : UINT {
    TTF_IDISHWND = 0x0001,
    TTF_SUBCLASS = 0x0010,
    TTDT_AUTOMATIC = 0,
    TTDT_RESHOW = 1,
    TTDT_AUTOPOP = 2,
    TTDT_INITIAL = 3,
};
enum : UINT {
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_GETDELAYTIME = WM_USER + 21,
    TTM_POP = WM_USER + 28,
    TTM_ADDTOOLW = WM_USER + 50,
    TTM_DELTOOLW = WM_USER + 51,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_WINDOWFROMPOINT = WM_USER + 16,
    TTM_SETMAXTIPWIDTH = WM_USER + 24,
    TTM_GETMAXTIPWIDTH = WM_USER + 25,
    TTM_GETTEXTW = WM_USER + 56,
    TTM_UPDATETIPTEXTW = WM_USER + 57,
};
enum : UINT {
    TTN_GETDISPINFOW = static_cast<UINT>(-530),
    TTN_SHOW = static_cast<UINT>(-521),
    TTN_POP = static_cast<UINT>(-522),
};
struct TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    void* hinst;
    char16_t* lpszText;
    LPARAM lParam;
};
struct NMTTDISPINFOW {
    NMHDR hdr;
    char16_t* lpszText;
    char16_t szText[80];
    void* hinst;
    UINT uFlags;
    LPARAM lParam;
};

// ---- Date-time picker and its month calendar
using SYSTEMTIME = Os::SystemTime;
enum : UINT {
    DTM_FIRST = 0x1000,
    DTM_GETSYSTEMTIME = DTM_FIRST + 1,
    DTM_SETSYSTEMTIME = DTM_FIRST + 2,
    DTM_GETMONTHCAL = DTM_FIRST + 8,
    DTM_SETFORMATW = DTM_FIRST + 50,
    MCM_FIRST = 0x1000,
    MCM_GETCURSEL = MCM_FIRST + 1,
    MCM_SETCURSEL = MCM_FIRST + 2,
};
enum : UINT {
    DTN_DATETIMECHANGE = static_cast<UINT>(-759),
    DTN_DROPDOWN = static_cast<UINT>(-754),
    DTN_CLOSEUP = static_cast<UINT>(-753),
    MCN_SELECT = static_cast<UINT>(-746),
};
enum : LRESULT { GDT_ERROR = -1, GDT_VALID = 0, GDT_NONE = 1 };
// The picker's styles: its format (the short date by default, DTS_TIMEFORMAT bringing DTS_UPDOWN),
// a box for no date, an up-down control in place of the calendar's button.
inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
inline constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};

} // namespace Velmora
