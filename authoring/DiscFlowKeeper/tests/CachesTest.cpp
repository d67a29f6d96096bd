// The DVD information caches: the choice of the writing drive, the medium checks and the DVD-VR values.
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LDriveInformationList.h"
#include "CoreKit/LFolder.h"
#include "Utility/LDvdProgramInfo.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Velmora;
using M = LMediaInfo;
using FlowTest::Medium;

using FlowTest::D;
using FlowTest::E;

// The medium goes in twice, as the scripted drive's disc and as the record's medium, so both tell
// the same story. With writable false the drive is still listed.
void Add(DvdInformationCaches& caches, uint32_t letter, const LMediaInfo& medium, bool writable = true) {
    const FlowTest::ScriptedDrive drive{letter, writable, medium};
    caches.AddDriveInformation(FlowTest::DriveRecord(drive, medium));
}

TEST(CachesTest, TheWritingDriveIsFoundByIndexAndLetter) {
    DvdInformationCaches caches;
    // Drive 2 is not writable: it counts in the list of all drives but takes no place among the
    // writable ones, where D is position 0 and E position 1.
    Add(caches, 2, Medium(M::MEDIA_TYPE_CDROM), false);
    Add(caches, D, Medium(M::MEDIA_TYPE_DVDMINUSR));
    Add(caches, E, Medium(M::MEDIA_TYPE_DVDPLUSR));
    EXPECT_EQ(caches.GetDriveCount(true), 3u);
    EXPECT_EQ(caches.GetDriveCount(false), 2u);

    // Position and letter have to agree. Position 1 with letter D matches no drive, so the answer
    // is kNoDrive. The lookup below returns false as well, yet it has already changed index from 0
    // to 1.
    LWritingSetting::SetDriveIndexTemporary(1, D); // position 1 holds E
    EXPECT_EQ(caches.GetSelectedDriveIndex(), DvdInformationCaches::kNoDrive);
    uint32_t index = 0;
    LDriveInformation drive;
    EXPECT_FALSE(caches.GetSelectedDriveInformation(index, drive));
    EXPECT_EQ(index, 1u);

    // Without a valid position the letter alone decides. E is the third drive added, but the
    // answer is 1 because positions count writable drives.
    LWritingSetting::SetDriveIndex(LWritingSetting::INVALID_INDEX, E);
    EXPECT_EQ(caches.GetSelectedDriveIndex(), 1u);
    // Position 1 and letter E now agree, so the call returns true and fills in the drive.
    LWritingSetting::SetDriveIndexTemporary(1, E);
    ASSERT_TRUE(caches.GetSelectedDriveInformation(index, drive));
    EXPECT_EQ(drive.GetDriveLetterIndexWithoutMedia(), E);

    // Answers are copies: a refill leaves them whole.
    const LDriveInformation kept = caches.GetDriveInformation(1, false);
    caches.Clear();
    EXPECT_EQ(kept.GetMediaInformation().type, M::MEDIA_TYPE_DVDPLUSR);
    // The exception is caught by hand because its text, the name of the throwing method, is
    // checked along with its type.
    try {
        caches.GetDriveInformation(0, true);
        FAIL() << "no drive is left";
    } catch (const ArrayIndexOutOfBoundsException& error) {
        EXPECT_STREQ(error.what(), "DvdInformationCaches::GetDriveInformation");
    }
    // The 77 is a marker: with an empty list index is left untouched, unlike the mismatch above,
    // which wrote 1 into it.
    index = 77;
    EXPECT_FALSE(caches.GetSelectedDriveInformation(index, drive));
    EXPECT_EQ(index, 77u);
}

