// The text forms of a module folder: strings.txt, dialogs.xml as DLGTEMPLATEEX, menus.xml as MENUEX.
#include "DialogTemplates.h"
#include "MenuTemplates.h"
#include "StringTable.h"

#include "ModuleFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora::ResourcesDetail;
using ResourcesTest::Fields;
using ResourcesTest::Reports;

// The input numbers its lines from 1, and each line takes one path: 1, 3 and 9 become entries, 2
// is blank and passes silently, and 4 to 8 are left out with a report. Adding or removing a line
// shifts the numbers checked below.
TEST(StringTable, ReadsIdsTabsAndEscapesAndReportsWhatItLeavesOut) {
    Reports reports;
    // The byte order mark stands in a literal of its own because a hex escape takes every hex
    // digit that follows it: joined to the next literal, \xBF would run on into the 100.
    const std::string text = "\xEF\xBB\xBF"
                             "100\tZo\xC3\xAB\\tA\r\n"
                             "\n"
                             "101\tline\\none\\\\two\\r\\x\\\n"
                             "102 no tab\n"
                             "0\tzero\n"
                             "65536\ttoo large\n"
                             "0x10\thexadecimal\n"
                             "100\tsecond\n"
                             "65535\t\n";
    const auto strings = ParseStringTable(text, u"/res/strings.txt");
    const std::map<Velmora::WORD, std::u16string> expected = {
        {100, u"Zo\u00EB\tA"}, {101, u"line\none\\two\rx\\"}, {65535, u""}};
    EXPECT_EQ(strings, expected);
    for (const char* line : {":4:", ":5:", ":6:", ":7:", ":8:"}) {
        EXPECT_TRUE(reports.Has("/res/strings.txt" + std::string(line))) << line;
    }
    // The exact count proves that the mark, the blank line, the CR before a line end and the odd
    // escapes raise no report of their own.
    EXPECT_EQ(reports.Lines().size(), 5u);
}

TEST(StringTable, BlocksHoldSixteenCountedStringsAsWin32Does) {
    // A string goes to block id / 16 + 1, slot id % 16. So 1 and 15 share block 1, 16 opens block
    // 2 at slot 0, and 65535 lands in the last slot of block 4096, the highest there is.
    const auto blocks = StringBlocks({{1, u"ab"}, {15, u"c"}, {16, u"d"}, {65535, u"z"}});
    ASSERT_EQ(blocks.size(), 3u);
    Fields first(blocks.at(1).data(), blocks.at(1).size());
    EXPECT_EQ(first.Word(), 0); // id 0
    EXPECT_EQ(first.Word(), 2);
    EXPECT_EQ(first.Word(), u'a');
    EXPECT_EQ(first.Word(), u'b');
    // An unused slot is still a zero count word. Without it the slots after it would move down and
    // id 15 could not be found by position.
    for (int id = 2; id < 15; ++id) {
        EXPECT_EQ(first.Word(), 0) << id;
    }
    EXPECT_EQ(first.Word(), 1);
    EXPECT_EQ(first.Word(), u'c');
    EXPECT_TRUE(first.AtEnd());
    // Sixteen count words and one UTF-16 unit: 34 bytes. The counted strings carry no ending zero.
    EXPECT_EQ(blocks.at(2).size(), 2u * 16 + 2);
    EXPECT_EQ(blocks.at(4096).size(), 2u * 16 + 2);
}

// The one dialog of `xml`, or a failure.
std::vector<uint8_t> OneDialog(const std::string& xml) {
    const std::vector<FormResource> dialogs = ParseDialogs(xml, u"dialogs.xml");
    EXPECT_EQ(dialogs.size(), 1u);
    // EXPECT_EQ lets the function run on after a failure, so the empty case is handled before
    // indexing; an ASSERT would not compile in a function that returns a value.
    return dialogs.empty() ? std::vector<uint8_t>() : dialogs[0].bytes;
}

