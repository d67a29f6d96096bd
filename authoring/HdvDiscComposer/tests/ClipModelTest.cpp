// Clip keys and serial numbers, the text helpers, the byte-position service, the measuring view and
// the per-disc statistics.
#include "BurnBytePosition.h"
#include "BurnDiscClipInfo.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnDiscUnitInfo.h"
#include "BurnEstimateLogicalInfo.h"
#include "BurnText.h"
#include "ClipTestSupport.h"

#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Velmora::Testing {
namespace {

TEST(BurnDiscUnitInfoTest, KeysOrderTitleFirstThenCutUnitAndPart) {
    const BurnDiscUnitInfo keys[] = {{1, 2, 3, 0}, {1, 2, 3, 1}, {1, 2, 4, 0}, {1, 3, 1, 0}, {2, 1, 1, 0}};
    for (size_t i = 0; i + 1 < std::size(keys); ++i) {
        EXPECT_TRUE(keys[i].IsLess(keys[i + 1])) << i;
        EXPECT_FALSE(keys[i + 1].IsLess(keys[i])) << i;
        EXPECT_TRUE(keys[i + 1].IsGreaterOrEqual(keys[i])) << i;
    }
    EXPECT_TRUE(keys[0].IsLessOrEqual(keys[0]));
    EXPECT_TRUE(keys[0].IsGreaterOrEqual(keys[0]));
    EXPECT_FALSE(keys[0].IsLess(keys[0]));
    EXPECT_TRUE(BurnDiscUnitInfo().IsEqual(BurnDiscUnitInfo::ZeroUnit()));
}

struct SerialCase {
    uint32_t disc;
    BurnDiscUnitInfo unit;
    uint32_t serial;
};

TEST(BurnDiscUnitInfoTest, SerialNumbers) {
    const SerialCase cases[] = {
        {0, {1, 1, 1, 0}, 0},
        {0, {1, 1, 1, 1}, 1},
        {0, {1, 1, 2, 0}, 10},
        {0, {1, 2, 1, 0}, 990},
        {0, {2, 1, 1, 0}, 98010},
        {1, {1, 1, 1, 0}, 9702990},
        {100, {100, 1, 1, 0}, 4294967295u},
        // Numberable on late discs: the wrapping arithmetic gives a number, never the refusal value.
        {100, {99, 99, 99, 9}, ((((100u * 99u + 98u) * 99u + 98u) * 99u + 98u) * 10u + 9u)},
        {100, {0, 0, 0, 0}, ((((100u * 99u - 1u) * 99u - 1u) * 99u - 1u) * 10u)},
    };
    for (const SerialCase& c : cases) {
        EXPECT_EQ(c.unit.GetSerialNumber(c.disc), c.serial)
            << c.disc << " " << c.unit.GetTitleNumber() << "," << c.unit.GetCutNumber() << ","
            << c.unit.GetUnitNumber() << "," << c.unit.GetPartNumber();
    }
}

TEST(BurnTextTest, Base62PlayTimeAndDriveNames) {
    EXPECT_EQ(ToBase62(0), u"0");
    EXPECT_EQ(ToBase62(61), u"z");
    EXPECT_EQ(ToBase62(62), u"10");
    EXPECT_EQ(ToBase62(990), u"Fy");
    EXPECT_EQ(ToBase62(9702990), u"eiBq");
    EXPECT_EQ(ToBase62(4294967295u), u"4gfFC3");
    EXPECT_EQ(FormatPlayTime(500), u"0.500");
    EXPECT_EQ(FormatPlayTime(7250), u"7.250");
    EXPECT_EQ(FormatPlayTime(61005), u"01:01.005");
    EXPECT_EQ(FormatPlayTime(3723004), u"1:02:03.004");
    EXPECT_EQ(DriveLetterName(0).value(), u"A:");
    EXPECT_EQ(DriveLetterName(25).value(), u"Z:");
    EXPECT_FALSE(DriveLetterName(26).has_value());
}

class BytePositionTest : public ClipTest {
protected:
    // The first media unit of a one-cut project over `items`.
    ILStructMediaUnit* unitOf(const ItemPair& items) {
        project.AddCutsToNewTitle({items});
        return project.Structure().GetCutList(project.Structure().GetCutListCount() - 1)->GetStructCut(0)->GetMediaUnit(0);
    }
    ProjectBuilder project;
};

TEST_F(BytePositionTest, ConstantRateOffsetsAreProportionalAndClamped) {
    // 40 s PAL = 1000 frames of 1001 bytes each and one byte more: the last frame gives the whole size.
    ILStructMediaUnit* unit = unitOf(MakeItems({u"/m/a.m2t", 40000, 1001001}, 0, 40000));
    EXPECT_EQ(GetByteOffset(unit, 0), 0u);
    EXPECT_EQ(GetByteOffset(unit, 1), 1001u);
    EXPECT_EQ(GetByteOffset(unit, 500), 500500u);
    EXPECT_EQ(GetByteOffset(unit, 1000), 1001001u);
    EXPECT_EQ(GetByteOffset(unit, 5000), 1001001u);
    EXPECT_EQ(GetByteOffset(unit, -7), 0u);
    EXPECT_EQ(GetFileSize(unit), 1001001u);
    EXPECT_EQ(GetFileSize(unit, 300, 100), 200200u);
    EXPECT_EQ(GetFileSize(unit, 100, 100), 0u);
    EXPECT_EQ(GetFileSize(nullptr), 0u);
    EXPECT_EQ(GetByteOffset(nullptr, 3), 0u);
}

template <class Exception> void expectThrowWith(const std::function<void()>& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST_F(BytePositionTest, VariableRateIsRefusedButAnEmptyStretchIsZero) {
    ILStructMediaUnit* unit = unitOf(MakeItems({u"/m/v.m2t", 40000, 1000000, false}, 0, 40000));
    EXPECT_EQ(GetFileSize(unit, 10, 10), 0u);
    expectThrowWith<std::invalid_argument>([&] { GetByteOffset(unit, 10); },
                                           "[GetByteOffset] BITRATE_MODE is not CBR. (video or audio)");
    expectThrowWith<std::invalid_argument>([&] { GetFileSize(unit, 0, 10); },
                                           "[GetFileSize] BITRATE_MODE is not CBR. (video or audio)");
}

TEST_F(BytePositionTest, ItemsOfDifferentFilesOrWithoutSoundAreRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const LFile first(LString((folder / "one.m2t").u16string()), 0);
    const LFile second(LString((folder / "two.m2t").u16string()), 0);
    ItemPair items = MakeItems({u"/m/a.m2t", 40000, 1000000}, 0, 40000);
    items.video->SetFile(first);
    items.audio->SetFile(second);
    ILStructMediaUnit* unit = unitOf(items);
    expectThrowWith<std::invalid_argument>([&] { GetByteOffset(unit, 1); },
                                           "[GetByteOffset] OriginalFileName is not match. (video and audio)");
    expectThrowWith<std::invalid_argument>([&] { GetFileSize(unit); },
                                           "[GetFileSize] OriginalFileName is not match. (video and audio)");
    unit->SetAudioItem(nullptr);
    expectThrowWith<std::invalid_argument>([&] { GetFileSize(unit); },
                                           "[GetFileSize] ILAssetItem is not exist. (video or audio)");
    ItemPair sound = MakeItems({u"/m/a.m2t", 40000, 1000000}, 0, 40000);
    unit->SetMediaItem(sound.audio);
    EXPECT_THROW(GetByteOffset(unit, 1), std::bad_cast);
}

class ClipMeasureTest : public ClipTest {};

TEST_F(ClipMeasureTest, WholeFileClipIsCopiedAndAShorterOneConverted) {
    ProjectBuilder project;
    const SourceFile file{u"/m/a.m2t", 40000, 1000000};
    project.AddCutsToNewTitle({MakeItems(file, 0, 40000), MakeItemsAtFrames(file, 0, 999)});
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    ASSERT_EQ(list.GetSize(), 2u);
    BurnDiscClipInfoManipulator whole(&*list.begin());
    EXPECT_TRUE(whole.IsWholeFile());
    EXPECT_EQ(whole.GetFileSize(), 1000000u);
    EXPECT_EQ(whole.GetMediaFrames(), 1000);
    EXPECT_EQ(whole.GetFrameSize(), 1000u);
    EXPECT_EQ(whole.GetSpanMilliSec(), 40000);
    BurnDiscClipInfoManipulator shorter(&*std::next(list.begin()));
    EXPECT_FALSE(shorter.IsWholeFile());
    EXPECT_EQ(shorter.GetSpanSize(), 999000u);
    EXPECT_EQ(shorter.GetOutByteOffset(), 999000u);
}

TEST_F(ClipMeasureTest, StatisticsMergePiecesOfOneFileAndAddTheMarginToConvertedClips) {
    BurnEstimateLogicalInfo logical;
    logical.SetDefaults();
    logical.SetMargin(5.0);
    ProjectBuilder project;
    const SourceFile a{u"/m/a.m2t", 40000, 1000000};
    const SourceFile b{u"/m/b.m2t", 40000, 2000000};
    project.AddCutsToNewTitle({MakeItemsAtFrames(a, 0, 400), MakeItemsAtFrames(a, 400, 1000),
                               MakeItemsAtFrames(b, 100, 600)});
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    const BurnDiscClipInfoListStatistics statistics(&logical, list);
    EXPECT_EQ(statistics.GetFileCount(), 2);
    EXPECT_EQ(statistics.GetCopiedCount(), 1);
    EXPECT_EQ(statistics.GetCopyingSize(), 1000000u);
    EXPECT_EQ(statistics.GetCopyingSectorSize(), 1001472u);
    EXPECT_EQ(statistics.GetConvertingSize(), 1000000u);
    EXPECT_EQ(statistics.GetConvertingEstimateSize(), logical.RoundUp(1050000));
    EXPECT_EQ(statistics.GetRawSize(), 2000000u);
    EXPECT_EQ(statistics.GetEstimateSize(), 1000000u + logical.RoundUp(1050000));
    EXPECT_EQ(statistics.GetPlayingTime(), 60000u);

    const BurnDiscClipInfoListStatistics empty(&logical, BurnDiscClipInfoList());
    EXPECT_EQ(empty.GetFileCount(), 0);
    EXPECT_EQ(empty.GetEstimateSize(), 0u);
    EXPECT_EQ(empty.GetPlayingTime(), 0u);
    EXPECT_EQ(BurnDiscClipInfoListManipulator(&list).GetTotalSpanSize(), 400000u + 600000u + 1000000u);
}

TEST_F(ClipMeasureTest, CopiedListsOwnTheirMediaUnits) {
    ProjectBuilder project;
    project.AddCutsToNewTitle({MakeItems({u"/m/a.m2t", 40000, 1000000}, 0, 40000)});
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    {
        BurnDiscClipInfoList copy(list);
        BurnDiscClipInfoManipulator(&*copy.begin()).SetSpan(LVideoTimeSpan(0, 4000));
        EXPECT_NE(copy.begin()->GetMediaUnit(), list.begin()->GetMediaUnit());
    }
    BurnDiscClipInfoManipulator original(&*list.begin());
    EXPECT_TRUE(original.IsWholeFile());
    EXPECT_EQ(list.begin()->GetUnit().GetSerialNumber(0), 0u);
    EXPECT_EQ(list.Find(BurnDiscUnitInfo(1, 1, 1, 0)), list.begin());
    EXPECT_EQ(list.Find(BurnDiscUnitInfo(1, 2, 1, 0)), list.end());
}

} // namespace
} // namespace Velmora::Testing
