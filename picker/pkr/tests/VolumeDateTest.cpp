// Volume identifiers from the drive map and identifier files; ISO-8601 texts and digit-group dates.
#include "PkrDrives.h"

#include "sources/PKRVolumeDate.h"

#include "os/SystemTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace Velmora {
namespace {

using PKRVolumeIdTest = PkrDrivesTest;

TEST_F(PKRVolumeIdTest, SerialsAndIdentifierFiles) {
    std::u16string id;
    // The serial is shown as two 16-bit halves with a dash between. The upper half 0x00AB is
    // padded to four places with spaces, not zeros, hence the two blanks before AB.
    EXPECT_EQ(PKRGetVolumeIdentifier(u"C:\\Movies\\a.mpg", id), 0x00AB1234u);
    EXPECT_EQ(id, u"  AB-1234");
    // One string goes through four failing calls and is compared after the last, so a failure that
    // clears or overwrites the caller's text shows up there.
    std::u16string kept = u"kept";
    EXPECT_EQ(PKRGetVolumeIdentifier(u"D:\\", kept), 0u); // no serial, no identifier file
    EXPECT_EQ(PKRGetVolumeIdentifier(u"E:\\", kept), 0u); // no medium
    EXPECT_EQ(PKRGetVolumeIdentifier(u"\\\\srv\\share", kept), 0u);
    EXPECT_EQ(PKRGetVolumeIdentifier(u"Movies\\a.mpg", kept), 0u);
    EXPECT_EQ(kept, u"kept");

    std::filesystem::create_directories(dRoot + "/Imagrove");
    // The explicit length 8 is needed because a std::string made from a bare literal would stop at
    // the first zero byte. The bytes are DISC in little-endian UTF-16, with no mark in front and
    // no terminator.
    TestSupport::WriteFileBytes(dRoot + "/Imagrove/identifier", std::string("D\0I\0S\0C\0", 8));
    // A drive without a serial returns 1 once an identifier file supplies the text. The lower-case
    // letter and the trailing path must still lead to the same drive root.
    EXPECT_EQ(PKRGetVolumeIdentifier(u"d:\\x", id), 1u);
    EXPECT_EQ(id, u"DISC");
    TestSupport::WriteFileBytes(dRoot + "/igvolid", std::string("A\0B\0", 4));
    // Both files exist now, and the text comes from igvolid, not from Imagrove/identifier.
    EXPECT_TRUE(PKRReadVolumeIdFile(u"D:", id));
    EXPECT_EQ(id, u"AB");
    TestSupport::WriteFileBytes(dRoot + "/igvolid", "");
    // An empty igvolid gives false, although Imagrove/identifier still holds DISC.
    EXPECT_FALSE(PKRReadVolumeIdFile(u"D:", id));
}

// The date functions in a chosen local zone.
class PKRDateTimeTest : public testing::Test {
protected:
    void UseZone(const char* zone) {
        // setenv changes just the environment. tzset makes the C library read it again, so the two
        // calls belong together.
        setenv("TZ", zone, 1);
        tzset();
    }
    // TZ belongs to the whole process, so whatever zone a test chose has to be undone before the
    // next one runs.
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // Read while the fixture is constructed, before a test body can call UseZone. The text is
    // copied because setenv may invalidate the pointer from getenv, and nullopt keeps an unset TZ
    // apart from an empty one.
    std::optional<std::string> saved_ =
        getenv("TZ") ? std::optional<std::string>(getenv("TZ")) : std::nullopt;
};

TEST_F(PKRDateTimeTest, NormalisesIntoAZone) {
    UseZone("UTC0");
    struct Case {
        const char16_t* text;
        // Offset of the wanted zone in hours. Fractions count: -3.5 is written as -03:30.
        double zone;
        const char16_t* expected;
    };
    // The text is taken to UTC by its own offset, then moved to the wanted zone. In the fourth
    // case 12:00 at -05:00 is 17:00 UTC, and nine hours more give 02:00 on the next day. Zone 0 is
    // written as Z, and missing milliseconds become .000.
    const Case cases[] = {
        {u"2005-03-01T12:00:00+09:00", 0, u"2005-03-01T03:00:00.000Z"},
        {u"2005-03-01T12:00:00.250+09:30", 0, u"2005-03-01T02:30:00.250Z"},
        {u"2005-03-01T12:00:00.000+00:00", -3.5, u"2005-03-01T08:30:00.000-03:30"},
        {u"2005-03-01T12:00:00-05:00", 9, u"2005-03-02T02:00:00.000+09:00"},
        {u"2005-03-01T12:00:00", 1, u"2005-03-01T13:00:00.000+01:00"}, // local (UTC) to +1
    };
    for (const Case& c : cases) {
        std::u16string out;
        ASSERT_TRUE(PKRNormalizeIsoDateTime(c.text, c.zone, out)) << (&c - cases);
        EXPECT_EQ(out, c.expected) << (&c - cases);
    }
    std::u16string out = u"kept";
    // The years before 1970 and from 2037 on are refused, as are a month 13, letters in the
    // offset, wrong separators, a text that is too short and a two-digit year.
    for (const char16_t* bad :
         {u"1969-12-31T23:59:59", u"2037-01-01T00:00:00", u"2005-13-01T00:00:00",
          u"2005-03-01T12:00:00+xx:00", u"2005x03x01T12x00x00x09x00", u"short", u"05-03-01T12:00:00.000"}) {
        EXPECT_FALSE(PKRNormalizeIsoDateTime(bad, 0, out));
    }
    EXPECT_EQ(out, u"kept");

    int64_t time = 0;
    EXPECT_TRUE(PKRParseIsoDateTime(u"1970-01-01T00:00:10.000", time));
    EXPECT_EQ(time, 10);
    EXPECT_TRUE(PKRParseIsoDateTime(u"2036-12-31T23:59:59.000", time));
    EXPECT_FALSE(PKRParseIsoDateTime(u"1969-12-31T23:59:59.000", time));
    EXPECT_FALSE(PKRParseIsoDateTime(u"2037-01-01T00:00:00.000", time));
}

TEST_F(PKRDateTimeTest, LocalZoneWithoutDaylightSaving) {
    // In a POSIX TZ text the sign counts westwards, so JST-9 lies nine hours east of UTC and the
    // offset is +9.
    UseZone("JST-9");
    EXPECT_DOUBLE_EQ(PKRGetLocalUtcOffsetHours(), 9.0);
    std::u16string out;
    ASSERT_TRUE(PKRNormalizeIsoDateTime(u"2005-03-01T12:00:00.000", 0, out));
    EXPECT_EQ(out, u"2005-03-01T03:00:00.000Z");
    // This zone has summer time from March to October. The expected 1.0 holds on whatever day the
    // test runs, so the offset has to be the standard one and not the one in force now.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_DOUBLE_EQ(PKRGetLocalUtcOffsetHours(), 1.0);
}

TEST_F(PKRDateTimeTest, ScansAndShowsTexts) {
    UseZone("UTC0");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
    EXPECT_TRUE(PKRScanIsoDateTime(u"2005-03-01T12:30:45.123Z", y, mo, d, h, mi, s, f));
    // Packing the fields into one number checks three at once: 2005 * 10000 + 3 * 100 + 1 is
    // 20050301.
    EXPECT_EQ(y * 10000 + mo * 100 + d, 20050301);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 123045);
    EXPECT_EQ(f, 123);
    // The scanner insists on milliseconds, while PKRNormalizeIsoDateTime accepts a text without
    // them.
    EXPECT_FALSE(PKRScanIsoDateTime(u"2005-03-01T12:30:45", y, mo, d, h, mi, s, f));

