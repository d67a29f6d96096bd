// LDvdProgramInfo and LContentsDownloadContext with their lists.
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LDvdProgramInfoList.h"

#include "VideoSystemFixture.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace Velmora;
using Velmora::Testing::ExpectThrowWithMessage;
using Velmora::Testing::VideoSystemTest;

// The record stores a frame count, so a duration in milliseconds depends on the video system
// passed in. Asking is not free of side effects: the system passed in becomes the process's own.
TEST_F(VideoSystemTest, ProgramDurationSwitchesTheProcessVideoSystem) {
    const LDvdProgramInfo programme(LString(u"News"), LDateTime(2007, 5, 1, 19, 0, 0), LString(u"Channel 4"),
                                    107892);
    long long ms = 0;
    // Passing VS_NTSC is not enough while the process has no video system yet; the call throws and
    // leaves the process as it was.
    ExpectThrowWithMessage<IllegalStateException>([&] { programme.GetProgramDurationByMilSec(VS_NTSC, ms); },
                                                  "LVideoTime::milliSecToFrame");
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_UNKNOWN);

    Choose(VS_NTSC);
    EXPECT_TRUE(programme.GetProgramDurationByMilSec(VS_NTSC, ms));
    // 107892 frames at 29.97 per second are 3600 s; at 25 per second the same count gives 4315.68
    // s.
    EXPECT_EQ(ms, 3600000);
    EXPECT_TRUE(programme.GetProgramDurationByMilSec(VS_PAL, ms));
    EXPECT_EQ(ms, 4315680);
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);

    LString title, station;
    long long frames = 0;
    LDateTime recorded;
    EXPECT_TRUE(programme.GetProgramTitle(title));
    EXPECT_TRUE(programme.GetProgramStation(station));
    EXPECT_TRUE(programme.GetProgramDurationByFrames(frames));
    EXPECT_TRUE(programme.GetProgramRecDate(recorded));
    EXPECT_EQ(title, LString(u"News"));
    EXPECT_EQ(station, LString(u"Channel 4"));
    EXPECT_EQ(frames, 107892);
    EXPECT_EQ(recorded.GetHour(), 19);
}

// The list holds copies, so one record can be reused for each addition and later changes to it do
// not reach the list.
TEST(LDvdProgramInfoList, KeepsCopiesAndPopsInOrder) {
    LDvdProgramInfo programme;
    programme.SetProgramTitle(LString(u"First"));
    LDvdProgramInfoList list(programme);
    programme.SetProgramTitle(LString(u"Second"));
    list.AddProgramInfo(programme);
    programme.SetProgramTitle(LString(u"Changed"));

    LString title;
    list.GetProgramInfo(1).GetProgramTitle(title);
    EXPECT_EQ(title, LString(u"Second"));
    // The last valid index is 1, so an index equal to the count already throws.
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>([&] { list.GetProgramInfo(2); },
                                                           "LDvdProgramInfoList::GetLDvdProgramInfo");

    // It starts with an entry of its own, so a count of 2 after the assignment shows that the old
    // contents are replaced, not added to.
    LDvdProgramInfoList copy;
    copy.AddProgramInfo(programme);
    copy = list;
    EXPECT_EQ(copy.GetCount(), 2u);
    const LDvdProgramInfoList second(copy);

    list.PopFront().GetProgramTitle(title);
    EXPECT_EQ(title, LString(u"First"));
    list.PopFront();
    EXPECT_EQ(list.GetCount(), 0u);
    ExpectThrowWithMessage<NoSuchElementException>([&] { list.PopFront(); }, "LDvdProgramInfoList::PopFront");
    // Emptying the source leaves both the assigned list and the one copied from it intact.
    EXPECT_EQ(copy.GetCount(), 2u);
    second.GetProgramInfo(0).GetProgramTitle(title);
    EXPECT_EQ(title, LString(u"First"));
}