TEST(CachesTest, CheckMediumForWritingAppliesItsRulesInOrder) {
    const DvdInformationCaches::Target video = DvdInformationCaches::DvdVideo,
                                       vr = DvdInformationCaches::DvdVr,
                                       other = DvdInformationCaches::OtherWriting;
    const LMediaInfo blankDvdR = Medium(M::MEDIA_TYPE_DVDMINUSR);
    const LMediaInfo usedDvdRw = Medium(M::MEDIA_TYPE_DVDMINUSRW, M::MEDIA_READY, false, true);
    const LMediaInfo usedRam = Medium(M::MEDIA_TYPE_DVDRAM, M::MEDIA_READY, false, true);
    // One row is one call of CheckMediumForWriting on a fresh list holding drive D. The rows pin
    // both the code and which rule wins where several could apply.
    struct Case {
        const char* rule;
        bool drive;            // a writable drive is listed
        uint32_t storedLetter; // the writing drive's letter (the drive is D)
        LMediaInfo medium;
        // These are the first two arguments of the check. Reject refuses even a blank DVD-R with
        // 120007. Overwrite lets a DVD-RW with data pass, but does not help a written DVD-R, which
        // still answers 120007.
        bool reject, overwrite;
        int32_t target;
        int32_t code;
    };
    // The kind of disc is judged before its data: a used DVD-RAM answers 120007 for DVD-Video, not
    // the 120104 it gets for the other targets. The data code depends on disc and target too, as a
    // used DVD-RW gives 120103 for DVD-VR and 120006 for DVD-Video.
    const Case cases[] = {
        {"rejected", true, D, blankDvdR, true, false, video, 120007},
        {"no writable drive", false, D, blankDvdR, false, false, video, 120004},
        {"writing drive not listed", true, E, blankDvdR, false, false, video, 330002},
        {"no disc", true, D, Medium(M::MEDIA_TYPE_DVDMINUSR, M::MEDIA_NOTPRESENT), false, false, video,
         120005},
        {"disc not ready", true, D, Medium(M::MEDIA_TYPE_DVDMINUSR, M::MEDIA_UPSIDEDOWN), false, false, video,
         120007},
        {"blank DVD+RW for DVD-VR", true, D, Medium(M::MEDIA_TYPE_DVDPLUSRW), false, false, vr, 120105},
        {"DVD-RAM for DVD-Video", true, D, usedRam, false, false, video, 120007},
        {"CD", true, D, Medium(M::MEDIA_TYPE_CDMINUSR), false, false, video, 120007},
        {"DVD-RAM with data, other writing", true, D, usedRam, false, false, other, 120104},
        {"DVD-RAM with data for DVD-VR", true, D, usedRam, false, false, vr, 120104},
        {"DVD-RW with data for DVD-VR", true, D, usedDvdRw, false, false, vr, 120103},
        {"DVD-RW with data for DVD-Video", true, D, usedDvdRw, false, false, video, 120006},
        {"DVD-RW with data, overwrite permitted", true, D, usedDvdRw, false, true, vr, 0},
        {"written DVD-R", true, D, Medium(M::MEDIA_TYPE_DVDMINUSR, M::MEDIA_READY, false, false), false, true,
         video, 120007},
        {"blank DVD-R", true, D, blankDvdR, false, false, video, 0},
        {"blank DVD-RW for DVD-VR", true, D, Medium(M::MEDIA_TYPE_DVDMINUSRW), false, false, vr, 0},
    };
    for (const Case& c : cases) {
        // The caches are new for each row, so no drive of an earlier row can be found. The writing
        // setting outlives the row and is therefore stored again each time.
        DvdInformationCaches caches;
        // The drive flag becomes the writable argument: when false, D is listed but cannot be
        // chosen, which gives 120004.
        Add(caches, D, c.medium, c.drive);
        // The invalid index leaves the choice to the letter. With E stored and D listed nothing
        // matches, which gives 330002.
        LWritingSetting::SetDriveIndex(LWritingSetting::INVALID_INDEX, c.storedLetter);
        EXPECT_EQ(caches.CheckMediumForWriting(c.reject, c.overwrite, c.target), c.code) << c.rule;
    }
}

