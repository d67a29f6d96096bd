// Drive, medium and capacity records with their lists, and the HD data-disc media records.
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"
#include "Utility/LHardDiskCapacityList.h"
#include "Utility/LVideoTimeSpan.h"

#include "VideoSystemFixture.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Velmora;
using Velmora::Testing::ExpectThrowWithMessage;

// Builds a writable drive with default media, so a test spells out just the letter and, where it
// tells records apart, the device id.
LDriveInformation Drive(const char16_t* letter, uint32_t deviceId = 0) {
    return LDriveInformation(deviceId, LString(letter), LString(u"Vendor"), LString(u"Writer"),
                             LString(u"1.0"), LMediaInfo(), true);
}

// The index counts from 0 for A and ignores case, so both "e:" and "E:" give 4. What follows the
// letter is not looked at. Empty text and anything but A to Z give 0xFFFFFFFF; "[" is the
// character right after "Z" and would come out as 26 by plain subtraction.
TEST(LDriveInformation, LetterIndexFromTheFirstCharacter) {
    const struct {
        const char16_t* letter;
        uint32_t index;
    } cases[] = {{u"e:", 4},
                 {u"E:", 4},
                 {u"A", 0},
                 {u"z:\\", 25},
                 {u"", 0xFFFFFFFFu},
                 // Not a letter: no drive, rather than arithmetic on the character.
                 {u"1:", 0xFFFFFFFFu},
                 {u":", 0xFFFFFFFFu},
                 {u"[", 0xFFFFFFFFu},
                 {u"\u00E9:", 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        EXPECT_EQ(Drive(c.letter).GetDriveLetterIndex(), c.index);
        // The record without media has its own accessor for the index, so each row is checked
        // against both types and they cannot drift apart.
        const LDriveInformationWithoutMediaInfo bare(0, LString(c.letter), LString(), LString(), LString(),
                                                     false);
        EXPECT_EQ(bare.GetDriveLetterIndexWithoutMedia(), c.index);
    }
}

TEST(LDriveInformation, DefaultsAndCopies) {
    const LDriveInformation blank;
    EXPECT_EQ(blank.GetDeviceID(), 0u);
    EXPECT_TRUE(blank.GetDriveLetter().IsEmpty());
    EXPECT_TRUE(blank.IsDriveWritable());

    const LMediaInfo media;
    EXPECT_EQ(media.type, LMediaInfo::MEDIA_TYPE_UNKNOWN);
    // The numeric values are pinned along with the names, so inserting or reordering enumerators
    // makes this test fail.
    EXPECT_EQ(media.type, 13);
    EXPECT_EQ(media.state, LMediaInfo::MEDIA_UNKNOWN);
    EXPECT_EQ(media.state, 2);
    EXPECT_FALSE(media.isBlank || media.isErasable || media.isFormattable || media.isWritable ||
                 media.isDoubleLayer);
    EXPECT_EQ(media.capacity + media.availableFreeSpace, 0);

    LMediaInfo dvd;
    dvd.isBlank = true;
    dvd.isWritable = true;
    dvd.isDoubleLayer = true;
    // This capacity needs more than 32 bits, so it would come back changed if any step of the
    // copying narrowed it.
    dvd.capacity = 8547991552;
    dvd.availableFreeSpace = 8547991552;
    dvd.type = LMediaInfo::MEDIA_TYPE_DVDPLUSR;
    dvd.state = LMediaInfo::MEDIA_READY;
    LDriveInformation drive;
    // Every argument differs from the defaults checked above, including the final false for
    // writable, so a field that is not copied shows up below.
    drive.SetDriveInformation(3, LString(u"F:"), LString(u"V"), LString(u"P"), LString(u"2"), dvd, false);
    const LDriveInformation copy(drive);
    EXPECT_EQ(copy.GetDeviceID(), 3u);
    EXPECT_EQ(copy.GetDriveLetter(), LString(u"F:"));
    EXPECT_FALSE(copy.IsDriveWritable());
    const LMediaInfo& copied = copy.GetMediaInformation();
    EXPECT_TRUE(copied.isBlank && copied.isWritable && copied.isDoubleLayer);
    EXPECT_FALSE(copied.isErasable || copied.isFormattable);
    EXPECT_EQ(copied.capacity, 8547991552);
    EXPECT_EQ(copied.availableFreeSpace, 8547991552);
    EXPECT_EQ(copied.type, LMediaInfo::MEDIA_TYPE_DVDPLUSR);
    EXPECT_EQ(copied.state, LMediaInfo::MEDIA_READY);
}

TEST(LDriveInformationList, FindsByLetterAndChecksIndices) {
    LDriveInformationList drives;
    EXPECT_TRUE(drives.IsEmpty());
    drives.AddInformation(Drive(u"D:", 1));
    drives.AddInformation(Drive(u"E:", 2));
    EXPECT_EQ(drives.GetListCount(), 2u);

    LDriveInformation found;
    // The argument is a letter index and not a position in the list: 4 stands for E. The match is
    // delivered through found.
    EXPECT_EQ(drives.GetDriveInfoByLetterIndex(4, found), 1u);
    EXPECT_EQ(found.GetDeviceID(), 2u);
    ExpectThrowWithMessage<NoSuchElementException>(
        [&] { drives.GetDriveInfoByLetterIndex(5, found); },
        "Velmora::LDriveInformationList::GetDriveInfoByLetterIndex");
    // A failed lookup leaves the caller's record as it was, still holding drive E from the
    // successful call.
    EXPECT_EQ(found.GetDeviceID(), 2u);
    // Valid positions are 0 and 1 here, so 2 is the first one refused.
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>(
        [&] { drives.GetDriveInformation(2); }, "Velmora::LDriveInformationList::GetDriveInformation");

    // The list holds its own copies.
    LDriveInformationList copy(drives);
    // The source is emptied after the copy was made, so the records read below must belong to the
    // copy.
    drives.Clear();
    EXPECT_EQ(copy.GetListCount(), 2u);
    EXPECT_EQ(copy.GetDriveInformation(0).GetDeviceID(), 1u);

    LDriveInformationWithoutMediaInfoList bare;
    // A full drive record is accepted by the list without media information, and its device id
    // comes through.
    bare.AddInformation(Drive(u"G:", 9));
    EXPECT_EQ(bare.GetDriveInformation(0).GetDeviceID(), 9u);
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>(
        [&] { bare.GetDriveInformation(1); },
        "Velmora::LDriveInformationWithoutMediaInfoList::GetDriveInformation");
    bare.Clear();
    EXPECT_TRUE(bare.IsEmpty());
}

TEST(LHardDiskCapacityList, OwnsItsRecordsAndCopiesThemOnAssignment) {
    LHardDiskCapacityList list;
    // This overload takes a pointer and the list becomes the owner, so the test must not delete
    // the record. The overload used further down takes a reference and stores a copy.
    list.AddHardDiskCapacity(
        new LHardDiskCapacity{LString(u"/tmp"), 4700, LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER});
    LHardDiskCapacity work{LString(u"/home/user/Reelcraft"), 9000, LHardDiskCapacity::SHORTAGE_BOTH};
    list.AddHardDiskCapacity(work);
    // Changing the local record after adding it must not reach the list, as the folder check below
    // shows.
    work.folder = LString(u"changed");
    EXPECT_EQ(list.GetListCount(), 2u);
    EXPECT_EQ(list.GetHardDiskCapacity(1).folder, LString(u"/home/user/Reelcraft"));
    EXPECT_EQ(list.GetShortageType(0), LHardDiskCapacity::SHORTAGE_TEMPORARY_FOLDER);

    LHardDiskCapacityList other;
    // Gives the target a record of its own first. The count of 2 after the assignment shows that
    // old content is replaced and not added to.
    other.AddHardDiskCapacity(work);
    other = list;
    // Added to the source after the assignment, so the target must still have 2 records.
    list.AddHardDiskCapacity(work);
    EXPECT_EQ(other.GetListCount(), 2u);
    EXPECT_EQ(other.GetHardDiskCapacity(1).requiredSize, 9000u);
    // The messages of this list carry no namespace prefix, unlike those of the drive lists above,
    // and callers comparing the text would notice a change.
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { other.GetHardDiskCapacity(2); },
                                                           "LHardDiskCapacityList::GetHardDiskCapacity");
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { other.GetShortageType(2); },
                                                           "LHardDiskCapacityList::GetShortageType");
}

