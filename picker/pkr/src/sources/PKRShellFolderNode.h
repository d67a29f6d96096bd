// One folder of the shell's namespace as the shell-folder tree holds it: its ID list relative to its
// parent and absolute, its display name, its path in the picker's form ("T:\Clips"; empty for the
// namespace's own folders: the desktop, the computer, the network), its attributes and its folder
// object, each asked of the shell on first use.
#pragma once

#include "Shell/Shell.h"

#include <string>

namespace Velmora {

class PKRShellFolderNode {
public:
    // Attributes given as this are asked of the parent folder on first use.
    static constexpr SFGAOF kAskAttributes = static_cast<SFGAOF>(-1);

    // Without a parent: the desktop (the empty list); `relative` is copied.
    PKRShellFolderNode(PKRShellFolderNode* parent, LPCITEMIDLIST relative, std::u16string name,
                       SFGAOF attributes = kAskAttributes);
    ~PKRShellFolderNode();
    PKRShellFolderNode(const PKRShellFolderNode&) = delete;
    PKRShellFolderNode& operator=(const PKRShellFolderNode&) = delete;

    const std::u16string& GetDisplayName() const { return m_name; }
    const std::u16string& GetPath() const { return m_path; }
    // The parsing name the shell takes back (a path, or "::{...}" for its own folders).
    const std::u16string& GetParsingName() const { return m_parsingName; }
    SFGAOF GetAttributes();
    // The node's folder object, bound once (the desktop's own for the desktop); null when it cannot be
    // bound. The node keeps the reference.
    IShellFolder* GetFolder();
    LPCITEMIDLIST GetAbsoluteList() const { return m_absolute; }
    LPCITEMIDLIST GetRelativeList() const { return m_relative; }
    PKRShellFolderNode* GetParent() const { return m_parent; }
    // Whether this node's folder orders the two lists (relative to it) as one item.
    bool IsSameItem(LPCITEMIDLIST first, LPCITEMIDLIST second);

private:
    PKRShellFolderNode* m_parent;
    LPITEMIDLIST m_relative = nullptr;
    LPITEMIDLIST m_absolute = nullptr;
    std::u16string m_name;
    std::u16string m_path;
    std::u16string m_parsingName;
    SFGAOF m_attributes;
    IShellFolder* m_folder = nullptr;
};

} // namespace Velmora