    std::u16string shown = u"kept";
    // The result is true even for a text that is no date, so a caller can't use it to detect one.
    // What tells is that the output stays as it was.
    EXPECT_TRUE(PKRFormatIsoDateTimeForDisplay(shown, u"not a date"));
    EXPECT_EQ(shown, u"kept");
    EXPECT_TRUE(PKRFormatIsoDateTimeForDisplay(shown, u"2005-03-01T12:30:45+00:00"));
    EXPECT_NE(shown, u"kept");
    // Just fragments are checked, which leaves the order and separators of the shown date open.
    // The seconds are 45 because no other part of this date contains those digits.
    EXPECT_NE(shown.find(u"2005"), std::u16string::npos);
    EXPECT_NE(shown.find(u"30"), std::u16string::npos);
    EXPECT_EQ(shown.find(u"45"), std::u16string::npos); // no seconds
}

TEST(PKRParseDateTimeTest, DigitGroups) {
    // Builds the expected value as a 64-bit count of 100 ns steps. No zone is applied here, so
    // PKRParseDateTime must take the digits as they stand too.
    auto fileTime = [](uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute) {
        Os::SystemTime time{};
        time.wYear = year;
        time.wMonth = month;
        time.wDay = day;
        time.wHour = hour;
        time.wMinute = minute;
        Os::FileTime out{};
        EXPECT_TRUE(Os::SystemTimeToFileTime(time, out));
        // The high half is widened before the shift, as a 32-bit value can't be shifted by 32.
        return (static_cast<uint64_t>(out.dwHighDateTime) << 32) | out.dwLowDateTime;
    };
    EXPECT_EQ(PKRParseDateTime(u"2005/3/1 12:30"), fileTime(2005, 3, 1, 12, 30));
    // The separators don't matter, just the groups of digits: this text must give the same value
    // as the one with slashes and a one-digit month.
    EXPECT_EQ(PKRParseDateTime(u"2005-03-01T12:30:00.000"), fileTime(2005, 3, 1, 12, 30));
    EXPECT_EQ(PKRParseDateTime(u"x2005"), 0u); // no year at the start
    EXPECT_EQ(PKRParseDateTime(u""), 0u);
    EXPECT_EQ(PKRParseDateTime(nullptr), 0u);
    // 0 stands for every failure in this test: no leading year, empty text, null, and here a month
    // that doesn't exist.
    EXPECT_EQ(PKRParseDateTime(u"2005/99/1"), 0u);
}

} // namespace
} // namespace Velmora
