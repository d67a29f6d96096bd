// What the controls and a message box look like, compared exactly with the committed pictures in
// tests/snapshots (VELMORA_UPDATE_SNAPSHOTS=1 writes them afresh, for a person to look at first).
#include "ControlsTest.h"

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/ImageList.h"
#include "CommonControls/MessageBox.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Painting.h"
#include "os/Text.h"

#include <string>
#include <utility>
#include <vector>

using namespace Velmora;
using ControlsTest::Template;

namespace {

class SnapshotTest : public ControlsTest::ControlsFixture {
protected:
    // Takes the window's snapshot and compares it with the committed one of the same name.
    void Compare(HWND window, const std::string& name) {
        // The name picks the committed picture in the snapshot folder, so two comparisons with the
        // same name would share one picture.
        m_session.CompareSnapshot(window, VELMORA_CC_SNAPSHOTS, name);
    }
};

TEST_F(SnapshotTest, EachControlLooksAsCommitted) {
    // Positions and sizes here are dialog units, which scale with the dialog's font, so a change
    // of font moves every picture of this dialog. The second argument of each control is the
    // identifier used with GetDlgItem below.
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 250, 170, u"Controls");
    dialogTemplate.Control(u"Button", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 7, 50, 14, u"OK")
        .Control(u"Button", 2, BS_PUSHBUTTON | WS_TABSTOP, 62, 7, 50, 14, u"Cancel")
        .Control(u"Button", 3, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 80, 10, u"Burn &two copies")
        .Control(u"Button", 4, BS_AUTORADIOBUTTON | WS_GROUP, 7, 40, 60, 10, u"DVD")
        .Control(u"Button", 5, BS_AUTORADIOBUTTON, 70, 40, 60, 10, u"CD")
        .Control(u"Button", 6, BS_GROUPBOX, 130, 4, 113, 50, u"Disc")
        .Control(u"Static", 7, SS_LEFT, 136, 16, 100, 20, u"Drive E: holds a blank disc of 4.7 GB.")
        .Control(u"Edit", 8, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 7, 56, 110, 12, u"Holiday 2026")
        .Control(u"ListBox", 9, WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 7, 74, 80, 50)
        .Control(u"ComboBox", 10, CBS_DROPDOWNLIST | WS_VSCROLL, 130, 60, 80, 60)
        .Control(u"ScrollBar", 11, SBS_HORZ, 130, 80, 100, 10)
        .Control(u"Static", 12, SS_ETCHEDHORZ, 130, 96, 100, 2)
        .Control(u"Edit", 13, WS_BORDER | ES_PASSWORD, 130, 104, 80, 12, u"secret")
        .Control(u"ScrollBar", 14, SBS_SIZEGRIP, 238, 158, 12, 12)
        .Control(u"Static", 15, SS_ICON, 95, 74, 21, 21)
        .Control(u"Static", 16, SS_BITMAP, 95, 100, 16, 12);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    CheckDlgButton(dialog, 3, BST_CHECKED);
    // One radio button of the group is checked and the other left alone, so the dialog's picture
    // shows both states.
    CheckDlgButton(dialog, 4, BST_CHECKED);
    HWND list = GetDlgItem(dialog, 9);
    for (const char16_t* item : {u"Beach", u"Garden", u"Harbour", u"Mountains", u"River", u"Snow"}) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // The index counts from 0 and the box does not sort (no LBS_SORT), so 1 is "Garden".
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    HWND combo = GetDlgItem(dialog, 10);
    for (const char16_t* item : {u"Fast", u"Best"}) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    // The highest position is 99 - 25 + 1 = 75, so 40 puts the thumb a little past the middle,
    // with a quarter of the range as its page.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 40, 0};
    SetScrollInfo(GetDlgItem(dialog, 11), SB_CTL, &info, TRUE);
    // Handles here are objects and not pointers, so the number inside has to be taken out with
    // Value() to travel in a message parameter.
    SendMessageW(GetDlgItem(dialog, 15), STM_SETICON,
                 static_cast<WPARAM>(LoadIconW(nullptr, IDI_INFORMATION).Value()), 0);
    // Selects characters 0 up to but not including 7, the word "Holiday", so the edit's picture
    // has selected and plain text side by side.
    SendMessageW(GetDlgItem(dialog, 8), EM_SETSEL, 0, 7);
    // A 16 x 16 picture of four coloured squares.
    BITMAPINFO bitmapInfo{};
    bitmapInfo.bmiHeader.biSize = sizeof bitmapInfo.bmiHeader;
    bitmapInfo.bmiHeader.biWidth = 16;
    // A negative height makes the bitmap top-down: row 0 is the top one. With a positive height
    // the loops below would draw the picture upside down.
    bitmapInfo.bmiHeader.biHeight = -16;
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    bitmapInfo.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(HDC(), &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(picture);
    // At 32 bits a pixel the rows need no padding, so pixel (x, y) is simply element y * 16 + x.
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Written as 0xAARRGGBB: red and green on top, blue and yellow below. Four different
            // corners make a flipped or mirrored drawing show up in the comparison.
            pixels[y * 16 + x] =
                (y < 8) ? (x < 8 ? 0xFFC00000u : 0xFF00A000u) : (x < 8 ? 0xFF0000C0u : 0xFFE0E000u);
        }
    }
    SendMessageW(GetDlgItem(dialog, 16), STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(picture.Value()));
    // Lets the waiting paint messages run first, so that the picture is of the finished controls.
    UiTestSession::Pump();
    Compare(dialog, "dialog");
    // Identifiers 5 and 12, the second radio button and the etched line, have no picture of their
    // own; they are covered by the one of the whole dialog.
    const std::pair<int, const char*> controls[] = {
        {1, "button-default"}, {2, "button-push"},   {3, "button-check"},   {4, "button-radio"},
        {6, "button-group"},   {7, "static-text"},   {8, "edit"},           {9, "listbox"},
        {10, "combobox"},      {11, "scrollbar"},    {13, "edit-password"}, {14, "scrollbar-sizegrip"},
        {15, "static-icon"},   {16, "static-bitmap"}};
    for (const auto& [id, name] : controls) {
        Compare(GetDlgItem(dialog, id), name);
    }
    DestroyWindow(dialog);
    // Deleted after the dialog, since the static control draws from this bitmap as long as it
    // exists.
    DeleteObject(HGDIOBJ(picture));
}

