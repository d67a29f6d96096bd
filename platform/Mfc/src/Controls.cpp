// The control wrappers' longer calls, CMenu, and the typed loaders (pictures decoded by the image
// library).
#include "Mfc/AfxCtrls.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "UiRuntime/Cursors.h"
#include "os/FileBytes.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Velmora {

// Each line ties a class to its base for run-time type checks. IsKindOf climbs the chain these
// pairs form, so the second name has to be the class's real base; CMenu and CImageList hang from
// CObject because they are not windows.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
// Asks the control for the length first, then for the text. The list box and combo box messages
// take the same arguments, so both callers share this by passing their own pair.
CString ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = control.SendMessage(lengthMessage, static_cast<WPARAM>(index));
    // A negative length is the control's error reply, for instance for an index out of range, and
    // becomes an empty string.
    if (length < 0) {
        return CString();
    }
    // The control also writes a terminator, so "Open" (length 4) needs 5 units. The resize below
    // cuts back to the 4 reported as copied, or to none on an error.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT copied =
        control.SendMessage(textMessage, static_cast<WPARAM>(index), AfxLParam(text.data()));
    text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
    return CString(text);
}
} // namespace

void CListBox::GetText(int index, CString& text) const {
    text = ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index);
}

void CComboBox::GetLBText(int index, CString& text) const {
    text = ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

// ---- List view ----

int CListCtrl::InsertColumn(int column, const char16_t* heading, int format, int width, int subItem) {
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    // The Win32 structures use one non-const text pointer for both reading and writing. The cast
    // is there for that type; the insert and set messages only read through it.
    info.pszText = const_cast<char16_t*>(heading);
    // A negative width leaves LVCF_WIDTH out of the mask, so the control picks the width itself; 0
    // is a real width and is passed on.
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    info.iSubItem = subItem >= 0 ? subItem : column;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), AfxLParam(&info)));
}

int CListCtrl::InsertItem(int index, const char16_t* text, int image) {
    LVITEMW item{};
    // Without LVIF_IMAGE the control ignores iImage, so a negative image means the row is inserted
    // with no image given.
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0u);
    item.iItem = index;
    item.pszText = const_cast<char16_t*>(text);
    item.iImage = image;
    return InsertItem(&item);
}

// LVM_SETITEMTEXTW takes the row in wParam and the column in iSubItem, so neither a mask nor iItem
// is filled in.
BOOL CListCtrl::SetItemText(int index, int subItem, const char16_t* text) {
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<char16_t*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), AfxLParam(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // The buffer holds 1023 characters and a terminator; longer text comes back cut. The message
    // returns the number of characters copied, which sets the final length.
    std::u16string text(1024, u'\0');
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const LRESULT copied = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), AfxLParam(&item));
    text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
    return CString(text);
}

// Only the bits in mask change. State 0 with mask LVIS_SELECTED deselects the row and leaves its
// focus alone. The index travels in wParam, where -1 addresses all rows.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), AfxLParam(&item)));
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, AfxLParam(&item)));
}

// The result of the message is not checked. The structure starts zeroed, so a failed call normally
// yields 0, which looks the same as a stored 0.
DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessage(LVM_GETITEMW, 0, AfxLParam(&item));
    return static_cast<DWORD_PTR>(item.lParam);
}

UINT CListCtrl::GetSelectedCount() const {
    UINT count = 0;
    // Starting at -1 includes row 0, and each search begins after the row it is given. With rows 2
    // and 5 selected, the calls give 2, 5 and -1, so the count is 2.
    for (int at = GetNextItem(-1, LVNI_SELECTED); at >= 0; at = GetNextItem(at, LVNI_SELECTED)) {
        ++count;
    }
    return count;
}

// Returns the row under a point in client coordinates, or -1 if there is none. The flags, which
// tell which part was hit, are optional.
int CListCtrl::HitTest(POINT point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    const int index = static_cast<int>(SendMessage(LVM_HITTEST, 0, AfxLParam(&info)));
    if (flags) {
        *flags = info.flags;
    }
    return index;
}

// ---- Tree view ----

