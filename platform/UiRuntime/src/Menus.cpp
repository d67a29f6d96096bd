// Menus: their items in a table of the process, by handle, under one lock; the template reader.
#include "UiRuntime/Menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

namespace {

// One entry of a menu. The sub-menu is kept as a handle value, 0 for none, and is looked up each
// time it is needed, so a sub-menu destroyed elsewhere is simply not found. The defaults describe
// an enabled, empty string item.
struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    uint32_t subMenu = 0;
    std::u16string text;
    ULONG_PTR data = 0;
    HBITMAP checked{};
    HBITMAP unchecked{};
    HBITMAP bitmap{};
};

struct Menu {
    bool popup = true;
    std::vector<MenuItem> items;
};

// Guards the table and the handle counter, and is not recursive. Find, Locate, DestroyLocked,
// FlagsOf and the template readers expect it held; Make and Remove take it themselves and must not
// be called under it.
std::mutex g_lock;
// A map keeps its entries in place when others are added; the template readers rely on this,
// holding a Menu& while they create sub-menus.
std::map<uint32_t, Menu> g_menus;
// Menu handles sit in their own range and are never used again.
uint32_t g_next = 0x00100001;

// The pointer is good only while the lock is held and the menu exists. Null stands for an unknown
// handle, the null handle included.
Menu* Find(HMENU menu) {
    auto at = g_menus.find(menu.Value());
    return at == g_menus.end() ? nullptr : &at->second;
}

// The item `item` (a position with MF_BYPOSITION, else an id looked for through the sub-menus too)
// and the menu that holds it.
MenuItem* Locate(HMENU menu, UINT item, bool byPosition, Menu** holder = nullptr, size_t* index = nullptr,
                 int depth = 0) {
    // `holder` and `index` are written only when an item is found, and the holder may be a
    // sub-menu far below `menu`. The depth limit ends the search when menus contain each other in
    // a ring.
    Menu* found = Find(menu);
    if (!found || depth > 32) {
        return nullptr;
    }
    // A position counts in this menu alone and never leads into a sub-menu.
    if (byPosition) {
        if (item >= found->items.size()) {
            return nullptr;
        }
        if (holder) {
            *holder = found;
        }
        if (index) {
            *index = item;
        }
        return &found->items[item];
    }
    // Goes depth first in item order, and an item with a sub-menu is not matched by its own id
    // yet. If a sub-menu item and a later command both have id 5, the command is found.
    for (size_t at = 0; at < found->items.size(); ++at) {
        MenuItem& candidate = found->items[at];
        if (candidate.subMenu) {
            // A sub-menu that no longer exists gives null here, and the search goes on with the
            // next item.
            if (MenuItem* inner = Locate(HMENU(candidate.subMenu), item, false, holder, index, depth + 1)) {
                return inner;
            }
        } else if (candidate.id == item) {
            if (holder) {
                *holder = found;
            }
            if (index) {
                *index = at;
            }
            return &candidate;
        }
    }
    // A sub-menu item with that id (an id a sub-menu was given) comes last.
    for (size_t at = 0; at < found->items.size(); ++at) {
        // Sub-menu items made by ItemFromFlags have id 0, so looking for 0 must not match them.
        if (found->items[at].subMenu && found->items[at].id == item && item != 0) {
            if (holder) {
                *holder = found;
            }
            if (index) {
                *index = at;
            }
            return &found->items[at];
        }
    }
    return nullptr;
}

HMENU Make(bool popup) {
    // The lock covers both taking the number and creating the entry, so two threads cannot get the
    // same handle.
    std::lock_guard<std::mutex> guard(g_lock);
    const uint32_t value = g_next++;
    g_menus[value].popup = popup;
    return HMENU(value);
}

void DestroyLocked(uint32_t value, int depth = 0) {
    auto at = g_menus.find(value);
    if (at == g_menus.end() || depth > 32) {
        return;
    }
    // The sub-menu handles are noted first, since erasing the menu frees its items. Because the
    // menu is gone before its sub-menus are visited, a ring of menus ends when it comes back to an
    // erased one.
    std::vector<uint32_t> subMenus;
    for (const MenuItem& item : at->second.items) {
        if (item.subMenu) {
            subMenus.push_back(item.subMenu);
        }
    }
    g_menus.erase(at);
    for (uint32_t sub : subMenus) {
        DestroyLocked(sub, depth + 1);
    }
}

// The flags of the older calls, from an item's type and state.
UINT FlagsOf(const MenuItem& item) {
    UINT flags = (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK |
                               MFT_RIGHTJUSTIFY | MFT_RADIOCHECK)) |
                 (item.state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT));
    // For a sub-menu the second byte carries its item count, held to 255 so that it fits: three
    // items add 0x300 to MF_POPUP. A sub-menu already destroyed counts as empty.
    if (item.subMenu) {
        flags |= MF_POPUP;
        auto at = g_menus.find(item.subMenu);
        const size_t count = at == g_menus.end() ? 0 : at->second.items.size();
        flags |= static_cast<UINT>(std::min<size_t>(count, 0xFF)) << 8;
    }
    return flags;
}