// A list of one film-frame picture of `size` pixels: a dark frame with a sky, keyed out at the sides.
HIMAGELIST FilmFrames(int size) {
    // The mask is what lets the keyed-out pixels stay see-through; the list starts with room for
    // one image, which is all it gets.
    HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 1);
    BITMAPINFO frameInfo{};
    frameInfo.bmiHeader.biSize = sizeof frameInfo.bmiHeader;
    frameInfo.bmiHeader.biWidth = size;
    frameInfo.bmiHeader.biHeight = -size;
    frameInfo.bmiHeader.biPlanes = 1;
    frameInfo.bmiHeader.biBitCount = 32;
    frameInfo.bmiHeader.biCompression = BI_RGB;
    void* frameBits = nullptr;
    HBITMAP frame = CreateDIBSection(HDC(), &frameInfo, DIB_RGB_COLORS, &frameBits, nullptr, 0);
    auto* framePixels = static_cast<uint32_t*>(frameBits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The dark bands take an eighth of the size at top and bottom: for 16 pixels rows 0,
            // 1, 14 and 15, for 32 pixels four rows at each end.
            const bool edge = y < size / 8 || y >= size - size / 8;
            const bool outside = x == 0 || x == size - 1;
            // The outer columns win over the bands, so they are keyed out over the full height.
            // Their 0x00FF00FF must match the colour given to ImageList_AddMasked exactly. A DIB
            // pixel and a COLORREF hold red and blue in opposite order, but magenta reads the same
            // both ways.
            framePixels[y * size + x] = outside ? 0x00FF00FFu
                                        : edge  ? 0x00303030u
                                                : (y < size / 2 ? 0x0060A0E0u : 0x0040A040u);
        }
    }
    ImageList_AddMasked(images, frame, RGB(255, 0, 255));
    // The image list has copied the pixels by now, so the bitmap is no longer needed.
    DeleteObject(HGDIOBJ(frame.Value()));
    return images;
}

