// The shell calls the packages make: item ID lists over POSIX folders and the drive map, dropped-file
// lists (CF_HDROP), folder change notification over inotify as waitable handles, file operations
// with the user's trash, the logical order of names and the short text of a byte size; the shell
// allocator, the desktop and its folder objects, and the file information of a path.
//
// Threads: any. Every function may be called from any thread; a change-notification handle may be
// waited on, re-armed and closed from any thread, a folder object used from any; an enumerator serves
// one thread at a time.
#pragma once

#include "COM/ComBase.h"
#include "Shell/ShellExport.h"
#include "UiRuntime/Handles.h"
#include "os/GlobalMemory.h"
#include "os/Win32Find.h"
#include "os/Win32Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

// ---- Item ID lists ----
// A list is a run of items, each led by its 16-bit byte count (the count included), closed by a
// 2-byte zero count. The desktop is the empty list. This system's items are one kind byte and UTF-16
// text: a root folder (an absolute POSIX path), the computer (the drive map), a drive (its letter),
// the network (empty), or a name below the folder before it.
#pragma pack(push, 1)
struct SHITEMID {
    uint16_t cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// The kinds of this system's items (the byte after the count).
enum : BYTE {
    SHELL_ITEM_ROOT = 0x1F,     // an absolute POSIX folder
    SHELL_ITEM_COMPUTER = 0x20, // the drives
    SHELL_ITEM_DRIVE = 0x2F,    // one letter, below the computer
    SHELL_ITEM_NETWORK = 0x41,  // the network: nothing below it
    SHELL_ITEM_NAME = 0x31,     // one file or folder name (no '/', not "." or "..")
};

// The bytes of a list, its end included; 0 for a null or malformed list (see ILValidate).
SHELL_API UINT ILGetSize(LPCITEMIDLIST list);
// Whether `bytes` bytes at `data` are a whole, well-formed list of this system's items: each count at
// least 3 and inside the bytes, a known kind, text of whole UTF-16 units, names that are single
// components, roots that are absolute, the end marker last. A list handed to these functions from
// outside is checked with this first; the functions below refuse (null, FALSE, E_INVALIDARG) a list
// that fails it.
SHELL_API bool ILValidate(const void* data, size_t bytes);
// Copies in task memory (CoTaskMemAlloc; free with ILFree or CoTaskMemFree); null for a malformed list.
SHELL_API LPITEMIDLIST ILClone(LPCITEMIDLIST list);
SHELL_API LPITEMIDLIST ILCombine(LPCITEMIDLIST first, LPCITEMIDLIST second);
// Byte-for-byte equality; FALSE when either is malformed.
SHELL_API BOOL ILIsEqual(LPCITEMIDLIST first, LPCITEMIDLIST second);
// The last item (the list itself when it is empty); null for a malformed list.
SHELL_API LPITEMIDLIST ILFindLastID(LPCITEMIDLIST list);
// Drops the last item; FALSE when there is none.
SHELL_API BOOL ILRemoveLastID(LPITEMIDLIST list);
SHELL_API void ILFree(LPITEMIDLIST list);
// The list of an absolute POSIX path ("/home/a/b": the root "/" then "home", "a", "b") or of a drive
// path ("C:\a": the computer, drive C, "a"); null for a relative or empty path.
SHELL_API LPITEMIDLIST ILCreateFromPathW(const char16_t* path);

// The folders SHGetSpecialFolderLocation knows.
enum : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_NETWORK = 0x0012,
    CSIDL_PERSONAL = 0x0005, // the home folder
    CSIDL_DRIVES = 0x0011,
};
SHELL_API HRESULT SHGetSpecialFolderLocation(void* owner, int folder, LPITEMIDLIST* list);
// The POSIX path of a list that names a file-system item (a drive without a medium does not); FALSE
// and an empty `path` otherwise. `path` holds MAX_PATH (260) units.
SHELL_API BOOL SHGetPathFromIDListW(LPCITEMIDLIST list, char16_t* path);
// The same without the length limit; false for a list that names no file-system item.
SHELL_API bool ShellPathOfIDList(LPCITEMIDLIST list, std::u16string& path);
// The lists of what lies directly below `folder` (the computer: its drives, in letter order; the
// network: nothing; a folder: its entries, hidden ones ("." first) only with SHCONTF_INCLUDEHIDDEN),
// each a whole list to free with ILFree. E_INVALIDARG for a malformed list, E_FAIL for a folder that
// cannot be read.
enum : DWORD { SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80 };
SHELL_API HRESULT ShellEnumIDList(LPCITEMIDLIST folder, DWORD flags, std::vector<LPITEMIDLIST>& items);