MenuItem ItemFromFlags(UINT flags, UINT_PTR item, const char16_t* text) {
    MenuItem made;
    // The older calls mix type and state bits in one value; they are separated here, and bits in
    // neither mask, such as MF_BYPOSITION, are dropped.
    made.type =
        flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    made.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    // `item` has two meanings: with MF_POPUP it is a menu handle, otherwise the command id. A
    // sub-menu item made here therefore keeps id 0.
    if (flags & MF_POPUP) {
        made.subMenu = static_cast<uint32_t>(item);
    } else {
        made.id = static_cast<UINT>(item);
    }
    // `text` is read as a string only for string items, because for bitmap and owner-drawn ones
    // the callers of these APIs pass other data in that argument.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) {
        made.text = text;
    }
    return made;
}

// Applies what `info` carries (fMask) to `item`.
void Apply(MenuItem& item, const MENUITEMINFOW& info) {
    // The older mask sets type and text together, and a type without text clears what was there.
    // MIIM_FTYPE and MIIM_STRING below change one and leave the other.
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
            item.text = info.dwTypeData ? info.dwTypeData : u"";
        } else {
            item.text.clear();
        }
    }
    if (info.fMask & MIIM_FTYPE) {
        item.type = info.fType;
    }
    if ((info.fMask & MIIM_STRING)) {
        item.text = info.dwTypeData ? info.dwTypeData : u"";
    }
    if (info.fMask & MIIM_STATE) {
        item.state = info.fState;
    }
    if (info.fMask & MIIM_ID) {
        item.id = info.wID;
    }
    // Stored unchecked: both callers make sure beforehand, under the same lock, that the sub-menu
    // exists. A null handle detaches the sub-menu without destroying it.
    if (info.fMask & MIIM_SUBMENU) {
        item.subMenu = info.hSubMenu.Value();
    }
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA) {
        item.data = info.dwItemData;
    }
    if (info.fMask & MIIM_BITMAP) {
        item.bitmap = info.hbmpItem;
    }
}