class HdDiscMedia : public Velmora::Testing::NtscTest {
protected:
    // Returns a media record whose clip key has the given name and id. The key is destroyed on
    // return, which works because SetClipKey keeps a copy.
    static std::unique_ptr<ILHdDiscMediaInfo> Info(const char16_t* clipName, uint32_t id) {
        std::unique_ptr<ILHdDiscMediaKey> key(ILHdDiscMediaKey::Create());
        key->SetName(LString(clipName));
        key->SetId(id);
        key->SetTimeSpan(LVideoTimeSpan(1000, 2000));
        std::unique_ptr<ILHdDiscMediaInfo> info(ILHdDiscMediaInfo::Create());
        info->SetClipKey(*key);
        return info;
    }
};

TEST_F(HdDiscMedia, InfoHoldsCopiesOfItsKeys) {
    std::unique_ptr<ILHdDiscMediaKey> key(ILHdDiscMediaKey::Create());
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->GetName().IsEmpty());
    EXPECT_EQ(key->GetTimeSpan().GetOutFrame(), 0);
    key->SetName(LString(u"Clip 1"));
    key->SetTimeSpan(LVideoTimeSpan(0, 1000));
    key->SetId(7);

    std::unique_ptr<ILHdDiscMediaInfo> info(ILHdDiscMediaInfo::Create());
    info->SetClipKey(*key);
    info->SetFileKey(*key);
    // Renaming the key after both setters shows that the record holds separate copies and not
    // references to it.
    key->SetName(LString(u"Renamed"));
    EXPECT_EQ(info->GetClipKey().GetName(), LString(u"Clip 1"));
    EXPECT_EQ(info->GetClipKey().GetId(), 7u);
    // At the NTSC rate of 30000 / 1001 frames per second, 1000 ms come to 29.97 frames, and the
    // whole part is 29. The figure therefore depends on the fixture's video system.
    EXPECT_EQ(info->GetClipKey().GetTimeSpan().GetOutFrame(), 29);
    EXPECT_EQ(info->GetFileKey().GetName(), LString(u"Clip 1"));
}