TEST(CachesTest, DualLayerDvdMinusRIsRefusedWhenTheSettingForbidsIt) {
    const std::u16string key = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General";
    Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
    // The key has to exist before a value is stored under it. Both steps are asserted, since
    // without the stored value the refusals below would prove nothing about the setting.
    ASSERT_EQ(user.CreateKey(key), Os::RegistryStatus::Success);
    const uint32_t forbidden = 1;
    ASSERT_EQ(user.SetValue(key, u"NonUsableDvdMRDL", Os::REG_DWORD, &forbidden, sizeof forbidden),
              Os::RegistryStatus::Success);
    DvdInformationCaches caches;
    // The final true marks the disc as dual layer; it is otherwise a blank, ready DVD-R that the
    // last check of this test accepts.
    Add(caches, D, Medium(M::MEDIA_TYPE_DVDMINUSR, M::MEDIA_READY, true, false, 8500000000LL, true));
    LWritingSetting::SetDriveIndexTemporary(0, D);
    EXPECT_EQ(caches.CheckMediumForWriting(false, false, DvdInformationCaches::DvdVideo), 120007);
    // For DVD-VR the same disc answers 120105, the code a blank DVD+RW gets for that target, so
    // the code follows the target here too.
    EXPECT_EQ(caches.CheckMediumForWriting(false, false, DvdInformationCaches::DvdVr), 120105);
    // The caches are not refilled after the value goes, yet the answer changes to 0: the setting
    // is read at each check, not when the drive is added. Deleting it also keeps it from later
    // tests.
    user.DeleteValue(key, u"NonUsableDvdMRDL");
    EXPECT_EQ(caches.CheckMediumForWriting(false, false, DvdInformationCaches::DvdVideo), 0);
}

TEST(CachesTest, CheckImageFitsMedium) {
    const LMediaInfo single = Medium(M::MEDIA_TYPE_DVDPLUSR, M::MEDIA_READY, true, false, 4700000000LL);
    const LMediaInfo dual = Medium(M::MEDIA_TYPE_DVDPLUSR, M::MEDIA_READY, true, false, 8500000000LL, true);
    // The medium's byte count is an inclusive limit: 4700000000 bytes fit, one more gives 120018.
    EXPECT_EQ(DvdInformationCaches::CheckImageFitsMedium(4700000001ull, single), 120018);
    EXPECT_EQ(DvdInformationCaches::CheckImageFitsMedium(4700000000ull, single), 0);
    // A dual-layer disc also has a lower limit, half its capacity. 8500000000 / 2 is 4250000000,
    // and an image of exactly that size is refused with 120017, while one byte more is accepted.
    EXPECT_EQ(DvdInformationCaches::CheckImageFitsMedium(4250000000ull, dual), 120017);
    EXPECT_EQ(DvdInformationCaches::CheckImageFitsMedium(4250000001ull, dual), 0);
    EXPECT_EQ(DvdInformationCaches::CheckImageFitsMedium(8500000001ull, dual), 120018);
}

TEST(CachesTest, DvdVrValuesAndWhatEachClearForgets) {
    DvdInformationCaches caches;
    caches.SetWriteSpeed(5540);
    caches.SetProgramLimit(99);
    caches.SetFreeSpace(123456789);
    caches.SetDiscAttribute(3);
    caches.SetQueryStatus(346001);
    // Two equal, empty programs count as two: the list does not merge duplicates.
    caches.AddProgram(LDvdProgramInfo());
    caches.AddProgram(LDvdProgramInfo());
    EXPECT_EQ(caches.GetProgramCount(), 2u);
    // This clear resets the write speed, program limit, free space and programs. The disc
    // attribute and query status stay. The write speed returns to 1385, not to zero.
    caches.ClearDvdVrInformation();
    EXPECT_EQ(caches.GetWriteSpeed(), 1385);
    EXPECT_EQ(caches.GetProgramLimit(), 0);
    EXPECT_EQ(caches.GetFreeSpace(), 0u);
    EXPECT_EQ(caches.GetProgramCount(), 0u);
    EXPECT_EQ(caches.GetDiscAttribute(), 3);
    EXPECT_EQ(caches.GetQueryStatus(), 346001);
    // The free space was already zeroed above, so it gets a new value; otherwise the check after
    // Clear would pass without Clear doing anything.
    caches.SetFreeSpace(5);
    Add(caches, D, Medium(M::MEDIA_TYPE_DVDMINUSR));
    // The wider clear drops the drives and the DVD-VR free space, but the query status survives
    // this one too.
    caches.Clear();
    EXPECT_EQ(caches.GetFreeSpace(), 0u);
    EXPECT_EQ(caches.GetDriveCount(true), 0u);
    EXPECT_EQ(caches.GetQueryStatus(), 346001);
}

