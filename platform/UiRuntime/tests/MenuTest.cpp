// Menus: built by calls and read from MENUEX and classic templates; states, checks and the previous
// flags answered, items found by id through sub-menus.
#include "UiRuntime/Menus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// A menu template written field by field, each MENUEX item on a 4-byte boundary.
class MenuTemplate {
public:
    // The second word is the distance from its own end to the first item. In the extended form the
    // value 4 skips the help id, so the items start at byte 8; a classic header is 4 bytes long.
    explicit MenuTemplate(bool extended) : m_extended(extended) {
        Word(extended ? 1 : 0);
        Word(extended ? 4 : 0);
        if (extended) {
            Dword(0); // help id
        }
    }
    // A MENUEX item; `flags` 0x01 a sub-menu (its items follow), 0x80 the last of its level.
    MenuTemplate& Item(uint32_t type, uint32_t state, uint32_t id, uint16_t flags,
                       const std::u16string& text) {
        Align();
        Dword(type);
        Dword(state);
        Dword(id);
        Word(flags);
        Text(text);
        // The text can end between boundaries, and what follows has to start on one. The item
        // "&Disc" takes 14 bytes of fields and 12 of text, 26 together, so two zero bytes bring it
        // to 28.
        Align();
        if (flags & 0x01) {
            // The help id of the sub-menu, which stands between its item and the first item inside
            // it.
            Dword(0);
        }
        return *this;
    }
    // A classic item: option flags (MF_POPUP, MF_END, MF_GRAYED...), the id for others than pop-ups.
    MenuTemplate& Classic(uint16_t option, uint16_t id, const std::u16string& text) {
        Word(option);
        // A classic pop-up has no id field, so its text follows the option word directly and the
        // `id` argument is ignored.
        if (!(option & MF_POPUP)) {
            Word(id);
        }
        Text(text);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void Align() {
        while (m_extended && m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
    }
    // Templates are little-endian, so the low byte goes first whatever the host's byte order.
    void Word(uint16_t value) {
        m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Dword(uint32_t value) {
        Word(static_cast<uint16_t>(value & 0xFFFF));
        Word(static_cast<uint16_t>(value >> 16));
    }
    void Text(const std::u16string& text) {
        for (char16_t unit : text) {
            Word(unit);
        }
        Word(0);
    }
    bool m_extended;
    std::vector<uint8_t> m_bytes;
};

// Builds a bar of two items, Disc with four items below it and then Help. The 0x80 on Verify ends
// the sub-menu, so the next item written, Help, belongs to the bar again, and its own 0x80 ends
// the bar.
TEST(MenuTest, AMenuExTemplatesGreyedItemReadsGrayedAndEnableMenuItemAnswersThePreviousFlags) {
    MenuTemplate menuTemplate(true);
    menuTemplate.Item(MFT_STRING, 0, 0, 0x01, u"&Disc")
        .Item(MFT_STRING, MFS_DEFAULT, 101, 0, u"&Burn")
        .Item(MFT_STRING, MFS_GRAYED, 102, 0, u"&Erase")
        .Item(MFT_SEPARATOR, 0, 0, 0, u"")
        .Item(MFT_RADIOCHECK, MFS_CHECKED, 103, 0x80, u"&Verify")
        .Item(MFT_STRING, 0, 200, 0x80, u"&Help");
    HMENU bar = LoadMenuIndirectSized(menuTemplate.Bytes().data(), menuTemplate.Bytes().size());
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU disc = GetSubMenu(bar, 0);
    ASSERT_TRUE(disc);
    EXPECT_EQ(GetMenuItemCount(disc), 4);
    // A separator has the id 0, while an item that opens a sub-menu answers -1 in place of an id.
    EXPECT_EQ(GetMenuItemID(disc, 2), 0u);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));

    // By command through the sub-menu.
    EXPECT_TRUE(GetMenuState(bar, 102, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(GetMenuState(disc, 101, MF_BYCOMMAND), static_cast<UINT>(MF_DEFAULT));
    EXPECT_EQ(GetMenuState(disc, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // For a sub-menu the low byte holds the flags and the next byte the number of items, here 4.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (4 << 8)));
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // MFS_GRAYED from the template stands for both MF_GRAYED and MF_DISABLED, so both come back.
    // Item 101 is greyed below with MF_GRAYED alone, and there the previous state is that one
    // flag.
    EXPECT_EQ(EnableMenuItem(bar, 102, MF_ENABLED), static_cast<BOOL>(MF_GRAYED | MF_DISABLED));
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(EnableMenuItem(bar, 101, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, 101, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    // A missing item has to answer -1, because 0 is MF_ENABLED and would read as a valid previous
    // state.
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), -1);

    EXPECT_EQ(CheckMenuItem(disc, 103, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(disc, 103, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(disc, 999, MF_CHECKED), static_cast<DWORD>(-1));

    char16_t text[16] = {};
    // On the way in `cch` is the room in `text`, 16 units; on return it is the length without the
    // terminator, 7 for "&Verify".
    MENUITEMINFOW info{
        sizeof info, MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING, 0, 0, 0, {}, {}, {}, 0, text, 16, {}};
    ASSERT_TRUE(GetMenuItemInfoW(bar, 103, FALSE, &info));
    EXPECT_EQ(std::u16string(text), u"&Verify");
    EXPECT_EQ(info.cch, 7u);
    EXPECT_EQ(info.fType, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_EQ(info.fState, static_cast<UINT>(MFS_CHECKED));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(disc)); // the sub-menus go with it
}

TEST(MenuTest, CallsBuildAMenuAndAClassicTemplateReadsLikeIt) {
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 11, u"Small"));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING | MF_CHECKED, 10, u"Large"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    // For MF_POPUP the id argument carries the handle of the sub-menu. From here on `sub` belongs
    // to `popup` and is destroyed with its item.
    ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, sub.Value(), u"Sizes"));
    // The value is no menu's handle, so the call is refused and adds no item; the positions used
    // below count on that.
    EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, 0x7FFFFFFF, u"No such menu"));
    MENUITEMINFOW insert{sizeof insert,
                         MIIM_STRING | MIIM_ID | MIIM_STATE,
                         0,
                         MFS_GRAYED,
                         9,
                         {},
                         {},
                         {},
                         0,
                         const_cast<char16_t*>(u"Huge"),
                         0,
                         {}};
    // TRUE makes 0 a position, so the new item comes first: Huge, Large, the separator, Sizes.
    ASSERT_TRUE(InsertMenuItemW(popup, 0, TRUE, &insert));
    EXPECT_EQ(GetMenuItemID(popup, 0), 9u);
    EXPECT_EQ(GetMenuState(popup, 9, MF_BYCOMMAND), static_cast<UINT>(MFS_GRAYED));
    EXPECT_EQ(GetMenuState(popup, 11, MF_BYCOMMAND), 0u);
    MENUITEMINFOW change{
        sizeof change, MIIM_STRING, 0, 0, 0, {}, {}, {}, 0, const_cast<char16_t*>(u"Tiny"), 0, {}};
    // FALSE makes 11 an id, which is found inside the sub-menu. The text goes from "Small" to
    // "Tiny", and the length of 4 read from `sub` below proves the change.
    ASSERT_TRUE(SetMenuItemInfoW(popup, 11, FALSE, &change));
    // A null text pointer asks for the length alone.
    MENUITEMINFOW length{sizeof length, MIIM_STRING, 0, 0, 0, {}, {}, {}, 0, nullptr, 0, {}};
    ASSERT_TRUE(GetMenuItemInfoW(sub, 0, TRUE, &length));
    EXPECT_EQ(length.cch, 4u);
    // Position 3 is Sizes. Deleting the item destroys its sub-menu too, and three of the four
    // items stay.
    EXPECT_TRUE(DeleteMenu(popup, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    DestroyMenu(popup);

    MenuTemplate classic(false);
    // MF_END on the pop-up ends the bar, although the items of the pop-up are still to come; the
    // MF_END on the last item ends the pop-up.
    classic.Classic(MF_POPUP | MF_END, 0, u"&File")
        .Classic(0, 1, u"&Open")
        .Classic(MF_GRAYED, 2, u"&Save")
        .Classic(0, 0, u"")
        .Classic(MF_END, 3, u"E&xit");
    // No size is passed, so the end of the template is known only from its MF_END flags.
    HMENU bar = LoadMenuIndirectW(classic.Bytes().data());
    ASSERT_TRUE(bar);
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuState(bar, 2, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // The item written with option 0, id 0 and no text reads as a separator.
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    DestroyMenu(bar);
}

TEST(MenuTest, ATruncatedTemplateLoadsNoMenu) {
    MenuTemplate menuTemplate(true);
    menuTemplate.Item(MFT_STRING, 0, 0, 0x01, u"&Disc")
        .Item(MFT_STRING, 0, 101, 0x80, u"&Burn")
        .Item(MFT_STRING, 0, 200, 0x80, u"&Help");
    const std::vector<uint8_t>& bytes = menuTemplate.Bytes();
    HMENU whole = LoadMenuIndirectSized(bytes.data(), bytes.size());
    EXPECT_TRUE(whole);
    DestroyMenu(whole);
    // The cuts leave nothing, part of the first four bytes, the header without an item, and an
    // item broken off inside its fixed fields. The whole template is 96 bytes, and the last cut,
    // to 94, takes just the padding after the final text, which still counts as part of the
    // template.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{8}, size_t{20}, bytes.size() - 2}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadMenuIndirectSized(bytes.data(), cut));
    }
    std::vector<uint8_t> wrongVersion = bytes;
    // Byte 0 is the low byte of the version word, which turns 1 into 2.
    wrongVersion[0] = 2;
    EXPECT_FALSE(LoadMenuIndirectSized(wrongVersion.data(), wrongVersion.size()));
}

} // namespace