// Reads a template within [at, end).
class TemplateReader {
public:
    // Only the pointer is kept, so the template's bytes must outlive the reader.
    TemplateReader(const uint8_t* start, size_t size) : m_start(start), m_size(size) {}
    // Puts the value together from single bytes, low byte first, so the position need not be
    // aligned: 0x34 0x12 reads as 0x1234. At the end of the data it fails and the position stays.
    bool Word(uint16_t& value) {
        if (m_at + 2 > m_size) {
            return false;
        }
        value = static_cast<uint16_t>(m_start[m_at] | (m_start[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Dword(uint32_t& value) {
        uint16_t low = 0;
        uint16_t high = 0;
        if (!Word(low) || !Word(high)) {
            return false;
        }
        value = low | (static_cast<uint32_t>(high) << 16);
        return true;
    }
    // Reads up to the terminating zero and stops just behind it. Text that reaches the end of the
    // data without one is a failure.
    bool Text(std::u16string& text) {
        text.clear();
        for (uint16_t unit = 0;;) {
            if (!Word(unit)) {
                return false;
            }
            if (unit == 0) {
                return true;
            }
            text.push_back(static_cast<char16_t>(unit));
        }
    }
    bool AlignDword() {
        // Rounds up to a multiple of four counted from the template's start, not from the address
        // in memory: 6 becomes 8 and 8 stays. This can step past the end, hence the check.
        m_at = (m_at + 3) & ~static_cast<size_t>(3);
        return m_at <= m_size;
    }
    bool Skip(size_t bytes) {
        if (m_at + bytes > m_size) {
            return false;
        }
        m_at += bytes;
        return true;
    }

private:
    const uint8_t* m_start;
    size_t m_size;
    size_t m_at = 0;
};

constexpr int kTemplateDepth = 16;

// The items of one level of a MENUEX template into `menu` (the lock held).
bool ReadExtended(TemplateReader& reader, Menu& menu, int depth) {
    // Bounds the recursion, as the nesting is dictated by the template's data: the outermost level
    // is 0 and level 17 is refused.
    if (depth > kTemplateDepth) {
        return false;
    }
    for (;;) {
        uint32_t type = 0;
        uint32_t state = 0;
        uint32_t id = 0;
        uint16_t resInfo = 0;
        std::u16string text;
        // The fields must be read in this order, and the first failing read stops the rest. Each
        // item starts on a DWORD boundary, and the text, whose length varies, is padded up to one
        // again.
        if (!reader.AlignDword() || !reader.Dword(type) || !reader.Dword(state) || !reader.Dword(id) ||
            !reader.Word(resInfo) || !reader.Text(text) || !reader.AlignDword()) {
            return false;
        }
        MenuItem item;
        item.type = type;
        item.state = state;
        item.id = id;
        item.text = std::move(text);
        // Bit 0x01 announces a sub-menu: a help id, which is read and dropped, then all the
        // sub-menu's items before the next item of this level.
        if (resInfo & 0x01) {
            uint32_t helpId = 0;
            if (!reader.Dword(helpId)) {
                return false;
            }
            const uint32_t value = g_next++;
            g_menus[value].popup = true;
            item.subMenu = value;
            if (!ReadExtended(reader, g_menus[value], depth + 1)) {
                return false;
            }
        }
        // Added only after its sub-menu is read, so the items keep the template's order. Bit 0x80
        // marks the last one of the level, and without it the next item is expected.
        menu.items.push_back(std::move(item));
        if (resInfo & 0x80) {
            return true;
        }
    }
}

// The items of one level of a classic template.
bool ReadClassic(TemplateReader& reader, Menu& menu, int depth) {
    if (depth > kTemplateDepth) {
        return false;
    }
    for (;;) {
        uint16_t option = 0;
        uint16_t id = 0;
        std::u16string text;
        if (!reader.Word(option)) {
            return false;
        }
        // A sub-menu item has no id word in this format; reading one would swallow the first
        // character of its text.
        if (!(option & MF_POPUP) && !reader.Word(id)) {
            return false;
        }
        if (!reader.Text(text)) {
            return false;
        }
        // MF_POPUP is taken out, or the id would be stored as a sub-menu handle. MF_END is taken
        // out because it has the same bit as MF_HILITE and would leave the last item highlighted.
        MenuItem item = ItemFromFlags(option & ~MF_END & ~MF_POPUP, id, text.c_str());
        // A classic template's separator is an empty string item of id 0.
        if (!(option & MF_POPUP) && id == 0 && text.empty() && !(option & ~MF_END)) {
            item.type = MFT_SEPARATOR;
        }
        if (option & MF_POPUP) {
            // The sub-menu's items follow its text directly, so the whole level is read here
            // before the next item.
            const uint32_t value = g_next++;
            g_menus[value].popup = true;
            item.subMenu = value;
            if (!ReadClassic(reader, g_menus[value], depth + 1)) {
                return false;
            }
        }
        menu.items.push_back(std::move(item));
        if (option & MF_END) {
            return true;
        }
    }
}

} // namespace

HMENU CreateMenu() {
    return Make(false);
}

HMENU CreatePopupMenu() {
    return Make(true);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(g_lock);
    // The sub-menus go with the menu. Items elsewhere that name it keep the handle, which then
    // finds nothing, as handles are not used again.
    if (!Find(menu)) {
        return FALSE;
    }
    DestroyLocked(menu.Value());
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(g_lock);
    return Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, const char16_t* text) {
    std::lock_guard<std::mutex> guard(g_lock);
    Menu* found = Find(menu);
    // A sub-menu must exist and must not be the very menu it is added to.
    if (!found || ((flags & MF_POPUP) && (!Find(HMENU(static_cast<uint32_t>(item))) ||
                                          static_cast<uint32_t>(item) == menu.Value()))) {
        return FALSE;
    }
    found->items.push_back(ItemFromFlags(flags, item, text));
    return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    if (!info) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    Menu* holder = Find(menu);
    // Checked before anything is inserted, so a failed call leaves the menu unchanged. A null
    // sub-menu is accepted and means none.
    if (!holder || ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !Find(info->hSubMenu))) {
        return FALSE;
    }
    size_t index = holder->items.size();
    if (byPosition) {
        // A position past the end appends: 9 in a menu of three items becomes 3.
        index = std::min<size_t>(item, holder->items.size());
    } else if (!Locate(menu, item, false, &holder, &index)) {
        // An id found nowhere appends to the given menu. When it is found, the new item goes
        // before that item, in whichever sub-menu holds it.
        holder = Find(menu);
        index = holder->items.size();
    }
    // Fields the mask leaves out keep MenuItem's defaults.
    MenuItem made;
    Apply(made, *info);
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(made));
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
    if (!info) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    const MenuItem* found = Locate(menu, item, byPosition != FALSE);
    if (!found) {
        return FALSE;
    }
    // Only what fMask asks for is written; other fields of the caller's structure stay as they
    // are.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) {
        info->fType = found->type;
    }
    if (info->fMask & MIIM_STATE) {
        info->fState = found->state;
    }
    if (info->fMask & MIIM_ID) {
        info->wID = found->id;
    }
    if (info->fMask & MIIM_SUBMENU) {
        info->hSubMenu = HMENU(found->subMenu);
    }
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = found->checked;
        info->hbmpUnchecked = found->unchecked;
    }
    if (info->fMask & MIIM_DATA) {
        info->dwItemData = found->data;
    }
    if (info->fMask & MIIM_BITMAP) {
        info->hbmpItem = found->bitmap;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (info->dwTypeData && info->cch > 0) {
            // cch comes in as the room including the terminator and goes out as the characters
            // copied. "Open" with cch 3 gives "Op" and 2.
            const size_t count = std::min<size_t>(found->text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, found->text.data(), count * sizeof(char16_t));
            info->dwTypeData[count] = u'\0';
            info->cch = static_cast<UINT>(count);
        } else {
            // Without a buffer only the length is reported, terminator not counted, so a caller
            // has to add one before asking for the text.
            info->cch = static_cast<UINT>(found->text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    if (!info) {
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    MenuItem* found = Locate(menu, item, byPosition != FALSE);
    // Both the item and a new sub-menu are checked first, so Apply either runs in full or not at
    // all.
    if (!found || ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && !Find(info->hSubMenu))) {
        return FALSE;
    }
    Apply(*found, *info);
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(g_lock);
    const MenuItem* found = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
    // All bits set stands for an item that was not found.
    return found ? FlagsOf(*found) : static_cast<UINT>(-1);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(g_lock);
    MenuItem* found = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!found) {
        return -1;
    }
    // Both bits are replaced together, so flags with neither enable the item. For a grayed item
    // that is enabled, MF_GRAYED is returned; -1 means no such item.
    const UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(g_lock);
    MenuItem* found = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
    if (!found) {
        return static_cast<DWORD>(-1);
    }
    const DWORD previous = found->state & MF_CHECKED;
    // Only the check bit changes; without MF_CHECKED in the flags the mark is removed. The state
    // before the call is returned.
    found->state = (found->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (position < 0) {
        return HMENU();
    }
    const MenuItem* found = Locate(menu, static_cast<UINT>(position), true);
    // A plain item has sub-menu 0, so it gives the same null handle as a position that does not
    // exist.
    return found ? HMENU(found->subMenu) : HMENU();
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> guard(g_lock);
    const Menu* found = Find(menu);
    // An unknown menu gives -1, which sets it apart from an empty one with 0.
    return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (position < 0) {
        return static_cast<UINT>(-1);
    }
    const MenuItem* found = Locate(menu, static_cast<UINT>(position), true);
    // An item that opens a sub-menu reports -1 even if it was given an id, the same as a missing
    // position.
    return found && !found->subMenu ? found->id : static_cast<UINT>(-1);
}

namespace {

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroy) {
    std::lock_guard<std::mutex> guard(g_lock);
    Menu* holder = nullptr;
    size_t index = 0;
    // By id the item may sit in a sub-menu, so the erasing below is done in the holder found, not
    // in `menu`.
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, &holder, &index)) {
        return FALSE;
    }
    // Noted before the erase, which destroys the item it is read from.
    const uint32_t sub = holder->items[index].subMenu;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    // DeleteMenu destroys the sub-menu too; after RemoveMenu it lives on under its own handle and
    // can be attached again.
    if (destroy && sub) {
        DestroyLocked(sub);
    }
    return TRUE;
}

} // namespace

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return Remove(menu, item, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return Remove(menu, item, flags, true);
}

