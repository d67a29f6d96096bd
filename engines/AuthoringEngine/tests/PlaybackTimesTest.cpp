// The playing times of the information files: NTSC frame counts as a player reads them, in files
// made here byte by byte.
#include "PlaybackTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Velmora::AsEngine::DvdTime;
using Velmora::AsEngine::FixPlaybackTimes;
using Velmora::AsEngine::NtscTimeOfFrames;

namespace {

std::string TimeText(const DvdTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x.%02x/%d", t.hour, t.minute, t.second, t.frames & 0x3F,
                  t.frames >> 6);
    return text;
}

TEST(PlaybackTimes, FramesAt2997AreTheTimeTheyLast) {
    const std::pair<uint64_t, std::string> cases[] = {
        {0, "00:00:00.00/3"},
        {29, "00:00:00.29/3"},
        {30, "00:00:01.00/3"},                 // 1.001 s
        {53946, "00:30:00.00/3"},              // 1799.998 s: the rest rounds up to the whole second
        {53947, "00:30:00.01/3"},              // 1800.032 s
        {107892, "01:00:00.00/3"},             // 3599.996 s
        {1078922, "10:00:00.01/3"},            // 36000.031 s
        {100ull * 3600 * 30, "99:59:59.29/3"}, // past the time code's hours: its largest
    };
    for (const auto& [frames, text] : cases) {
        EXPECT_EQ(TimeText(NtscTimeOfFrames(frames)), text) << frames;
    }
}

// A title set's information file: its title chain table in sector 1 with two entries naming one
// chain of two cells, and a menu table in sector 2 of one language whose one chain is PAL.
std::vector<uint8_t> TitleSetFile() {
    std::vector<uint8_t> ifo(3 * 2048, 0);
    const std::string id = "DVDVIDEO-VTS";
    std::copy(id.begin(), id.end(), ifo.begin());
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            ifo[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
        }
    };
    const auto put16 = [&](size_t at, uint16_t v) {
        ifo[at] = static_cast<uint8_t>(v >> 8);
        ifo[at + 1] = static_cast<uint8_t>(v);
    };
    const auto time = [&](size_t at, uint8_t h, uint8_t m, uint8_t s, uint8_t f) {
        ifo[at] = h, ifo[at + 1] = m, ifo[at + 2] = s, ifo[at + 3] = f;
    };
    put32(0xCC, 1);
    put32(0xD0, 2);
    // Titles: two entries, one chain at 0x20 of the table.
    const size_t titles = 2048, chain = titles + 0x20;
    put16(titles, 2);
    put32(titles + 8 + 4, 0x20);
    put32(titles + 16 + 4, 0x20);
    ifo[chain + 3] = 2;                             // cells
    time(chain + 4, 0x00, 0x29, 0x58, 0xC0 | 0x07); // dvdauthor's 29:58 and 7 frames: 53947 frames
    put16(chain + 0xE8, 0x100);
    time(chain + 0x100 + 4, 0x00, 0x00, 0x59, 0xC0 | 0x28);      // 1798 frames
    time(chain + 0x100 + 24 + 4, 0x00, 0x28, 0x58, 0xC0 | 0x09); // 52149 frames
    // Menus: one language unit at 0x10 of the table, its one chain (PAL) at 0x10 of the unit.
    const size_t menus = 2 * 2048, unit = menus + 0x10, menu = unit + 0x10;
    put16(menus, 1);
    put32(menus + 8 + 4, 0x10);
    put16(unit, 1);
    put32(unit + 8 + 4, 0x10);
    time(menu + 4, 0x00, 0x00, 0x02, 0x40 | 0x05);
    return ifo;
}

DvdTime TimeAt(const std::vector<uint8_t>& ifo, size_t at) {
    return DvdTime{ifo[at], ifo[at + 1], ifo[at + 2], ifo[at + 3]};
}

TEST(PlaybackTimes, AFilesChainsAndCellsAreRewrittenOnceAndOtherRatesKept) {
    std::vector<uint8_t> ifo = TitleSetFile();
    ASSERT_TRUE(FixPlaybackTimes(ifo));
    const size_t chain = 2048 + 0x20;
    EXPECT_EQ(TimeText(TimeAt(ifo, chain + 4)), "00:30:00.01/3");           // named twice, rewritten once
    EXPECT_EQ(TimeText(TimeAt(ifo, chain + 0x100 + 4)), "00:01:00.00/3");   // 1798 frames: 59.993 s
    EXPECT_EQ(TimeText(TimeAt(ifo, chain + 0x100 + 28)), "00:29:00.01/3");  // 52149 frames: 1740.038 s
    EXPECT_EQ(TimeText(TimeAt(ifo, 2 * 2048 + 0x20 + 4)), "00:00:02.05/1"); // PAL stays
}

TEST(PlaybackTimes, AFileItCannotReadIsLeftAsItIs) {
    const std::vector<uint8_t> good = TitleSetFile();
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 2048 + 0x40)); // its chain cut short
    bad.push_back(good);
    bad.back()[0] = 'X'; // no information file
    bad.push_back(good);
    bad.back()[2048 + 0x20 + 4] = 0x3A; // no BCD
    bad.push_back(good);
    bad.back()[0xD3] = 9; // menus past the end
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 100));
    for (size_t i = 0; i < bad.size(); ++i) {
        std::vector<uint8_t> bytes = bad[i];
        EXPECT_FALSE(FixPlaybackTimes(bytes)) << i;
        EXPECT_EQ(bytes, bad[i]) << i;
    }
}

} // namespace