TEST(CachesTest, DriveAccessUsesTheWritingDrive) {
    // The fakes are declared first and so destroyed last, after the manager and the drive access
    // built on them.
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    packages.drives.SetDrives({FlowTest::ScriptedDrive{
        E, true, Medium(M::MEDIA_TYPE_DVDPLUSR, M::MEDIA_READY, true, false, 8500000000LL, true)}});
    LWritingSetting::SetDriveIndex(0, E);
    DriveAccess access(controllers.GetBurnerKeeper());
    FlowTest::CallLog& calls = packages.drives.calls;
    // Locking takes exclusive access and then locks the tray; unlocking undoes the two in reverse
    // order. The three calls therefore leave five entries, each naming drive 4, which is E.
    EXPECT_EQ(access.LockDrive(), 0);
    EXPECT_EQ(access.UnlockDrive(), 0);
    EXPECT_EQ(access.ReleaseDrive(), 0);
    EXPECT_EQ(calls.Entries(),
              (std::vector<std::string>{"take exclusive access 4", "lock tray 4", "unlock tray 4",
                                        "release exclusive access 4", "release drive 4"}));
    // When exclusive access fails, its code is returned unchanged and the tray is not locked, so
    // the log holds a single entry.
    packages.drives.exclusiveAccessCode = 10000;
    calls.Clear();
    EXPECT_EQ(access.LockDrive(), 10000);
    EXPECT_EQ(calls.Entries(), (std::vector<std::string>{"take exclusive access 4"}));

    const std::string image =
        Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()) + "/DVDVolume";
    // The image's volume id is the disc title in d-characters, at most 32; the label when it leaves none.
    const std::pair<std::u16string, std::string> volumes[] = {
        {u"\u00c9t\u00e9 \u00e0 Paris - 2024", "ETE_A_PARIS_2024"},
        {u"Our summer holiday by the sea, every day of it", "OUR_SUMMER_HOLIDAY_BY_THE_SEA_EV"},
        {u"", "REELCRAFT"},
        {u"\u2606\u2606", "REELCRAFT"},
    };
    // In the first title accents fall away and the run " - " becomes one underscore. The second is
    // cut after 32 characters, in the middle of "every". The empty title and the one made of stars
    // leave no usable character and fall back to the label.
    for (const auto& [title, id] : volumes) {
        calls.Clear();
        EXPECT_EQ(access.WriteImage(LString(title)), 0);
        EXPECT_EQ(calls.Entries(), (std::vector<std::string>{"write 4 format 1 " + image + " as " + id}));
    }
    // The disc in E holds 8500000000 bytes on two layers, so this image is exactly half and too
    // small. The 9000000000 bytes below exceed the whole disc.
    packages.drives.imageBytes = 4250000000ull;
    EXPECT_EQ(access.CheckImageFitsMedium(), 120017);
    packages.drives.imageBytes = 9000000000ull;
    EXPECT_EQ(access.CheckImageFitsMedium(), 120018);
    access.StopWriting();
    // The log still holds the last write, so the test looks for the entry instead of comparing the
    // whole list.
    EXPECT_TRUE(calls.Has("abort 4"));
}

} // namespace