// The reads follow the template's byte order and each moves the cursor, so one dropped or added
// here misreads everything after it.
TEST(DialogTemplates, ADialogWithAButtonReadsAsDlgTemplateEx) {
    const std::vector<uint8_t> bytes = OneDialog(R"(<dialogs>
  <dialog id="100" x="7" y="7" cx="50" cy="14" style="0x80C800C0" exstyle="0x8" caption="Zoë" font="Tahoma" size="9">
    <control id="1" class="Button" x="7" y="7" cx="50" cy="14" style="0x50010001" text="OK"/>
  </dialog>
</dialogs>)");
    Fields dialog(bytes.data(), bytes.size());
    EXPECT_EQ(dialog.Word(), 1);      // dlgVer
    EXPECT_EQ(dialog.Word(), 0xFFFF); // signature
    EXPECT_EQ(dialog.Dword(), 0u);    // help id
    EXPECT_EQ(dialog.Dword(), 0x8u);  // extended style
    EXPECT_EQ(dialog.Dword(), 0x80C800C0u);
    EXPECT_EQ(dialog.Word(), 1); // controls
    EXPECT_EQ(dialog.Short(), 7);
    EXPECT_EQ(dialog.Short(), 7);
    EXPECT_EQ(dialog.Short(), 50);
    EXPECT_EQ(dialog.Short(), 14);
    EXPECT_EQ(dialog.Word(), 0); // no menu
    EXPECT_EQ(dialog.Word(), 0); // the dialog class
    EXPECT_EQ(dialog.Text(), u"Zo\u00EB");
    // The font fields are there because the style 0x80C800C0 has the DS_SETFONT bit, 0x40. A
    // template without that bit goes from the caption straight to its controls.
    EXPECT_EQ(dialog.Word(), 9);   // point size
    EXPECT_EQ(dialog.Word(), 400); // weight
    EXPECT_EQ(dialog.Byte(), 0);   // italic
    EXPECT_EQ(dialog.Byte(), 1);   // DEFAULT_CHARSET
    EXPECT_EQ(dialog.Text(), u"Tahoma");
    // The header and font fields end at byte 58, so two bytes of padding bring the first control
    // to 60.
    dialog.Align();
    EXPECT_EQ(dialog.At() % 4, 0u);
    EXPECT_EQ(dialog.Dword(), 0u); // help id
    EXPECT_EQ(dialog.Dword(), 0u);
    EXPECT_EQ(dialog.Dword(), 0x50010001u);
    EXPECT_EQ(dialog.Short(), 7);
    EXPECT_EQ(dialog.Short(), 7);
    EXPECT_EQ(dialog.Short(), 50);
    EXPECT_EQ(dialog.Short(), 14);
    EXPECT_EQ(dialog.Dword(), 1u); // id
    // The word 0xFFFF says that a class atom follows in place of a class name.
    EXPECT_EQ(dialog.Word(), 0xFFFF);
    EXPECT_EQ(dialog.Word(), 0x0080); // Button
    EXPECT_EQ(dialog.Text(), u"OK");
    EXPECT_EQ(dialog.Word(), 0); // no creation data
    EXPECT_TRUE(dialog.AtEnd());
}

TEST(DialogTemplates, ControlsAlignOnDwordsAndKeepTheirClassesAndDefaults) {
    const std::vector<uint8_t> bytes = OneDialog(R"(<dialogs>
  <dialog id="ABOUT" x="0" y="0" cx="0x100" cy="-1">
    <control id="-1" class="static" x="1" y="2" cx="3" cy="4" text="Odd"/>
    <control id="1156" class="msctls_progress32" x="-5" y="6" cx="7" cy="8" exstyle="0x20000"/>
  </dialog>
</dialogs>)");
    Fields dialog(bytes.data(), bytes.size());
    dialog.Word();
    dialog.Word();
    dialog.Dword();
    dialog.Dword();
    // No font attribute was given, so bit 0x40 must be clear; a reader would otherwise take the
    // first control's bytes for a point size and face name.
    EXPECT_EQ(dialog.Dword(), 0x80C80080u) << "the default dialog style, without DS_SETFONT";
    EXPECT_EQ(dialog.Word(), 2);
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 0);
    EXPECT_EQ(dialog.Short(), 256);
    EXPECT_EQ(dialog.Short(), -1);
    dialog.Word();
    dialog.Word();
    EXPECT_EQ(dialog.Text(), u"");
    struct Control {
        uint32_t exStyle;
        uint32_t style;
        int16_t x;
        uint32_t id;
        uint16_t atom;
        std::u16string className;
        std::u16string text;
    };
    // The first control gives "static" in lower case and still gets the atom 0x0082, and its id of
    // -1 reads back as 0xFFFFFFFF. The second has a class without an atom, so its name is written
    // out. An atom of 0 in this table stands for that case.
    const Control expected[] = {{0, 0x50000000, 1, 0xFFFFFFFF, 0x0082, u"", u"Odd"},
                                {0x20000, 0x50000000, -5, 1156, 0, u"msctls_progress32", u""}};
    for (const Control& control : expected) {
        SCOPED_TRACE(control.id);
        // The first control starts at byte 32 with no padding, but ends at 70, so the second
        // starts at 72. Its odd text length is what makes this test cover padding between
        // controls.
        dialog.Align();
        EXPECT_EQ(dialog.Dword(), 0u);
        EXPECT_EQ(dialog.Dword(), control.exStyle);
        EXPECT_EQ(dialog.Dword(), control.style);
        EXPECT_EQ(dialog.Short(), control.x);
        dialog.Short();
        dialog.Short();
        dialog.Short();
        EXPECT_EQ(dialog.Dword(), control.id);
        if (control.atom != 0) {
            EXPECT_EQ(dialog.Word(), 0xFFFF);
            EXPECT_EQ(dialog.Word(), control.atom);
        } else {
            EXPECT_EQ(dialog.Text(), control.className);
        }
        EXPECT_EQ(dialog.Text(), control.text);
        EXPECT_EQ(dialog.Word(), 0);
    }
    EXPECT_TRUE(dialog.AtEnd());
}