HTREEITEM CTreeCtrl::InsertItem(const char16_t* text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char16_t*>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(const char16_t* text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char16_t*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    std::u16string text(1024, u'\0');
    TVITEMW info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    // TVIF_HANDLE goes with hItem: tree messages find the item by its handle, not by an index.
    info.hItem = item;
    info.pszText = text.data();
    info.cchTextMax = static_cast<int>(text.size());
    // The reply here is only success or failure, not a length, so the string is built up to its
    // terminator.
    if (!SendMessage(TVM_GETITEMW, 0, AfxLParam(&info))) {
        return CString();
    }
    // Reads the pointer back from the structure and not from the local buffer, since a control may
    // answer by pointing pszText at other text.
    return CString(info.pszText);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char16_t* text) {
    TVITEMW info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = const_cast<char16_t*>(text);
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, AfxLParam(&info)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMW info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    SendMessage(TVM_GETITEMW, 0, AfxLParam(&info));
    return static_cast<DWORD_PTR>(info.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMW info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, AfxLParam(&info)));
}

// ---- Tooltips ----

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The tooltip window class has to be registered before CreateEx can name it.
    InitCommonControls();
    return CreateEx(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->m_hWnd : HWND(), HMENU(), nullptr);
}

// Registers either a rectangle inside the window or the whole window. The rectangle needs both
// rect and a nonzero id; if either is missing, the window's own handle serves as the id and
// TTF_IDISHWND says so.
BOOL CToolTipCtrl::AddTool(CWnd* window, const char16_t* text, const RECT* rect, UINT_PTR id) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window->m_hWnd;
    tool.lpszText = const_cast<char16_t*>(text);
    if (rect && id) {
        tool.uId = id;
        tool.rect = *rect;
    } else {
        tool.uFlags = TTF_IDISHWND;
        tool.uId = window->m_hWnd.Value();
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, AfxLParam(&tool)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window->m_hWnd;
    // A tool is found by its window and id together, so this has to rebuild the id AddTool used:
    // id 0 stands for the tool that covers the whole window.
    tool.uId = id ? id : window->m_hWnd.Value();
    tool.uFlags = id ? 0u : static_cast<UINT>(TTF_IDISHWND);
    SendMessage(TTM_DELTOOLW, 0, AfxLParam(&tool));
}

// ---- Menus ----

namespace {
// One map per thread, so no lock is needed. The menus are held by pointer, which keeps their
// addresses fixed when the map grows.
std::unordered_map<uint32_t, std::unique_ptr<CMenu>>& TemporaryMenus() {
    thread_local std::unordered_map<uint32_t, std::unique_ptr<CMenu>> menus;
    return menus;
}
} // namespace

CMenu::~CMenu() {
    DestroyMenu();
}

// Gives a wrapper for a bare handle. Repeated calls on one thread return the same object until
// DeleteTempMap runs, so callers must not keep or delete the pointer. A null handle gives null.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) {
        return nullptr;
    }
    auto& menus = TemporaryMenus();
    auto found = menus.find(menu.Value());
    if (found != menus.end()) {
        return found->second.get();
    }
    auto object = std::make_unique<CMenu>();
    object->m_hMenu = menu;
    CMenu* made = object.get();
    menus.emplace(menu.Value(), std::move(object));
    return made;
}

void CMenu::DeleteTempMap() {
    auto menus = std::move(TemporaryMenus());
    for (auto& [handle, object] : menus) {
        // The wrappers only borrow their handles. Without Detach, ~CMenu would destroy the real
        // menus when the local map goes out of scope.
        object->Detach();
    }
}

// Takes over a handle only when this object holds none; a null handle is refused as well. From
// then on the destructor destroys the menu unless Detach is called first.
BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) {
        return FALSE;
    }
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = HMENU();
    return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
    const char16_t* name = MAKEINTRESOURCEW(static_cast<WORD>(id));
    // A failed load returns a null handle, which Attach refuses, so the caller sees FALSE.
    return Attach(LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) {
        return FALSE;
    }
    // Detach clears the member before the handle dies, so a second call or the destructor finds
    // nothing to destroy. The qualified name is needed because the member function hides the free
    // one.
    return ::Velmora::DestroyMenu(Detach());
}

