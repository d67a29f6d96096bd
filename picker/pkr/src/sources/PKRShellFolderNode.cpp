/*
 * Holds one shell folder by its ID lists. The constructor copies the relative list, joins it to
 * the parent's absolute list and derives the path and parsing name from the result at once;
 * attributes and the folder object are fetched on first use and kept. Both fetches go through the
 * parent, and GetFolder climbs the chain up to the desktop, so a parent must outlive the use of
 * its children, which hold it by plain pointer. The node owns its two lists and its folder
 * reference and gives them up when destroyed.
 */
#include "sources/PKRShellFolderNode.h"

#include "sources/PKRPath.h"

#include "COM/TaskMemory.h"

namespace Velmora {

namespace {

// The empty list (the desktop's), in task memory.
LPITEMIDLIST EmptyList() {
    auto* list = static_cast<LPITEMIDLIST>(CoTaskMemAlloc(2));
    if (list) {
        // A zero cb is the terminator of an ID list, so these two bytes are a complete list
        // without items.
        list->mkid.cb = 0;
    }
    return list;
}

std::u16string ParsingNameOf(LPCITEMIDLIST absolute) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) {
        return {};
    }
    STRRET name{};
    std::u16string text;
    // Only the wide-string form of the answer is taken. Its text is allocated by the shell and has
    // to be freed here once copied; other outcomes give an empty name.
    if (SUCCEEDED(desktop->GetDisplayNameOf(absolute, SHGDN_FORPARSING, &name)) &&
        name.uType == STRRET_WSTR && name.pOleStr) {
        text = name.pOleStr;
        CoTaskMemFree(name.pOleStr);
    }
    desktop->Release();
    return text;
}

} // namespace

PKRShellFolderNode::PKRShellFolderNode(PKRShellFolderNode* parent, LPCITEMIDLIST relative,
                                       std::u16string name, SFGAOF attributes)
    : m_parent(parent), m_name(std::move(name)), m_attributes(attributes) {
    m_relative = relative ? ILClone(relative) : EmptyList();
    if (!m_relative) {
        m_relative = EmptyList();
    }
    // ILCombine returns a new list, so the node keeps no pointer into the parent's.
    m_absolute = parent ? ILCombine(parent->GetAbsoluteList(), m_relative) : ILClone(m_relative);
    if (!m_absolute) {
        m_absolute = EmptyList();
    }
    std::u16string native;
    if (ShellPathOfIDList(m_absolute, native)) {
        m_path = PKRFromNativePath(native);
    }
    m_parsingName = ParsingNameOf(m_absolute);
}

PKRShellFolderNode::~PKRShellFolderNode() {
    if (m_folder) {
        m_folder->Release();
    }
    ILFree(m_absolute);
    ILFree(m_relative);
}

SFGAOF PKRShellFolderNode::GetAttributes() {
    // kAskAttributes marks "not asked yet"; the answer replaces it below, so the shell is normally
    // asked once.
    if (m_attributes != kAskAttributes) {
        return m_attributes;
    }
    // GetAttributesOf reads this variable as the attributes wanted and writes back those the item
    // has.
    SFGAOF asked = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR |
                   SFGAO_REMOVABLE | SFGAO_HIDDEN;
    IShellFolder* folder = m_parent ? m_parent->GetFolder() : nullptr;
    LPCITEMIDLIST lists[1] = {m_relative};
    if (!folder || FAILED(folder->GetAttributesOf(1, lists, &asked))) {
        // The desktop has no parent to ask and gets a fixed set; a child whose parent gives no
        // answer gets 0, which is kept like a real answer.
        asked = m_parent ? 0 : SFGAO_HASSUBFOLDER | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    }
    m_attributes = asked;
    return m_attributes;
}

IShellFolder* PKRShellFolderNode::GetFolder() {
    if (m_folder) {
        return m_folder;
    }
    if (!m_parent) {
        // A failure leaves m_folder null, so the next call tries again.
        SHGetDesktopFolder(&m_folder);
        return m_folder;
    }
    IShellFolder* parent = m_parent->GetFolder();
    void* bound = nullptr;
    if (parent && SUCCEEDED(parent->BindToObject(m_relative, nullptr, IID_IShellFolder, &bound))) {
        m_folder = static_cast<IShellFolder*>(bound);
    }
    return m_folder;
}

bool PKRShellFolderNode::IsSameItem(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    IShellFolder* folder = GetFolder();
    if (!folder || !first || !second) {
        return false;
    }
    // CompareIDs puts the order in the low 16 bits of a success code: 0 is the same item, while
    // 0xFFFF is -1, meaning that the first sorts before the second. Testing the whole value for
    // success alone would take different items for one.
    const HRESULT order = folder->CompareIDs(0, first, second);
    return SUCCEEDED(order) && (static_cast<uint32_t>(order) & 0xFFFF) == 0;
}

} // namespace Velmora