// ---- Drives ----
enum : UINT {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
};
// "C:\" (or "C:", "C:/") from the drive map; DRIVE_NO_ROOT_DIR for a letter no drive has or a path of
// another form.
SHELL_API UINT GetDriveTypeW(const char16_t* rootPath);

// ---- Dropped files (the clipboard format CF_HDROP of UiRuntime/Clipboard.h) ----
using HDROP = HGLOBAL;
struct DROPFILES {
    DWORD pFiles; // where the names start, from the record's start
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};
static_assert(sizeof(DROPFILES) == 20);
// A movable global block of a DROPFILES record then the wide paths, each ended by a zero, and one zero
// more; null when `paths` is empty or one of them is empty. The caller owns it (GlobalFree, DragFinish).
SHELL_API HDROP CreateDropFiles(const std::vector<std::u16string>& paths, POINT point = {0, 0});
// 0xFFFFFFFF: the count of files. Otherwise the length of path `file` without its zero when `buffer`
// is null, else copies what fits of it with its zero into `bufferUnits` units and answers the units
// copied. 0 for a block that is not a well-formed list (a start outside the block, a list without its
// ends, an empty name), an index beyond the list or a buffer of 0 units.
SHELL_API UINT DragQueryFileW(HDROP drop, UINT file, char16_t* buffer, UINT bufferUnits);
// The same over the bytes of a block, for a reader that has no handle.
SHELL_API bool ReadDropFiles(const void* data, size_t bytes, std::vector<std::u16string>& paths);
SHELL_API BOOL DragQueryPoint(HDROP drop, POINT* point);
SHELL_API void DragFinish(HDROP drop);

// ---- Files described for a drop: the clipboard formats "FileGroupDescriptorW" (one block of
// descriptors) and "FileContents" (each file's bytes, asked for with FORMATETC::lindex its index) ----
inline constexpr const char16_t* CFSTR_FILEDESCRIPTORW = u"FileGroupDescriptorW";
inline constexpr const char16_t* CFSTR_FILECONTENTS = u"FileContents";
// An ID-list array (CIDA): the parent folder's list and each item's list relative to it.
inline constexpr const char16_t* CFSTR_SHELLIDLIST = u"Shell IDList Array";
// Which fields of a descriptor hold something.
enum : DWORD {
    FD_CLSID = 0x00000001,
    FD_SIZEPOINT = 0x00000002,
    FD_ATTRIBUTES = 0x00000004,
    FD_CREATETIME = 0x00000008,
    FD_ACCESSTIME = 0x00000010,
    FD_WRITESTIME = 0x00000020,
    FD_FILESIZE = 0x00000040,
    FD_PROGRESSUI = 0x00004000,
    FD_LINKUI = 0x00008000,
    FD_UNICODE = 0x80000000,
};
struct FILEDESCRIPTORW {
    DWORD dwFlags;
    CLSID clsid;
    SIZE sizel;   // Win32's SIZEL and POINTL, of the same layout
    POINT pointl;
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    // A name, or a path relative to the drop's target ('\' between its parts).
    char16_t cFileName[MAX_PATH];
};
static_assert(sizeof(FILEDESCRIPTORW) == 592);
struct FILEGROUPDESCRIPTORW {
    UINT cItems;
    FILEDESCRIPTORW fgd[1];
};
static_assert(sizeof(FILEGROUPDESCRIPTORW) == 596);
struct CIDA {
    UINT cidl;       // the items; aoffset[0] is the parent's list, aoffset[1..cidl] the items'
    UINT aoffset[1]; // from the record's start
};
// The descriptors of a "FileGroupDescriptorW" block of `bytes` bytes; false (nothing read) for a
// block shorter than its count says, and a name without its ending zero is cut at MAX_PATH - 1.
SHELL_API bool ReadFileGroupDescriptor(const void* data, size_t bytes, std::vector<FILEDESCRIPTORW>& files);