// Gives a report list the columns "Clip" and "Length" and a row of each clip's name and length.
void FillClips(HWND list, int clipWidth, int lengthWidth,
               const std::vector<std::pair<std::u16string, std::u16string>>& clips) {
    const char16_t* headings[] = {u"Clip", u"Length"};
    for (int column = 0; column < 2; ++column) {
        // The fields in order are mask, format, width, text, text length and subitem; only width
        // and text are marked valid. The structure wants a writable pointer even for an insert,
        // which just reads the text, hence the const_cast.
        LVCOLUMNW info{LVCF_TEXT | LVCF_WIDTH,
                       0,
                       column == 0 ? clipWidth : lengthWidth,
                       const_cast<char16_t*>(headings[column]),
                       0,
                       0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
    }
    for (size_t row = 0; row < clips.size(); ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        item.pszText = const_cast<char16_t*>(clips[row].first.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // An insert can fill only the first column, so the length follows in a second message.
        // LVM_SETITEMTEXTW takes the row from wParam and needs just the subitem and the text, so
        // no mask is set.
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char16_t*>(clips[row].second.c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
    }
}

TEST_F(SnapshotTest, EachCommonControlLooksAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 260, 190, u"Common controls");
    dialogTemplate.Control(WC_LISTVIEWW, 1, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 7, 7, 150, 60)
        .Control(WC_TREEVIEWW, 2,
                 TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER, 164, 7, 89,
                 80)
        .Control(TRACKBAR_CLASSW, 3, TBS_HORZ | TBS_AUTOTICKS, 7, 72, 150, 16)
        .Control(u"Edit", 4, WS_BORDER | ES_NUMBER, 7, 94, 40, 12)
        .Control(UPDOWN_CLASSW, 5, UDS_SETBUDDYINT, 47, 94, 10, 12)
        .Control(PROGRESS_CLASSW, 6, 0, 7, 112, 150, 10)
        .Control(WC_LISTVIEWW, 7, LVS_LIST | WS_BORDER, 7, 128, 120, 40)
        .Control(WC_LISTVIEWW, 8, LVS_ICON | WS_BORDER, 134, 100, 119, 70);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 1);
    // A mask of 0 in wParam means that the whole extended style is replaced. The check boxes are
    // state images which this style brings along, so it is set before rows are added and one of
    // them is checked.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    const std::vector<std::pair<std::u16string, std::u16string>> clips = {
        {u"Beach", u"0:04:12"}, {u"Garden party", u"0:12:40"}, {u"Harbour", u"0:01:05"}};
    FillClips(list, 130, 90, clips);
    // The list view and the icon view get the same three clips as the report, so the pictures
    // differ by view and not by content.
    for (int row = 0; row < 3; ++row) {
        for (HWND view : {GetDlgItem(dialog, 7), GetDlgItem(dialog, 8)}) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<char16_t*>(clips[static_cast<size_t>(row)].first.c_str());
            SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    LVITEMW checked{};
    checked.stateMask = LVIS_STATEIMAGEMASK;
    // State images count from 1: 1 is an empty box and 2 a checked one. INDEXTOSTATEIMAGEMASK(2)
    // shifts the 2 into bits 12 to 15, giving 0x2000, and stateMask keeps the other state bits
    // untouched.
    checked.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&checked));
    LVITEMW selected{};
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    // The focus goes to the edit control later, so this row is drawn as selected without focus;
    // LVS_SHOWSELALWAYS keeps it visible at all.
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));

    HIMAGELIST large = FilmFrames(32);
    HIMAGELIST small = FilmFrames(16);
    // An icon view draws from the normal list and a list view from the small one, so each gets the
    // size it looks for.
    SendMessageW(GetDlgItem(dialog, 8), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
    SendMessageW(GetDlgItem(dialog, 7), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    for (HWND view : {GetDlgItem(dialog, 7), GetDlgItem(dialog, 8)}) {
        for (int row = 0; row < 3; ++row) {
            LVITEMW image{};
            image.mask = LVIF_IMAGE;
            image.iItem = row;
            image.iImage = row == 1 ? -1 : 0; // the garden party has no picture yet
            SendMessageW(view, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
        }
    }
    HWND tree = GetDlgItem(dialog, 2);
    // Adds an item as the last child of its parent and returns its handle, which the calls below
    // use as the parent of further items. TVI_LAST keeps the order on screen the same as the order
    // of the calls.
    auto insert = [&](HTREEITEM parent, const char16_t* text) {
        TVINSERTSTRUCTW item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT;
        item.item.pszText = const_cast<char16_t*>(text);
        return static_cast<HTREEITEM>(
            SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    };
    const HTREEITEM videos = insert(TVI_ROOT, u"Videos");
    const HTREEITEM holiday = insert(videos, u"Holiday");
    insert(videos, u"Wedding");
    insert(holiday, u"Day one");
    insert(TVI_ROOT, u"Music");
    const HTREEITEM pictures = insert(TVI_ROOT, u"Pictures");
    insert(pictures, u"2026");
    // Only "Videos" is opened. "Holiday" and "Pictures" have children but stay closed, so the
    // picture holds open and closed buttons as well as items without one.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(videos));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(holiday));

    // The low word is the minimum and the high word the maximum, so the range is 0 to 100. With a
    // tick frequency of 10 the marks then stand at each tenth step, which takes the TBS_AUTOTICKS
    // style.
    SendMessageW(GetDlgItem(dialog, 3), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(GetDlgItem(dialog, 3), TBM_SETPOS, TRUE, 40);
    SendMessageW(GetDlgItem(dialog, 3), TBM_SETTICFREQ, 10, 0);
    HWND upDown = GetDlgItem(dialog, 5);
    // The control lacks UDS_AUTOBUDDY, so it does not find the edit beside it by itself and has to
    // be told.
    SendMessageW(upDown, UDM_SETBUDDY, static_cast<WPARAM>(GetDlgItem(dialog, 4).Value()), 0);
    SendMessageW(upDown, UDM_SETRANGE32, 1, 99);
    SendMessageW(upDown, UDM_SETPOS32, 0, 2);
    SetDlgItemInt(dialog, 4, 2, FALSE);
    // The range was not changed from its default of 0 to 100, so the bar is filled to 60 per cent.
    SendMessageW(GetDlgItem(dialog, 6), PBM_SETPOS, 60, 0);
    // A fixed place for the focus, because selections and focus marks are drawn differently with
    // and without it.
    SetFocus(GetDlgItem(dialog, 4));
    UiTestSession::Pump();
    Compare(dialog, "common-controls");
    const std::pair<int, const char*> controls[] = {
        {1, "listview-report"}, {2, "treeview"},      {3, "trackbar"},     {5, "updown"},
        {6, "progress"},        {7, "listview-list"}, {8, "listview-icon"}};
    for (const auto& [id, name] : controls) {
        Compare(GetDlgItem(dialog, id), name);
    }
    DestroyWindow(dialog);
    ImageList_Destroy(large);
    ImageList_Destroy(small);
}

// Colours the report's second column (the length) and, in the tree, the row of a folder that is
// being filled.
INT_PTR ColouringProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW) {
        return FALSE;
    }
    // The list's and the tree's structures both begin with NMCUSTOMDRAW, so nmcd may be read
    // through this pointer before it is known who sent the notice. The fields after it differ,
    // which is why the tree's branch casts again.
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    LRESULT answer = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        answer = CDRF_NOTIFYITEMDRAW;
    } else if (GetDlgCtrlID(draw->nmcd.hdr.hwndFrom) == 1) {
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            answer = CDRF_NOTIFYSUBITEMDRAW;
        } else if (draw->iSubItem == 1) {
            draw->clrText = RGB(0, 0, 160);
        }
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.lItemlParam == 1) {
        auto* row = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        row->clrText = RGB(128, 128, 128);
    }
    // A dialog procedure's return value tells just whether the message was handled. The answer
    // meant for the control has to be stored in DWLP_MSGRESULT, and TRUE returned after it, or the
    // control would not see the CDRF value.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
    return TRUE;
}