// A bad control costs only itself, while a bad dialog is lost whole. The width 70000 does not fit
// the template's 16-bit field, "ten" is no number, and the second dialog with id 1 loses to the
// first.
TEST(DialogTemplates, MalformedDialogsAndControlsAreLeftOutWithTheirLine) {
    Reports reports;
    const std::vector<FormResource> dialogs = ParseDialogs(R"(<dialogs>
  <dialog id="1" x="0" y="0" cx="10" cy="10">
    <control id="2" class="Button" x="0" y="0" cx="70000" cy="1"/>
    <control id="3" class="Button" x="0" y="0" cx="1" cy="1" colour="red"/>
    <control id="4" x="0" y="0" cx="1" cy="1"/>
    <label/>
    <control id="5" class="Edit" x="0" y="0" cx="1" cy="1"/>
  </dialog>
  <dialog id="2" x="0" y="0" cx="ten" cy="10"/>
  <dialog id="1" x="0" y="0" cx="1" cy="1"/>
  <dialog x="0" y="0" cx="1" cy="1"/>
</dialogs>)",
                                                           u"/res/dialogs.xml");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].name, (ResourceKey{1, {}}));
    // Byte 16 is the low byte of the control count, after two words and three DWORDs (2 + 2 + 4 +
    // 4 + 4).
    EXPECT_EQ(dialogs[0].bytes[16], 1) << "only the Edit control is kept";
    for (const char* line : {":3:", ":4:", ":5:", ":6:", ":9:", ":10:", ":11:"}) {
        EXPECT_TRUE(reports.Has("/res/dialogs.xml" + std::string(line))) << line;
    }
    EXPECT_TRUE(reports.Has(":4:", "colour"));
    EXPECT_TRUE(ParseDialogs("<dialogs><dialog", u"/res/broken.xml").empty());
    EXPECT_TRUE(reports.Has("/res/broken.xml:1:", "not well-formed"));
    EXPECT_TRUE(ParseDialogs("<menus/>", u"/res/other.xml").empty());
    EXPECT_TRUE(reports.Has("/res/other.xml:1:", "<dialogs>"));
}

// An item of a MENUEX template as read back.
struct MenuEntry {
    uint32_t type;
    uint32_t state;
    uint32_t id;
    uint16_t flags;
    std::u16string text;
    std::vector<MenuEntry> items;
    // The defaulted comparison goes down into `items`, so one EXPECT_EQ checks a whole menu tree.
    bool operator==(const MenuEntry&) const = default;
};

// Reads one level of items and calls itself for each popup, leaving the cursor just behind that
// level. `last` is local, so the end flag of a submenu's final item closes the submenu and not the
// levels around it.
std::vector<MenuEntry> ReadMenuItems(Fields& menu) {
    std::vector<MenuEntry> items;
    for (bool last = false; !last && !menu.AtEnd();) {
        EXPECT_EQ(menu.At() % 4, 0u) << "each item starts on a DWORD";
        // The braces matter: a braced list evaluates its reads from left to right, in the
        // template's field order, which function arguments would not guarantee.
        MenuEntry item{menu.Dword(), menu.Dword(), menu.Dword(), menu.Word(), menu.Text(), {}};
        menu.Align();
        // Flag 0x01 marks a popup: a help id DWORD and then its own items come before its next
        // sibling.
        if ((item.flags & 0x01) != 0) {
            EXPECT_EQ(menu.Dword(), 0u);
            item.items = ReadMenuItems(menu);
        }
        last = (item.flags & 0x80) != 0;
        items.push_back(item);
    }
    return items;
}

