// TShellFolder: one item of the shell namespace (the desktop, the computer and its drives, the
// network, a folder or a file) held by its absolute item-ID list, with the folder object it binds to,
// its names, attributes, icon and order, and an enumeration of its children.
//
// The TBaseUShell library: TBaseU's shell half, which links PlatformShell.
// Threads: one object serves one thread at a time; objects may be copied to other threads.
#pragma once

#include "Shell/Shell.h"
#include "TBaseU/TBaseUExport.h"
#include "UiRuntime/Handles.h"

#include <string>

class TBASEU_API TShellFolder {
public:
    // The shell's types, as the rest of the library names them.
    using BOOL = Velmora::BOOL;
    using UINT = Velmora::UINT;
    using DWORD = Velmora::DWORD;
    using HWND = Velmora::HWND;
    using HRESULT = Velmora::HRESULT;
    using SFGAOF = Velmora::SFGAOF;
    using LPITEMIDLIST = Velmora::LPITEMIDLIST;
    using LPCITEMIDLIST = Velmora::LPCITEMIDLIST;
    using IShellFolder = Velmora::IShellFolder;
    using IEnumIDList = Velmora::IEnumIDList;

    // What GetFolderType answers: the namespace's own nodes, or 0 for a file-system item.
    enum : DWORD {
        kFolderTypeDesktop = 0x80000000,
        kFolderTypeDocuments = 0x80000001, // the user's home folder below the desktop
        kFolderTypeDrives = 0x80000002,    // the computer: the drives
        kFolderTypeNetwork = 0x80000003,
        kFolderTypeDrive = 0x80000004, // one drive's root
    };
    // What FindFirst lists.
    enum : UINT {
        kFindFolders = 1,
        kFindFiles = 2,
        kFindHidden = 4,
    };

    // The desktop.
    TShellFolder();
    // The item of `path` (see Create); an invalid object when it has none.
    explicit TShellFolder(const char16_t* path);
    TShellFolder(const TShellFolder& other);
    TShellFolder& operator=(const TShellFolder& other);
    ~TShellFolder();

    // The item of `path`, by the route the namespace shows it: a drive path ("D:\Trips") and a POSIX
    // path inside a drive's folder lie below the computer and their drive; another path below the
    // home folder lies below the desktop's documents folder; anything else below the root folder "/".
    // False, leaving the object invalid, for a null, relative or climbing ("..") path or one that is
    // not there.
    BOOL Create(const char16_t* path);
    // A copy of an absolute list; false (invalid) for a malformed one.
    BOOL CreateFromIDList(LPCITEMIDLIST list);
    BOOL IsValid() const { return list_ != nullptr; }

    // The window shell calls would show their questions over (none are shown here).
    void SetParent(HWND parent) { parent_ = parent; }
    HWND GetParent() const { return parent_; }

    // The folder object of the item (the desktop's own for the desktop), kept by this object until it
    // changes or goes; null for an item that is no folder or cannot be bound.
    IShellFolder* Bind();

    // The absolute list (the desktop's is the bare end marker) and its bytes, the end included; null
    // and 0 for an invalid object.
    LPCITEMIDLIST GetIDList() const { return list_; }
    UINT GetIDListSize() const;

    // The name of the SHGDN_ kind ("Desktop", "Computer", "Local Disk (C:)", a file's name; with
    // SHGDN_FORPARSING the path); empty when it cannot be had.
    std::u16string GetDisplayName(DWORD flags = Velmora::SHGDN_NORMAL) const;
    // The POSIX path of a file-system item; empty for the namespace's own nodes.
    std::u16string GetPath() const;

    // The children, one at a time: FindFirst with kFind* bits (0 reads as kFindFolders | kFindFiles)
    // starts over and answers false when the item cannot be listed; FindNext answers a new object the
    // caller deletes, null after the last; FindLast ends the enumeration.
    BOOL FindFirst(UINT what);
    TShellFolder* FindNext();
    void FindLast();

    // Attributes of the item: a shortcut (a file-system ".lnk" file, or what the shell marks as a
    // link); a file-system object (a file or folder, or a node that holds them: the desktop, the
    // computer and its drives; not the network); a folder; a folder with folders in it.
    BOOL IsLink() const;
    BOOL IsFile() const;
    BOOL IsFolder() const;
    BOOL HasSubFolder() const;
    // The kFolderType* of the item; `flags`: none are defined, pass 0.
    DWORD GetFolderType(DWORD flags = 0) const;

    // The namespace's order of two items (its nodes first, folders before files, names as a person
    // reads them): the HRESULT whose low 16 bits are the signed order (0, 1, 0xFFFF for -1); a
    // failing HRESULT for an invalid item.
    HRESULT Compare(const TShellFolder& other) const;

    // The item's index in the system image list (16-pixel icons; `open`: a folder's open icon), -1
    // when it has none.
    int GetIconIndex(BOOL open = FALSE) const;

private:
    SFGAOF Attributes(SFGAOF mask) const;
    void Release();

    LPITEMIDLIST list_ = nullptr;
    HWND parent_ = nullptr;
    IShellFolder* bound_ = nullptr;
    IEnumIDList* enumerator_ = nullptr;
};