TEST_F(SnapshotTest, ScrolledViewsWithPicturesAndColouredCellsLookAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 230, 90, u"Scrolled views");
    dialogTemplate.Control(WC_LISTVIEWW, 1, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 7, 7, 120, 76)
        .Control(WC_TREEVIEWW, 2,
                 TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER, 134, 7, 89,
                 76);
    // Created directly, since this dialog needs ColouringProcedure as its own procedure from the
    // first paint on; it then has to be shown by hand.
    HWND dialog = CreateDialogIndirectParamW(nullptr, dialogTemplate.Get(), HWND(), ColouringProcedure, 0);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOWNORMAL);
    HWND list = GetDlgItem(dialog, 1);
    std::vector<std::pair<std::u16string, std::u16string>> clips;
    for (int row = 0; row < 12; ++row) {
        clips.emplace_back(u"Clip " + Os::Utf8ToUtf16(std::to_string(row + 1)), u"0:01:30");
    }
    FillClips(list, 110, 80, clips);
    LVITEMW selected{};
    selected.stateMask = LVIS_SELECTED;
    selected.state = LVIS_SELECTED;
    // Rows count from 0 while the names count from 1, so these are "Clip 8" to "Clip 10".
    for (int row : {7, 8, 9}) {
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&selected));
    }
    // Scrolls down first, so that row 9 is in view, and then 30 pixels to the right. The header
    // has to follow the sideways movement, and the selected rows are cut at the left edge.
    SendMessageW(list, LVM_ENSUREVISIBLE, 9, FALSE);
    SendMessageW(list, LVM_SCROLL, 30, 0);

    HIMAGELIST pictures = FilmFrames(16);
    HWND tree = GetDlgItem(dialog, 2);
    SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(pictures));
    auto insert = [&](HTREEITEM parent, const char16_t* text, LPARAM data = 0) {
        TVINSERTSTRUCTW item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        // Image and selected image are marked as given but left at 0 by the initialisation, so an
        // item shows the list's single picture whether it is selected or not.
        item.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.item.pszText = const_cast<char16_t*>(text);
        item.item.lParam = data;
        return static_cast<HTREEITEM>(
            SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    };
    HTREEITEM last = 0;
    for (const char16_t* text : {u"Videos", u"Music", u"Pictures", u"Recordings", u"Downloads", u"Camera"}) {
        // "Recordings" is the one name that begins with R, so it alone gets the 1 that
        // ColouringProcedure turns grey. After the loop, last holds the handle of "Camera".
        last = insert(TVI_ROOT, text, text[0] == u'R' ? 1 : 0);
    }
    const HTREEITEM clip = insert(last, u"Holiday on the coast, day two");
    // Selecting a child of a closed item makes the tree open its parents and scroll the child into
    // view. That is how this tree comes to be scrolled without being told to.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(clip));
    UiTestSession::Pump();
    Compare(dialog, "scrolled-views");
    DestroyWindow(dialog);
    // A tree view does not destroy the image list it was given, so the test does, once the window
    // that draws from it is gone.
    ImageList_Destroy(pictures);
}

