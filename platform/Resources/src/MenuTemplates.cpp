// Building MENUEX templates from menus.xml.
#include "MenuTemplates.h"

namespace Velmora::ResourcesDetail {

namespace {

constexpr int kMaxDepth = 16;
constexpr uint16_t kLastItem = 0x80;
constexpr uint16_t kPopup = 0x01;

// An item checked and made ready to write, with its own items for a popup.
struct MenuItem {
    uint32_t type = 0;
    uint32_t state = 0;
    uint32_t id = 0;
    std::u16string text;
    bool popup = false;
    std::vector<MenuItem> items;
};

// The items of `parent` that are well formed; `depth` counts the levels above.
std::vector<MenuItem> ReadItems(const XmlEntry& parent, int depth);

bool ReadItem(const XmlEntry& entry, int depth, MenuItem& item) {
    item.popup = entry.Name() == "popup";
    if (!item.popup && entry.Name() != "item") {
        entry.Report("unknown element; it is left out");
        return false;
    }
    int64_t type = 0;
    int64_t state = 0;
    int64_t id = 0;
    if (!entry.OnlyAttributes({"id", "text", "type", "state"}) ||
        !entry.Number("id", -1, 0xFFFFFFFF, 0, id) || !entry.Number("type", 0, 0xFFFFFFFF, 0, type) ||
        !entry.Number("state", 0, 0xFFFFFFFF, 0, state)) {
        return false;
    }
    item.type = static_cast<uint32_t>(type);
    item.state = static_cast<uint32_t>(state);
    item.id = static_cast<uint32_t>(id);
    item.text = entry.Text("text");
    if (!item.popup) {
        if (!entry.Children().empty()) {
            entry.Report("an item holds no items; they are left out");
        }
        return true;
    }
    if (depth >= kMaxDepth) {
        entry.Report("popups nest more than 16 deep; it is left out");
        return false;
    }
    item.items = ReadItems(entry, depth + 1);
    if (item.items.empty()) {
        entry.Report("a popup without items; it is left out");
        return false;
    }
    return true;
}

std::vector<MenuItem> ReadItems(const XmlEntry& parent, int depth) {
    std::vector<MenuItem> items;
    for (const XmlEntry& entry : parent.Children()) {
        MenuItem item;
        if (ReadItem(entry, depth, item)) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

void WriteItems(const std::vector<MenuItem>& items, TemplateBytes& out) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        out.Align();
        out.Dword(item.type);
        out.Dword(item.state);
        out.Dword(item.id);
        out.Word(static_cast<uint16_t>((i + 1 == items.size() ? kLastItem : 0) | (item.popup ? kPopup : 0)));
        out.Text(item.text);
        if (item.popup) {
            out.Align();
            out.Dword(0); // help id
            WriteItems(item.items, out);
        }
    }
}

// The menu's template; false when the menu is malformed or has no items (reported).
bool WriteMenu(const XmlEntry& menu, FormResource& resource) {
    if (!menu.OnlyAttributes({"id"}) || !menu.Key("id", resource.name)) {
        return false;
    }
    const std::vector<MenuItem> items = ReadItems(menu, 1);
    if (items.empty()) {
        menu.Report("a menu without items; it is left out");
        return false;
    }
    TemplateBytes out;
    out.Word(1);  // version
    out.Word(4);  // offset of the items after this word
    out.Dword(0); // help id
    WriteItems(items, out);
    // The last item is padded to a DWORD like every other: a reader aligns after each item's text.
    out.Align();
    resource.bytes = out.Take();
    return true;
}

} // namespace

std::vector<FormResource> ParseMenus(std::string_view xml, std::u16string_view file) {
    return ReadFormResources(xml, file, "menus", "menu", WriteMenu);
}

} // namespace Velmora::ResourcesDetail
