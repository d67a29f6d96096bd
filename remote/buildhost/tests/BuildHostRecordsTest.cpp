// The request and answer records: their sizes, the little-endian fields at their offsets, texts cut
// and ended at unit 259, counts taken as 0 to 99, offsets that would leave the record.
#include "BuildHost/BuildHostRecords.h"
#include "BuildHost/IBuildHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Velmora;

TEST(BuildHostRecords, SizesAreThoseTheServerExpects) {
    EXPECT_EQ(sizeof(BuildHostRequest), 1584u);
    EXPECT_EQ(sizeof(BuildHostResult), 1588u);
    EXPECT_EQ(sizeof(BuildHostChapterMark), 152u);
    EXPECT_LE(sizeof(BuildHostResult), static_cast<size_t>(kBuildHostChannelCapacity));
    BuildHostResult answer(kGetThemeCount, 269);
    EXPECT_EQ(answer.bytes[0], kGetThemeCount);
    EXPECT_EQ(answer.Result(), 269);
    EXPECT_EQ(answer.bytes[4], 0x0D);
    EXPECT_EQ(answer.bytes[5], 0x01);
}

TEST(BuildHostRecords, NumbersAreLittleEndianLowWordFirst) {
    BuildHostRequest request(kStopDirectRecording);
    request.SetInt64(4, 0x0000000123456789LL);
    EXPECT_EQ(request.bytes[4], 0x89);
    EXPECT_EQ(request.bytes[7], 0x23);
    EXPECT_EQ(request.bytes[8], 0x01) << "the high word follows the low";
    EXPECT_EQ(request.GetInt64(4), 0x0000000123456789LL);
    request.SetInt(400, -2);
    EXPECT_EQ(request.GetInt(400), -2);
    EXPECT_EQ(request.GetUInt(400), 0xFFFFFFFEu);
}

// A text of the peer without its NUL still ends at unit 259; a longer text of ours is cut there.
TEST(BuildHostRecords, TextsEndAtUnit259WhateverThePeerSent) {
    BuildHostResult answer;
    for (size_t i = 0; i < 300; ++i) {
        answer.SetUnit(8 + 2 * i, u'w');
    }
    EXPECT_EQ(answer.GetText(8), std::u16string(259, u'w'));

    BuildHostRequest request;
    request.SetInt(524, 7);
    const std::u16string longPath(400, u'p');
    request.SetText(4, longPath.c_str());
    EXPECT_EQ(request.GetText(4), std::u16string(259, u'p'));
    EXPECT_EQ(request.GetUnit(4 + 2 * 259), 0) << "the NUL";
    EXPECT_EQ(request.GetInt(524), 7) << "the field after the text is untouched";
    request.SetText(4, nullptr);
    EXPECT_TRUE(request.GetText(4).empty());
}

TEST(BuildHostRecords, CountsAreTakenAsZeroToNinetyNine) {
    const struct {
        int32_t stored;
        int32_t taken;
    } cases[] = {{0, 0}, {42, 42}, {99, 99}, {100, 99}, {1 << 30, 99}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        BuildHostRequest request(kDeleteProgram);
        request.SetInt(400, c.stored);
        EXPECT_EQ(request.GetCount(400), c.taken) << c.stored;
    }
}

// A field that would reach past the record reads as 0 and writes nothing.
TEST(BuildHostRecords, FieldsBeyondTheRecordAreNeitherReadNorWritten) {
    BuildHostResult answer;
    answer.SetInt(1584, 2);
    EXPECT_EQ(answer.GetInt(1584), 2) << "the last whole field";
    answer.SetInt(1585, 5);
    answer.SetInt64(1584, -1);
    EXPECT_EQ(answer.GetInt(1585), 0);
    EXPECT_EQ(answer.GetInt(1584), -1) << "only the low word fits";
    EXPECT_EQ(answer.GetInt64(1584), 0xFFFFFFFFLL);
    answer.SetText(1500, std::u16string(200, u'z').c_str());
    EXPECT_EQ(answer.GetText(1500).size(), 44u) << "the text stops at the record's end";
    EXPECT_EQ(answer.GetInt(size_t{1} << 40), 0);
}

TEST(BuildHostRecords, NotificationsAreTheIdsTheServerSendsOnItsOwn) {
    for (int id : {1, 24, 25, 26, 27, 28, 29, 39, 43, 46, 50, 51, 52}) {
        EXPECT_TRUE(IsBuildHostNotification(static_cast<uint8_t>(id))) << id;
    }
    for (int id : {2, 3, 4, 18, 23, 30, 31, 33, 37, 40, 42, 47, 48, 49}) {
        EXPECT_FALSE(IsBuildHostNotification(static_cast<uint8_t>(id))) << id;
    }
}

} // namespace