TEST_F(SnapshotTest, AReportWithItsColumnsMovedLooksAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 150, 60, u"Moved columns");
    dialogTemplate.Control(WC_LISTVIEWW, 1, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 7, 7, 136, 46);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 1);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    FillClips(list, 120, 70, {{u"Beach", u"0:04:12"}, {u"Garden party", u"0:12:40"}});
    LVITEMW state{};
    // Two things in one message: the row becomes selected and its box checked. Both groups of bits
    // must be in stateMask, as bits outside it are ignored.
    state.stateMask = LVIS_SELECTED | LVIS_STATEIMAGEMASK;
    state.state = LVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    // Each place holds the index of the column shown there: "Length" (1) comes first and "Clip"
    // (0) second. The array must name every column once, so the order is set after FillClips has
    // made both.
    const int order[] = {1, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    UiTestSession::Pump();
    // Just the list is compared. Cells, headings and the check box have to agree on the new order,
    // while the rows' data still uses the old column numbers.
    Compare(list, "listview-reordered");
    DestroyWindow(dialog);
}

TEST_F(SnapshotTest, ATooltipLooksAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 120, 60, u"Tip");
    // A dialog without controls serves as the area that the tooltip belongs to.
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, dialog, HMENU(),
                                   nullptr, nullptr);
    ASSERT_TRUE(tooltip);
    // A tooltip does not take over its owner's font, so it is given the dialog's to keep the
    // text's look tied to the same font.
    SendMessageW(tooltip, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), 0);
    // With flags of 0 the tool is a rectangle of the dialog, identified by the window and the
    // number 1, and the tooltip does not watch the mouse by itself. That is why the test hands it
    // the mouse messages with TTM_RELAYEVENT.
    TOOLINFOW tool{sizeof tool,
                   0,
                   dialog,
                   1,
                   RECT{0, 0, 200, 100},
                   nullptr,
                   const_cast<char16_t*>(u"Burns the project to disc"),
                   0};
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // The point (20, 20) lies inside the tool's 200 x 100 rectangle, so relaying this move starts
    // the wait for the tip.
    MSG moved{dialog, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), 0, {}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&moved));
    UiScript script(m_session);
    // The tip appears after the pointer has rested for a while, so the script's clock is moved on
    // by 500 ms. The comparison runs as a step of the script, while the tip is up.
    script.Advance(500).Call([&] { Compare(tooltip, "tooltip"); }).Run();
    // With a maximum width the text breaks at its line ends and at words.
    SendMessageW(tooltip, TTM_POP, 0, 0);
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 150);
    tool.lpszText =
        const_cast<char16_t*>(u"Burns the project to disc\nThe drive must hold a blank disc of 4.7 GB");
    // The tool is found by its window and number, so the same structure can be sent again with
    // nothing but the text changed.
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The point (300, 300) is outside the tool. Leaving it first makes the next move count as a
    // new entry, which starts the wait again; another move at the same place inside would not.
    MSG away{dialog, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300), 0, {}};
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&moved));
    UiScript lines(m_session);
    lines.Advance(500).Call([&] { Compare(tooltip, "tooltip-lines"); }).Run();
    DestroyWindow(tooltip);
    DestroyWindow(dialog);
}