// ---- Change notification ----
enum : DWORD {
    FILE_NOTIFY_CHANGE_FILE_NAME = 0x001,
    FILE_NOTIFY_CHANGE_DIR_NAME = 0x002,
    FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004,
    FILE_NOTIFY_CHANGE_SIZE = 0x008,
    FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010,
};
// The inotify events that stand for a change filter (a watch hears its folder go as well).
SHELL_API uint32_t InotifyMaskOfChangeFilter(DWORD filter);
// A handle that is set when something `filter` names changes in `folder` (and, with `subtree`, in the
// folders below it, those made later too). Wait on it with WaitForSingleObject or
// WaitForMultipleObjects. INVALID_HANDLE_VALUE for a folder that is not one or cannot be watched.
SHELL_API HANDLE FindFirstChangeNotificationW(const char16_t* folder, BOOL subtree, DWORD filter);
// Re-arms the handle: it is set again by the next change, or at once when changes came after it was
// set (none is lost between the wait and this call).
SHELL_API BOOL FindNextChangeNotification(HANDLE change);
SHELL_API BOOL FindCloseChangeNotification(HANDLE change);

// ---- File operations ----
enum : UINT { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
using FILEOP_FLAGS = WORD;
enum : FILEOP_FLAGS {
    FOF_MULTIDESTFILES = 0x0001,
    FOF_SILENT = 0x0004,
    FOF_RENAMEONCOLLISION = 0x0008,
    FOF_NOCONFIRMATION = 0x0010,
    FOF_ALLOWUNDO = 0x0040,
    FOF_NOCONFIRMMKDIR = 0x0200,
    FOF_NOERRORUI = 0x0400,
};
struct SHFILEOPSTRUCTW {
    void* hwnd; // unused: no dialogs are shown
    UINT wFunc;
    const char16_t* pFrom; // paths, each ended by a zero, and one zero more
    const char16_t* pTo;   // a folder, or (FOF_MULTIDESTFILES) one path per source, the same way
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    void* hNameMappings;
    const char16_t* lpszProgressTitle;
};
// Copies, moves, deletes or renames the files and folders of pFrom (absolute POSIX paths or drive
// paths; a backslash reads as "/"). A copy or move onto an existing name replaces it, or with
// FOF_RENAMEONCOLLISION takes the name "name - Copy.ext" ("name - Copy (2).ext", ...); a delete with
// FOF_ALLOWUNDO moves each item to the user's trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash: files/
// and its info/NAME.trashinfo) rather than removing it. 0 on success; else a Win32 error
// (ERROR_FILE_NOT_FOUND for a source that is not there, ERROR_INVALID_PARAMETER for a bad record or list,
// ERROR_ALREADY_EXISTS for a rename onto an existing name, ERROR_ACCESS_DENIED for what the file system
// refused), with the items before the failing one done.
SHELL_API int SHFileOperationW(SHFILEOPSTRUCTW* operation);

// ---- Texts ----
// The order of names as a person reads them: runs of digits by their value ("file2" before "file10"),
// the rest by the locale's collation, case ignored. -1, 0 or 1.
SHELL_API int StrCmpLogicalW(const char16_t* first, const char16_t* second);
// "532 bytes" below 1 KB, else three significant digits of KB, MB, GB, TB, PB or EB, cut rather than
// rounded so that a size never reads larger than it is ("1.50 KB", "10.0 KB", "120 KB"). Writes at most
// `bufferUnits` units with the zero; answers `buffer` (null for a null buffer or 0 units). A negative
// size reads as "0 bytes".
SHELL_API char16_t* StrFormatByteSizeW(int64_t size, char16_t* buffer, UINT bufferUnits);
SHELL_API std::u16string ByteSizeText(uint64_t size);

// ---- The shell allocator and the namespace's folder objects ----
// The allocator the shell hands its memory out with (ID lists, STRRET texts): task memory.
class IMalloc : public IUnknown {
public:
    virtual void* Alloc(size_t bytes) = 0;
    virtual void* Realloc(void* block, size_t bytes) = 0;
    virtual void Free(void* block) = 0;
    // Task memory does not keep its sizes: (size_t)-1 for a block, and -1 ("not known") from DidAlloc
    // (0 for null).
    virtual size_t GetSize(void* block) = 0;
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};
// {00000002-0000-0000-C000-000000000046}
constexpr IID IID_IMalloc{0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The process's one allocator, counted (Release it); E_POINTER for a null output.
SHELL_API HRESULT SHGetMalloc(IMalloc** malloc);

class IBindCtx; // unused by these folders: any value is ignored

// The items of a folder, one child ID list (one item, in task memory) at a time.
class IEnumIDList : public IUnknown {
public:
    // Up to `count` lists into `lists`; S_OK when all came, S_FALSE when fewer (`*fetched`, which may be
    // null only when `count` is 1). E_POINTER for null lists.
    virtual HRESULT Next(ULONG count, LPITEMIDLIST* lists, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIDList** copy) = 0;

protected:
    ~IEnumIDList() = default;
};
// {000214F2-0000-0000-C000-000000000046}
constexpr IID IID_IEnumIDList{0x000214F2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The attributes of items (GetAttributesOf, SHGetFileInfoW).
using SFGAOF = ULONG;
enum : SFGAOF {
    SFGAO_CANCOPY = 0x00000001,
    SFGAO_CANMOVE = 0x00000002,
    SFGAO_CANLINK = 0x00000004,
    SFGAO_CANRENAME = 0x00000010,
    SFGAO_CANDELETE = 0x00000020,
    SFGAO_LINK = 0x00010000,
    SFGAO_READONLY = 0x00040000,
    SFGAO_HIDDEN = 0x00080000,
    SFGAO_STREAM = 0x00400000,
    SFGAO_STORAGEANCESTOR = 0x00800000,
    SFGAO_REMOVABLE = 0x02000000,
    SFGAO_BROWSABLE = 0x08000000,
    SFGAO_FILESYSANCESTOR = 0x10000000,
    SFGAO_FOLDER = 0x20000000,
    SFGAO_FILESYSTEM = 0x40000000,
    SFGAO_HASSUBFOLDER = 0x80000000,
};

// The kinds of names GetDisplayNameOf gives (SHGDN_NORMAL: the name a person reads, alone with
// SHGDN_INFOLDER; SHGDN_FORPARSING: the path, or with SHGDN_INFOLDER the name within its folder).
enum : DWORD {
    SHGDN_NORMAL = 0x0000,
    SHGDN_INFOLDER = 0x0001,
    SHGDN_FOREDITING = 0x1000,
    SHGDN_FORADDRESSBAR = 0x4000,
    SHGDN_FORPARSING = 0x8000,
};
enum : UINT { STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2 };
// A name handed out by GetDisplayNameOf: these folders always answer STRRET_WSTR, a task-memory text
// for the caller to free.
struct STRRET {
    UINT uType;
    union {
        char16_t* pOleStr;
        UINT uOffset;
        char cStr[260];
    };
};

// The parsing names of the namespace's own folders (ParseDisplayName, GetDisplayNameOf).
inline constexpr char16_t kShellComputerParsingName[] = u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr char16_t kShellNetworkParsingName[] = u"::{208D2C60-3AEA-1069-A2D7-08002B30309D}";
inline constexpr char16_t kShellPersonalParsingName[] = u"::{450D8FBA-AD25-11D0-98A8-0800361B1103}";

// One folder of the namespace: the desktop (the home folder, the computer and the network below it),
// the computer (its drives), the network (nothing), a drive or a POSIX folder. Lists handed in are
// relative to the folder and are checked (E_INVALIDARG when malformed or empty where an item is
// needed); null outputs answer E_POINTER.
class IShellFolder : public IUnknown {
public:
    // The list of `name` below this folder: one of the parsing names above, an absolute POSIX or
    // drive path (from the desktop only), or a path relative to a file-system folder ("a/b"; ".."
    // refused). The item must exist (HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) otherwise). `eaten`
    // (optional) gets the units read; `attributes` (optional) is a request mask narrowed to the
    // item's attributes.
    virtual HRESULT ParseDisplayName(void* owner, IBindCtx* context, const char16_t* name, ULONG* eaten,
                                     LPITEMIDLIST* list, ULONG* attributes) = 0;
    // The children, SHCONTF_ flags choosing folders, other files and hidden ones; E_FAIL for a folder
    // that cannot be read (a drive without a medium).
    virtual HRESULT EnumObjects(void* owner, DWORD flags, IEnumIDList** items) = 0;
    // The folder object (IID_IShellFolder) of a folder below this one; E_NOINTERFACE for other
    // interfaces, E_INVALIDARG for an item that is not a folder.
    virtual HRESULT BindToObject(LPCITEMIDLIST list, IBindCtx* context, REFIID iid, void** object) = 0;
    virtual HRESULT BindToStorage(LPCITEMIDLIST list, IBindCtx* context, REFIID iid, void** object) = 0;
    // By name (the low 16 bits of `column` 0; other columns compare the same way): the namespace's own
    // folders first, folders before files, names in logical order. The HRESULT's code is the
    // comparison as a 16-bit number (0, 1 or 0xFFFF for -1).
    virtual HRESULT CompareIDs(LPARAM column, LPCITEMIDLIST first, LPCITEMIDLIST second) = 0;
    virtual HRESULT CreateViewObject(void* owner, REFIID iid, void** object) = 0;
    // Narrows `*attributes` to the SFGAO_ bits every one of the `count` items has (0 items: the folder
    // itself); an item that is not there answers HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
    virtual HRESULT GetAttributesOf(UINT count, const LPCITEMIDLIST* lists, SFGAOF* attributes) = 0;
    // An object of one item (`count` 1, E_INVALIDARG otherwise): IID_IExtractImage for a file (its
    // picture, E_NOINTERFACE for other items), IID_IExtractIconW for any item; E_NOINTERFACE for other
    // interfaces, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a file-system item that is not there.
    virtual HRESULT GetUIObjectOf(void* owner, UINT count, const LPCITEMIDLIST* lists, REFIID iid,
                                  UINT* reserved, void** object) = 0;
    // The item's name of the SHGDN_ kind, STRRET_WSTR (an empty list names the folder itself).
    virtual HRESULT GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, STRRET* name) = 0;
    // Renaming through the folder is not offered (SHFileOperationW renames): E_NOTIMPL.
    virtual HRESULT SetNameOf(void* owner, LPCITEMIDLIST list, const char16_t* name, DWORD flags,
                              LPITEMIDLIST* renamed) = 0;

protected:
    ~IShellFolder() = default;
};
// {000214E6-0000-0000-C000-000000000046}
constexpr IID IID_IShellFolder{0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// ---- The pictures of items (GetUIObjectOf) ----
enum : DWORD {
    IEIFLAG_ASYNC = 0x0001, // Extract may run later on another thread: GetLocation answers E_PENDING
    IEIFLAG_CACHE = 0x0002,
    IEIFLAG_ASPECT = 0x0004, // keep the picture's proportions inside the asked size
    IEIFLAG_OFFLINE = 0x0008,
    IEIFLAG_SCREEN = 0x0020,
    IEIFLAG_ORIGSIZE = 0x0040, // the proportions too, and never larger than the picture
    IEIFLAG_QUALITY = 0x0200,
};
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);

// A file's picture: a still, or a movie's frame through the image library's installed movie
// provider, reduced to the size GetLocation asked for.
class IExtractImage : public IUnknown {
public:
    // Writes the item's path (what fits, with its zero), keeps the size, colour depth (32: a 32-bit
    // picture, else 24) and flags for Extract. E_INVALIDARG without a size or a buffer.
    virtual HRESULT GetLocation(char16_t* pathBuffer, DWORD pathUnits, DWORD* priority, const SIZE* size,
                                DWORD colorDepth, DWORD* flags) = 0;
    // A new top-down DIB section of the picture, which the caller deletes; E_FAIL for a file that is no
    // picture this system reads.
    virtual HRESULT Extract(HBITMAP* bitmap) = 0;

protected:
    ~IExtractImage() = default;
};
// {BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}
constexpr IID IID_IExtractImage{0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};

enum : UINT { GIL_OPENICON = 0x0001, GIL_FORSHELL = 0x0002, GIL_ASYNC = 0x0020, GIL_FORSHORTCUT = 0x0080 };
enum : UINT {
    GIL_SIMULATEDOC = 0x0001,
    GIL_PERINSTANCE = 0x0002,
    GIL_PERCLASS = 0x0004,
    GIL_NOTFILENAME = 0x0008
};
// The icons this system draws for items, by index.
enum : int {
    SHELL_ICON_FILE = 0,
    SHELL_ICON_FOLDER = 1,
    SHELL_ICON_DRIVE = 2,
    SHELL_ICON_OPTICAL_DRIVE = 3,
    SHELL_ICON_REMOVABLE_DRIVE = 4,
    SHELL_ICON_COMPUTER = 5,
    SHELL_ICON_NETWORK = 6,
    SHELL_ICON_OPEN_FOLDER = 7, // a folder's icon while it is open (GIL_OPENICON, SHGFI_OPENICON)
};

// An item's icon, drawn by this system (there are no icon files): GetIconLocation answers the item's
// path (what fits, with its zero), the SHELL_ICON_ index (a folder's open one for GIL_OPENICON) and
// GIL_NOTFILENAME | GIL_PERCLASS; Extract
// draws the icon of an index at LOWORD(sizes) (0: 32) and HIWORD(sizes) (0: 16) pixels, either
// output may be null. The caller destroys the icons.
class IExtractIconW : public IUnknown {
public:
    virtual HRESULT GetIconLocation(UINT flags, char16_t* iconFile, UINT iconFileUnits, int* index,
                                    UINT* outFlags) = 0;
    virtual HRESULT Extract(const char16_t* iconFile, UINT index, HICON* large, HICON* small, UINT sizes) = 0;

protected:
    ~IExtractIconW() = default;
};
// {000214FA-0000-0000-C000-000000000046}
constexpr IID IID_IExtractIconW{0x000214FA, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The icon of a SHELL_ICON_ index at `size` pixels (1..256); null for another index or size.
SHELL_API HICON ShellDrawItemIcon(int index, int size);

// The desktop folder, the root of the namespace (counted: Release it); E_POINTER for a null output.
SHELL_API HRESULT SHGetDesktopFolder(IShellFolder** folder);

// ---- File information ----
// FILE_ATTRIBUTE_DIRECTORY (os/Win32Find.h) is the one file attribute SHGFI_USEFILEATTRIBUTES reads.
struct SHFILEINFOW {
    HICON hIcon; // SHGFI_ICON: a new icon the caller destroys
    int iIcon;
    DWORD dwAttributes;
    char16_t szDisplayName[260];
    char16_t szTypeName[80];
};
enum : UINT {
    SHGFI_PIDL = 0x000008,              // `path` is an absolute ID list
    SHGFI_USEFILEATTRIBUTES = 0x000010, // take `fileAttributes` for the item; nothing is read from disk
    SHGFI_LARGEICON = 0x000000,
    SHGFI_SMALLICON = 0x000001, // with SHGFI_ICON or SHGFI_SYSICONINDEX: 16 pixels (else 32)
    SHGFI_OPENICON = 0x000002,  // with SHGFI_ICON or SHGFI_SYSICONINDEX: a folder's open icon
    SHGFI_ICON = 0x000100,      // the item's icon (ShellDrawItemIcon) in hIcon, its index in iIcon
    SHGFI_DISPLAYNAME = 0x000200,
    SHGFI_TYPENAME = 0x000400,
    SHGFI_ATTRIBUTES = 0x000800,
    SHGFI_SYSICONINDEX = 0x004000,   // the item's index in the system image list in iIcon
    SHGFI_ATTR_SPECIFIED = 0x020000, // `info->dwAttributes` holds the request mask
};
// The display name (as GetDisplayNameOf SHGDN_NORMAL gives it), the type name ("File folder", "Local
// Disk", "MPG File", "File") and the SFGAO_ attributes of a path (a POSIX or drive path) or, with
// SHGFI_PIDL, of an absolute ID list. 1 on success; 0 for a null or unknown path, a malformed list,
// a null or short `info`. With SHGFI_SYSICONINDEX it answers instead the system image list
// (CommonControls' HIMAGELIST: the SHELL_ICON_ icons at their indexes, 32 pixels or with SHGFI_SMALLICON
// 16), one list of each size for the whole process, which its users share and never destroy.
SHELL_API DWORD_PTR SHGetFileInfoW(const char16_t* path, DWORD fileAttributes, SHFILEINFOW* info,
                                   UINT infoBytes, UINT flags);

// ---- Opening files and help ----
// Both go through one opener: the program $VELMORA_HELP_OPENER names, else xdg-open, started with an
// argument vector (never a shell) in a session of its own, so that it outlives its caller.

// ShellExecuteW's answers: above 32 on success, else one of these.
enum : int {
    SE_ERR_FNF = 2,       // the opener could not be started
    SE_ERR_NOASSOC = 31,  // a verb other than "open"
};
// Opens `file` with the opener (verb "open", in any letter case, or null, the default verb, which is
// "open"; any other verb is refused with SE_ERR_NOASSOC). The opener is given the file alone, in
// `folder` when it is not empty; `parameters` and `show` are not passed on. Answers 42 on success.
SHELL_API HINSTANCE ShellExecuteW(HWND owner, const char16_t* verb, const char16_t* file,
                                  const char16_t* parameters, const char16_t* folder, int show);

// HtmlHelpW's commands.
enum : UINT {
    HH_DISPLAY_TOPIC = 0x0000, // the help file
    HH_HELP_CONTEXT = 0x000F,  // the help file and the context id `data`, as a second argument
    HH_INITIALIZE = 0x001C,    // `data`: a DWORD_PTR that receives a cookie (0 here)
};
// HTML Help through the opener: HH_DISPLAY_TOPIC starts it with `file`, HH_HELP_CONTEXT with `file`
// and `data` in decimal; HH_INITIALIZE only answers its cookie. There is no help window, so the
// answer is always null; GetLastError is 0 when the command was carried out, ERROR_NOT_SUPPORTED for
// another command, ERROR_INVALID_PARAMETER without a file, ERROR_FILE_NOT_FOUND when the opener could
// not be started.
SHELL_API HWND HtmlHelpW(HWND caller, const char16_t* file, UINT command, DWORD_PTR data);

} // namespace Velmora