// ---- Typed loaders ----

namespace {
// The bytes of a resource, or empty.
std::vector<uint8_t> ResourceBytes(HINSTANCE module, const char16_t* name, const char16_t* type) {
    // A null module, an unknown name and a resource without data all end as an empty vector, which
    // the callers below treat as "not there".
    HRSRC resource = module ? FindResourceW(module, name, type) : nullptr;
    if (!resource) {
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

// A packed bitmap (header, colours, pixels) as the file a BMP reader takes.
std::vector<uint8_t> WithFileHeader(const std::vector<uint8_t>& packed) {
    // 40 bytes is the size of a BITMAPINFOHEADER, so the fixed offsets read below stay inside the
    // data.
    if (packed.size() < 40) {
        return {};
    }
    uint32_t headerSize = 0;
    std::memcpy(&headerSize, packed.data(), 4);
    uint16_t bitCount = 0;
    std::memcpy(&bitCount, packed.data() + 14, 2);
    uint32_t compression = 0;
    std::memcpy(&compression, packed.data() + 16, 4);
    uint32_t used = 0;
    std::memcpy(&used, packed.data() + 32, 4);
    // Up to 8 bits per pixel, a zero count means a full palette: 8 bits give 256 colours. At
    // higher depths a palette exists only if the header counts one.
    uint32_t colours = bitCount <= 8 ? (used ? used : (1u << bitCount)) : used;
    if (compression == 3 && headerSize == 40) {
        colours += 3; // the three masks of BI_BITFIELDS
    }
    // Where the pixels start in the finished file. An 8-bit picture with a full palette gives 14 +
    // 40 + 256 * 4 = 1078; a 24-bit one without palette gives 54.
    const uint32_t offset = 14 + headerSize + colours * 4;
    std::vector<uint8_t> file(14);
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t total = static_cast<uint32_t>(14 + packed.size());
    std::memcpy(file.data() + 2, &total, 4);
    std::memcpy(file.data() + 10, &offset, 4);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// Picks a decoder from the bytes, loads them and selects frame 0, in that order. A failure at any
// step gives null, so callers test only the pointer.
std::unique_ptr<TImage> Decode(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    std::unique_ptr<TImage> image(
        TImageGenerator::CreateInstance(bytes.data(), bytes.size(), TImageTypeStillMask));
    if (!image || image->Load(bytes.data(), 4, bytes.size()) < 0 || image->GetImage(0) < 0 ||
        !image->IsValid()) {
        return nullptr;
    }
    return image;
}

// The caller owns the returned bitmap and has to delete it; the decoded image itself ends here.
HBITMAP BitmapOf(const std::vector<uint8_t>& file) {
    std::unique_ptr<TImage> image = Decode(file);
    return image ? image->CreateDDB() : HBITMAP();
}

// An icon or cursor from one RT_ICON or RT_CURSOR image (a packed bitmap of twice the height with
// its AND mask below the colours, or a PNG); a cursor's image starts with its hot spot.
HICON IconOf(std::vector<uint8_t> bytes, bool cursor) {
    DWORD hotX = 0;
    DWORD hotY = 0;
    if (cursor) {
        if (bytes.size() < 4) {
            return HICON();
        }
        // The hot spot is two little-endian words: 05 00 07 00 means x 5, y 7. They are removed
        // afterwards so that the picture header is at offset 0 for the checks below.
        hotX = static_cast<DWORD>(bytes[0] | (bytes[1] << 8));
        hotY = static_cast<DWORD>(bytes[2] | (bytes[3] << 8));
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    }
    std::unique_ptr<TImage> image;
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P') {
        image = Decode(bytes);
    } else if (bytes.size() >= 40) {
        // the colour half: the header with the height halved
        std::vector<uint8_t> colour = bytes;
        int32_t height = 0;
        std::memcpy(&height, colour.data() + 8, 4);
        // The stored height counts colour rows and mask rows together: a 32 by 32 icon says 64.
        // Unhalved, the reader would take mask bytes for pixels.
        height /= 2;
        std::memcpy(colour.data() + 8, &height, 4);
        image = Decode(WithFileHeader(colour));
    }
    if (!image) {
        return HICON();
    }
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    HBITMAP colour = image->CreateDDB();
    // the mask: black where the picture shows (alpha carries the edges of a 32-bit one)
    std::vector<uint8_t> maskBits(static_cast<size_t>(((width + 15) / 16) * 2 * height), 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = cursor ? FALSE : TRUE;
    info.xHotspot = hotX;
    info.yHotspot = hotY;
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps are deleted here whether or not it
    // succeeded. The caller owns the icon.
    DeleteObject(HGDIOBJ(mask));
    DeleteObject(HGDIOBJ(colour));
    return icon;
}

// The first image of a group (RT_GROUP_ICON or RT_GROUP_CURSOR): its entries are 14 bytes after a
// 6-byte head, the id in the last two.
HICON GroupIcon(HINSTANCE module, const char16_t* name, bool cursor) {
    const std::vector<uint8_t> group = ResourceBytes(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    if (group.size() < 6 + 14) {
        return HICON();
    }
    // The id is at offsets 18 and 19, low byte first: 2C 01 is 300. It names the RT_ICON or
    // RT_CURSOR resource that holds the actual picture.
    const WORD id = static_cast<WORD>(group[6 + 12] | (group[6 + 13] << 8));
    return IconOf(ResourceBytes(module, MAKEINTRESOURCEW(id), cursor ? RT_CURSOR : RT_ICON), cursor);
}
} // namespace

HBITMAP LoadBitmapW(HINSTANCE module, const char16_t* name) {
    const std::vector<uint8_t> packed = ResourceBytes(module, name, RT_BITMAP);
    // The PNG type is tried only when there is no RT_BITMAP data under this name; a bitmap that
    // fails to decode does not fall through to it.
    if (!packed.empty()) {
        return BitmapOf(WithFileHeader(packed));
    }
    return BitmapOf(ResourceBytes(module, name, u"PNG"));
}

namespace {
// LoadIconW and LoadCursorW of a module come here (the runtime decodes no picture itself).
HICON ModulePicture(HINSTANCE module, const char16_t* name, bool cursor) {
    return GroupIcon(module, name, cursor);
}
// The initialiser is what matters: it registers the loader during static initialisation, and the
// comma makes the value true. Nothing reads the variable, hence maybe_unused.
[[maybe_unused]] const bool g_modulePicturesInstalled = (SetModulePictureLoader(&ModulePicture), true);
} // namespace

// The two unnamed size arguments are ignored, so pictures keep their stored size. The lambda
// carries a 32-bit handle value in a pointer type; the result must not be dereferenced.
HANDLE LoadImageW(HINSTANCE module, const char16_t* name, UINT type, int, int, UINT flags) {
    auto handle = [](uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); };
    if (flags & LR_LOADFROMFILE) {
        std::vector<uint8_t> bytes;
        if (!name || !Os::ReadWholeFile(name, size_t{64} << 20, bytes)) {
            return nullptr;
        }
        if (type == IMAGE_BITMAP) {
            // A file on disk already has its BMP file header, so unlike RT_BITMAP data it goes to
            // the decoder as it is.
            return handle(BitmapOf(bytes).Value());
        }
        return nullptr; // icon and cursor files are read through a module's pictures folder
    }
    switch (type) {
    case IMAGE_BITMAP:
        return handle(LoadBitmapW(module, name).Value());
    case IMAGE_ICON:
        return handle(LoadIconW(module, name).Value());
    case IMAGE_CURSOR:
        return handle(LoadCursorW(module, name).Value());
    default:
        return nullptr;
    }
}

HMENU LoadMenuW(HINSTANCE module, const char16_t* name) {
    const std::vector<uint8_t> bytes = ResourceBytes(module, name, RT_MENU);
    // The size is passed along with the template so that the parser knows where the copied bytes
    // end.
    return bytes.empty() ? HMENU() : LoadMenuIndirectSized(bytes.data(), bytes.size());
}

} // namespace Velmora