TEST_F(SnapshotTest, ADatePickerAndItsCalendarLookAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 120, 40, u"Date");
    dialogTemplate.Control(DATETIMEPICK_CLASSW, 1, WS_BORDER | WS_TABSTOP, 7, 7, 80, 12);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    HWND picker = GetDlgItem(dialog, 1);
    // The third field is the day of the week, left at 0, and the fourth the day: 18 December 2026.
    // A fixed date keeps the picture from changing with the day of the run.
    SYSTEMTIME date{2026, 12, 0, 18, 0, 0, 0, 0};
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
    SetFocus(picker);
    UiTestSession::Pump();
    Compare(picker, "datetime");
    // F4 drops the calendar down as it would for a user. DTM_GETMONTHCAL has a window to return
    // only while the calendar is open, so the key and the pump come before it.
    SendMessageW(picker, WM_KEYDOWN, VK_F4, 0);
    UiTestSession::Pump();
    // The message's result is a 64-bit number, while a window handle here is made from 32 bits.
    HWND calendar = HWND(static_cast<uint32_t>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0)));
    ASSERT_TRUE(calendar);
    Compare(calendar, "monthcal");
    DestroyWindow(dialog);
}

TEST_F(SnapshotTest, ThePickersFormatsAndItsEmptyBoxLookAsCommitted) {
    Template dialogTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 20, 20, 130, 66, u"Dates");
    dialogTemplate.Control(DATETIMEPICK_CLASSW, 1, WS_BORDER | WS_TABSTOP | DTS_LONGDATEFORMAT, 7, 7, 116, 12)
        .Control(DATETIMEPICK_CLASSW, 2, WS_BORDER | WS_TABSTOP | DTS_TIMEFORMAT, 7, 25, 70, 12)
        .Control(DATETIMEPICK_CLASSW, 3, WS_BORDER | WS_TABSTOP | DTS_SHOWNONE, 7, 43, 70, 12);
    HWND dialog = Modeless(dialogTemplate);
    ASSERT_TRUE(dialog);
    // The time of 16:45:30 matters for the second picker; the other two show the date part.
    const SYSTEMTIME when{2026, 12, 0, 18, 16, 45, 30, 0};
    for (int id = 1; id <= 3; ++id) {
        SendMessageW(GetDlgItem(dialog, id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&when));
    }
    // All three pickers got the date above; GDT_NONE then empties the third, whose DTS_SHOWNONE
    // style gives it a check box to show that no date is chosen.
    SendMessageW(GetDlgItem(dialog, 3), DTM_SETSYSTEMTIME, GDT_NONE, 0);
    // The focus comes before the key, because the chosen field is marked only in a picker that has
    // the focus. The right arrow then goes from the hours to the minutes.
    SetFocus(GetDlgItem(dialog, 2));
    SendMessageW(GetDlgItem(dialog, 2), WM_KEYDOWN, VK_RIGHT, 0); // the minutes chosen
    UiTestSession::Pump();
    Compare(dialog, "datetime-formats");
    DestroyWindow(dialog);
}

// Shared with ImagesProcedure, which cannot reach the test's locals. It must be filled before the
// window is created and stay valid until the window is destroyed.
HIMAGELIST g_paintedList = nullptr;