TEST(LContentsDownloadContext, FieldsAndRestriction) {
    LContentsDownloadContext item(u"http://192.168.0.5:8200/item/12", u"Holiday");
    EXPECT_EQ(item.GetURL(), LString(u"http://192.168.0.5:8200/item/12"));
    EXPECT_EQ(item.GetTitle(), LString(u"Holiday"));
    EXPECT_FALSE(item.IsRestricted());
    EXPECT_FALSE(item.HasFilmRoll());
    EXPECT_FALSE(item.IsAnalysisNeeded());
    EXPECT_EQ(item.GetDuration(), 0u);
    EXPECT_EQ(item.GetApproximateSize(), 0u);

    // The restriction follows from the password: a non-empty text sets it and an empty one lifts
    // it.
    item.SetPassword(u"x");
    EXPECT_TRUE(item.IsRestricted());
    item.SetPassword(u"");
    EXPECT_FALSE(item.IsRestricted());
    item.SetPassword(u"open sesame");
    item.SetFilmRoll(u"Roll 1");
    item.SetObjectID(u"64$1$2");
    item.SetAnalysisNeeded(true);
    item.SetDuration(3600);
    // Larger than 32 bits can hold, so a narrowed size would show up in the copies below.
    item.SetApproximateSize(5000000000ull);

    // A null URL is accepted and reads back as an empty text.
    LContentsDownloadContext assigned(nullptr, nullptr);
    EXPECT_TRUE(assigned.GetURL().IsEmpty());
    assigned = item;
    const LContentsDownloadContext copy(item);
    // Pointers keep both objects as they are; listing the objects themselves would make new copies
    // and test those instead. The cast gives both entries one type, which the braced list needs.
    for (const LContentsDownloadContext* c :
         {static_cast<const LContentsDownloadContext*>(&assigned), &copy}) {
        EXPECT_EQ(c->GetPassword(), LString(u"open sesame"));
        EXPECT_TRUE(c->IsRestricted());
        EXPECT_TRUE(c->HasFilmRoll());
        EXPECT_EQ(c->GetObjectID(), LString(u"64$1$2"));
        EXPECT_TRUE(c->IsAnalysisNeeded());
        EXPECT_EQ(c->GetDuration(), 3600u);
        EXPECT_EQ(c->GetApproximateSize(), 5000000000ull);
    }
}

// Whether the bytes of `secret` appear anywhere in the `size` bytes at `memory`.
bool Contains(const unsigned char* memory, size_t size, const char16_t* secret) {
    // Compares bytes, so a match at an odd offset counts too. The length leaves out the
    // terminating zero, and an empty secret would be found in any non-empty memory.
    const auto* needle = reinterpret_cast<const unsigned char*>(secret);
    const size_t needleSize = std::char_traits<char16_t>::length(secret) * sizeof(char16_t);
    return std::search(memory, memory + size, needle, needle + needleSize) != memory + size;
}

TEST(LContentsDownloadContext, PasswordIsOverwrittenWhenTheRecordGoes) {
    // A short password lives inside the record itself, so its storage can be read after the
    // destructor has run without touching freed memory.
    alignas(LContentsDownloadContext) unsigned char storage[sizeof(LContentsDownloadContext)];
    // Built in place so that the storage outlives the object; nothing calls the destructor by
    // itself, which is why the test calls it below.
    auto* item = new (storage) LContentsDownloadContext(u"http://server/item", u"Title");
    item->SetPassword(u"pw1234");
    // Without this the checks for absence below would also pass for a password kept outside the
    // record.
    ASSERT_TRUE(Contains(storage, sizeof(storage), u"pw1234"));
    // A shorter new password must not leave the tail of the old one behind it.
    item->SetPassword(u"Q");
    // Searches for the tail only, because the new text overwrites the start of the old one in any
    // case.
    EXPECT_FALSE(Contains(storage, sizeof(storage), u"1234"));
    item->SetPassword(u"zy98xw");
    item->~LContentsDownloadContext();
    // Leaves out the first character, so clearing only the start of the text does not pass for
    // wiping it.
    EXPECT_FALSE(Contains(storage, sizeof(storage), u"y98xw"));
}

TEST(LContentsDownloadContextList, KeepsCopiesAndChecksIndices) {
    LContentsDownloadContextList list;
    ExpectThrowWithMessage<ArrayIndexOutOfBoundsException>(
        [&] { list.GetDownloadContext(0); }, "LContentsDownloadContextList::GetDownloadContext");
    LContentsDownloadContext item(u"http://server/1", u"One");
    list.AddDownloadContext(item);
    // Set after the record was added, so the list's copy must stay unrestricted.
    item.SetPassword(u"later");
    EXPECT_FALSE(list.GetDownloadContext(0).IsRestricted());

    const LContentsDownloadContextList copy(list);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_EQ(copy.GetDownloadContext(0).GetTitle(), LString(u"One"));
}

} // namespace