// The list carries one current position. First, Next and Previous move it and return the element
// reached, or null at the end, so the order of the calls in this test is part of what it checks.
TEST_F(HdDiscMedia, ListIteratesFromEndToEnd) {
    std::unique_ptr<ILHdDiscMediaInfoList> list(ILHdDiscMediaInfoList::Create());
    EXPECT_EQ(list->Current(), nullptr);
    EXPECT_EQ(list->First(), nullptr);
    EXPECT_EQ(list->End(), nullptr);
    EXPECT_EQ(list->Next(), nullptr);

    // The temporary record dies at the end of this statement, so the list has to store a copy of
    // it.
    list->PushBack(*Info(u"first", 1));
    list->PushBack(*Info(u"second", 2));
    EXPECT_EQ(list->Current(), nullptr); // pushing leaves the position at the end
    EXPECT_EQ(list->GetCount(), 2u);
    ASSERT_NE(list->First(), nullptr);
    EXPECT_EQ(list->Current()->GetClipKey().GetName(), LString(u"first"));
    EXPECT_EQ(list->Next()->GetClipKey().GetName(), LString(u"second"));
    EXPECT_EQ(list->Previous()->GetClipKey().GetName(), LString(u"first"));
    EXPECT_EQ(list->Next()->GetClipKey().GetId(), 2u);
    EXPECT_EQ(list->Next(), nullptr);
    // Stepping back from the end gives null and does not return to the last element. After running
    // off the list, a caller has to begin again with First.
    EXPECT_EQ(list->Previous(), nullptr);

    list->First();
    EXPECT_EQ(list->Previous(), nullptr); // stepping back from the first reaches the end
    EXPECT_EQ(list->Current(), nullptr);

    list->First();
    // Inserting in front leaves the position on the same element, not on the same index, so the
    // new one is reached with Previous.
    list->PushFront(*Info(u"zeroth", 0));
    EXPECT_EQ(list->Current()->GetClipKey().GetName(), LString(u"first"));
    EXPECT_EQ(list->Previous()->GetClipKey().GetName(), LString(u"zeroth"));

    list->Clear();
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(list->Current(), nullptr);
}

TEST_F(HdDiscMedia, CloneIsIndependentAndStartsAtItsFirstElement) {
    std::unique_ptr<ILHdDiscMediaInfoList> list(ILHdDiscMediaInfoList::Create());
    std::unique_ptr<ILHdDiscMediaInfoList> emptyClone(list->Clone());
    EXPECT_EQ(emptyClone->Current(), nullptr);

    list->PushBack(*Info(u"first", 1));
    list->PushBack(*Info(u"second", 2));
    // The source stands at its end after the two pushes, yet the clone starts at its first
    // element, so the position is not carried over.
    std::unique_ptr<ILHdDiscMediaInfoList> clone(list->Clone());
    // Clearing the source before the clone is read shows that the clone has elements of its own.
    list->Clear();
    ASSERT_EQ(clone->GetCount(), 2u);
    ASSERT_NE(clone->Current(), nullptr);
    EXPECT_EQ(clone->Current()->GetClipKey().GetName(), LString(u"first"));
    EXPECT_EQ(clone->Next()->GetClipKey().GetName(), LString(u"second"));
}

} // namespace
