// Shortcut files: a shortcut made the way the shell writes one resolves to its target; cut or damaged
// ones are refused (the reader sees exactly the file's bytes, so the sanitizer catches a read past
// the end).
#include "TBaseU/TShellLink.h"

#include "TestSupport/ShellLinkBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TestSupport::FolderShortcut;

TEST(TShellLinkTest, AFolderShortcutResolvesToItsPath) {
    const std::vector<uint8_t> bytes = FolderShortcut("D:\\Trips\\2024", u".\\Trips\\2024");
    TShellLink link;
    ASSERT_TRUE(link.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(link.GetLocalPath(), u"D:\\Trips\\2024");
    EXPECT_EQ(link.GetRelativePath(), u".\\Trips\\2024");
    EXPECT_EQ(link.GetDescription(), u"Holiday videos");
    EXPECT_EQ(link.GetTargetAttributes() & 0x10, 0x10u);
    std::u16string target;
    ASSERT_TRUE(link.Resolve(target));
    EXPECT_EQ(target, u"D:\\Trips\\2024");

    // Without link information the relative path is taken from the shortcut's folder.
    const std::vector<uint8_t> relative = FolderShortcut("", u".\\Trips", false);
    ASSERT_TRUE(link.Load(relative.data(), relative.size()));
    ASSERT_TRUE(link.Resolve(target, u"D:\\"));
    EXPECT_EQ(target, u"D:\\Trips");
}

TEST(TShellLinkTest, ADamagedShortcutIsRefused) {
    const std::vector<uint8_t> whole = FolderShortcut("D:\\Trips", u".\\Trips");
    TShellLink link;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // Exactly `cut` bytes of their own, so any read beyond them is caught.
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(link.Load(part.data(), part.size())) << cut;
        EXPECT_TRUE(link.GetLocalPath().empty());
    }
    struct Damage {
        size_t at;
        uint8_t value;
    };
    const size_t info = 0x4C + 6;
    const Damage damages[] = {
        {0, 0x4D},               // header size
        {4, 0x02},               // class id
        {0x4C, 0xFF},            // item list longer than the file
        {info, 0xFF},            // link information longer than the file
        {info + 0x10, 0xF0},     // base path outside the link information
        {whole.size() - 2, 'x'}, // the relative path's count would need more bytes (last char is fine)
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = whole;
        bad[d.at] = d.value;
        if (d.at == whole.size() - 2) {
            bad.pop_back(); // cut one byte off the last character
        }
        EXPECT_FALSE(link.Load(bad.data(), bad.size())) << d.at;
    }
    // A base path without its terminator inside the link information.
    std::vector<uint8_t> open = whole;
    const size_t baseEnd = info + 0x1C + 0x11 + std::strlen("D:\\Trips");
    open[baseEnd] = 'x';
    open[baseEnd + 1] = 'y';
    EXPECT_FALSE(link.Load(open.data(), open.size()));
    EXPECT_FALSE(link.Load(static_cast<const char16_t*>(u"/nonexistent/a.lnk")));
}

} // namespace