TEST(MenuTemplates, AMenuWithASeparatorReadsAsMenuEx) {
    Reports reports;
    const std::vector<FormResource> menus = ParseMenus(R"(<menus>
  <menu id="128">
    <popup text="&amp;File">
      <item id="57601" text="&amp;Open...&#9;Ctrl+O"/>
      <item type="0x800"/>
      <popup text="Recent" state="0x3">
        <item id="0xE110" text="One" state="0x8"/>
      </popup>
      <item id="57665" text="E&amp;xit"/>
    </popup>
    <item id="32778" text="Start" type="0x200"/>
  </menu>
</menus>)",
                                                       u"menus.xml");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].name, (ResourceKey{128, {}}));
    Fields menu(menus[0].bytes.data(), menus[0].bytes.size());
    EXPECT_EQ(menu.Word(), 1); // version
    // The offset counts from the end of this field to the first item, so 4 skips just the help id
    // DWORD and the items begin at byte 8.
    EXPECT_EQ(menu.Word(), 4); // offset
    EXPECT_EQ(menu.Dword(), 0u);
    // Each entry lists type, state, id, flags, text and items. Flag 0x80 appears once per level,
    // on its last item: "One", "E&xit" and "Start". The popup "Recent" has only 0x01 because
    // "Exit" follows it.
    const std::vector<MenuEntry> expected = {{0,
                                              0,
                                              0,
                                              0x01,
                                              u"&File",
                                              {{0, 0, 57601, 0, u"&Open...\tCtrl+O", {}},
                                               {0x800, 0, 0, 0, u"", {}},
                                               {0, 3, 0, 0x01, u"Recent", {{0, 8, 0xE110, 0x80, u"One", {}}}},
                                               {0, 0, 57665, 0x80, u"E&xit", {}}}},
                                             {0x200, 0, 32778, 0x80, u"Start", {}}};
    EXPECT_EQ(ReadMenuItems(menu), expected);
    EXPECT_TRUE(menu.AtEnd());
    EXPECT_EQ(menus[0].bytes.size() % 4, 0u) << "the last item is padded like the others";
    EXPECT_TRUE(reports.Lines().empty());
}

TEST(MenuTemplates, MalformedItemsAndEmptyMenusAreLeftOutWithTheirLine) {
    Reports reports;
    std::string deep = "<menus><menu id=\"2\">";
    for (int level = 0; level < 17; ++level) {
        deep += "<popup text=\"" + std::to_string(level) + "\">\n";
    }
    deep += "<item id=\"1\"/>";
    for (int level = 0; level < 17; ++level) {
        deep += "</popup>";
    }
    deep += "<item id=\"9\"/></menu>\n";
    const std::vector<FormResource> menus = ParseMenus(deep + R"(
  <menu id="3">
    <item id="x"/>
    <popup text="empty"/>
    <separator/>
  </menu>
  <menu id="2"><item/></menu>
  <menu id="4"><item id="1" text="kept" accel="F1"/><item id="2"/></menu>
</menus>)",
                                                       u"/res/menus.xml");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].name, (ResourceKey{2, {}}));
    EXPECT_EQ(menus[1].name, (ResourceKey{4, {}}));
    // Popup 15 (line 16) nests too deep, which leaves the popups around it without items.
    EXPECT_TRUE(reports.Has("/res/menus.xml:16:", "16 deep"));
    for (const char* line : {":1:", ":15:", ":20:", ":21:", ":22:", ":23:", ":25:", ":26:"}) {
        EXPECT_TRUE(reports.Has("/res/menus.xml" + std::string(line))) << line;
    }
    Fields menu(menus[0].bytes.data(), menus[0].bytes.size());
    menu.Dword();
    menu.Dword();
    const std::vector<MenuEntry> items = ReadMenuItems(menu);
    // Item 9 comes after the dropped popups, so it alone keeps menu 2 alive and carries the end
    // flag. It also shows that the first menu with id 2 was the one kept.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 9u);
    EXPECT_EQ(items[0].flags, 0x80);
}

} // namespace