HMENU LoadMenuIndirectSized(const void* menuTemplate, size_t size) {
    if (!menuTemplate) {
        return HMENU();
    }
    TemplateReader reader(static_cast<const uint8_t*>(menuTemplate), size);
    uint16_t version = 0;
    uint16_t offset = 0;
    // The header gives the version and how many bytes to skip before the first item. Versions
    // above 1 are refused before any menu is created.
    if (!reader.Word(version) || !reader.Word(offset) || version > 1 || !reader.Skip(offset)) {
        return HMENU();
    }
    // Held for the whole read, since the readers add sub-menus to the table, and nobody else can
    // see the menu half filled.
    std::lock_guard<std::mutex> guard(g_lock);
    const uint32_t value = g_next++;
    g_menus[value].popup = false;
    const bool read =
        version == 1 ? ReadExtended(reader, g_menus[value], 0) : ReadClassic(reader, g_menus[value], 0);
    // A template that breaks off early yields a null handle, not a menu with the items read so
    // far.
    if (!read) {
        DestroyLocked(value);
        return HMENU();
    }
    return HMENU(value);
}

HMENU LoadMenuIndirectW(const void* menuTemplate) {
    // Win32's form carries no size: a template ends at its last item, so the reader is bounded only
    // by the 64 KB a resource of this kind may hold.
    return LoadMenuIndirectSized(menuTemplate, 0x10000);
}

} // namespace Velmora