// Paints image 0 of g_paintedList in each drawing style, then image 1, the icon made image 2, and
// image 0 under overlay 1 (image 1).
LRESULT ImagesProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it WM_PAINT would come again and
        // again and the pump might not end.
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // White differs from the grey set as the list's background colour, so the picture tells a
        // style that fills the background from one that leaves it see-through.
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
        const UINT styles[] = {ILD_NORMAL, ILD_TRANSPARENT, ILD_BLEND25, ILD_SELECTED, ILD_MASK};
        for (int at = 0; at < 5; ++at) {
            // Images are 16 wide with a gap of 4, so these stand at x = 4, 24, 44, 64 and 84, and
            // the three below go on at 104, 124 and 144. The last ends at 160, which leaves a
            // margin of 4 in the 164-pixel window.
            ImageList_Draw(g_paintedList, 0, dc, 4 + at * 20, 4, styles[at]);
        }
        ImageList_Draw(g_paintedList, 1, dc, 104, 4, ILD_TRANSPARENT);
        ImageList_Draw(g_paintedList, 2, dc, 124, 4, ILD_TRANSPARENT);
        // Overlay numbers count from 1 and are kept in bits 8 to 11 of the style, so this adds
        // 0x100. It names the overlay, not the image; ImageList_SetOverlayImage ties the two
        // together.
        ImageList_Draw(g_paintedList, 0, dc, 144, 4, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SnapshotTest, AnImageListsDrawingStylesLookAsCommitted) {
    // Two 16 x 16 images on a magenta key: a red disc-like square with a yellow middle, and a green bar.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // Twice the image width: the list cuts a bitmap into as many images as fit side by side, here
    // two.
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint32_t pixel = 0x00FF00FFu;
            // The red square covers 2 to 13 in both directions, leaving a keyed border of 2, and
            // its yellow middle covers 6 to 9.
            if (x < 16 && x >= 2 && x < 14 && y >= 2 && y < 14) {
                pixel = (x >= 6 && x < 10 && y >= 6 && y < 10) ? 0x00FFE000u : 0x00C00000u;
            } else if (x >= 16 && y >= 6 && y < 10) {
                // The bar fills the whole second image from side to side, x 16 to 31, in rows 6 to
                // 9. Laid over image 0 it therefore hides the square's middle but leaves its top
                // and bottom.
                pixel = 0x0000A000u;
            }
            pixels[y * 32 + x] = pixel;
        }
    }
    g_paintedList = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    // The result is the index of the first image added. As 0 it means that the square is image 0
    // and the bar image 1, numbers which the window procedure and the overlay rely on.
    ASSERT_EQ(ImageList_AddMasked(g_paintedList, bitmap, RGB(255, 0, 255)), 0);
    ImageList_SetBkColor(g_paintedList, RGB(192, 192, 192));
    // The list was made for two images, so adding the icon as the third also makes it grow.
    ASSERT_EQ(ImageList_AddIcon(g_paintedList, LoadIconW(nullptr, IDI_INFORMATION)), 2);
    // Image 1, counted from 0, becomes overlay 1, counted from 1; the two numbers are equal here
    // by chance.
    ASSERT_TRUE(ImageList_SetOverlayImage(g_paintedList, 1, 1));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ImagesProcedure;
    windowClass.lpszClassName = u"SnapshotImages";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, u"SnapshotImages", u"", WS_POPUP | WS_VISIBLE, 10, 10, 164, 24, HWND(),
                                  HMENU(), nullptr, nullptr);
    ASSERT_TRUE(window);
    UiTestSession::Pump();
    Compare(window, "imagelist");
    // The window goes before the list, as its procedure draws from g_paintedList whenever it is
    // asked to paint.
    DestroyWindow(window);
    ImageList_Destroy(g_paintedList);
    g_paintedList = nullptr;
    DeleteObject(HGDIOBJ(bitmap.Value()));
}

TEST_F(SnapshotTest, AMessageBoxLooksAsCommitted) {
    UiScript script(m_session);
    // MessageBoxW does not return while the box is up, so the comparison has to happen in the
    // callback, before the script's answer of No closes the box. The answer itself is not checked
    // here.
    script.AnswerBox(IDNO, [&](const UiBoxInfo& box) { Compare(box.window, "messagebox"); }).Run([] {
        MessageBoxW(HWND(), u"The disc in drive E: is not blank.\nErase it and go on?", u"Reelcraft",
                    MB_YESNO | MB_ICONEXCLAMATION);
    });
}

} // namespace
