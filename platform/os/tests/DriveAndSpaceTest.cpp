// Disk space (with the test probe), volume information and the drive map.
#include "os/DiskSpace.h"
#include "os/DriveMap.h"

#include "MountTable.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "OsDoubles/TestDriveTable.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace Velmora::Os;

class RecordingProbe : public DiskSpaceProbe {
public:
    int Query(const std::u16string& folder, DiskSpace& space) override {
        asked = folder;
        space.freeBytes = 1;
        space.totalBytes = 10;
        return 0;
    }
    std::u16string asked;
};

TEST(DiskSpace, MeasuresTheNearestExistingFolderAndAsksTheProbeWhileInstalled) {
    std::string folder = TestSupport::MakeScratchFolder("space");
    DiskSpace real;
    ASSERT_EQ(GetDiskSpace(FromNativePath(folder + "/not/yet/made"), real), 0);
    EXPECT_GT(real.totalBytes, 0u);
    EXPECT_LE(real.freeBytes, real.totalBytes);

    RecordingProbe probe;
    SetTestDiskSpaceProbe(&probe);
    DiskSpace simulated;
    EXPECT_EQ(GetDiskSpace(FromNativePath(folder + "/not/yet/made"), simulated), 0);
    SetTestDiskSpaceProbe(nullptr);
    EXPECT_EQ(probe.asked, FromNativePath(folder));
    EXPECT_EQ(simulated.freeBytes, 1u);
}

TEST(VolumeInfo, NamesTheFileSystemOfTheFolderFromTheMountTable) {
    VolumeInfo volume;
    ASSERT_EQ(GetVolumeInfo(FromNativePath(TestSupport::ScratchRoot()), volume), 0);
    EXPECT_FALSE(volume.fileSystemName.empty());
    EXPECT_FALSE(volume.mountPoint.empty());
    struct stat info {};
    ASSERT_EQ(stat(TestSupport::ScratchRoot().c_str(), &info), 0);
    EXPECT_EQ(volume.device, info.st_dev);
}

TEST(MountTable, ParsesMountInfoLinesWithEscapedBlanksAndOptionalFields) {
    const std::string text = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                             "40 28 11:0 / /media/My\\040Disc ro shared:7 master:2 - udf /dev/sr0 ro\n"
                             "garbage line\n";
    std::vector<Detail::MountEntry> mounts = Detail::ParseMountTable(text);
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[1].mountPoint, "/media/My Disc");
    EXPECT_EQ(mounts[1].fileSystemType, "udf");
    EXPECT_EQ(mounts[1].source, "/dev/sr0");
    EXPECT_EQ(mounts[1].device, makedev(11, 0));
    EXPECT_EQ(Detail::FindMount(mounts, makedev(254, 0), "/home/user")->mountPoint, "/");
}

class MemoryLetters : public DriveLetterStore {
public:
    std::map<char16_t, std::u16string> Load() override { return letters; }
    void Save(char16_t letter, const std::u16string& mountPoint) override { letters[letter] = mountPoint; }
    std::map<char16_t, std::u16string> letters;
};

std::vector<MountedVolume> Volumes() {
    return {
        {u"/", u"/dev/vda1", u"ext4", 1},
        {u"/proc", u"proc", u"proc", 2},
        {u"/home", u"/dev/vda2", u"ext4", 3},
        {u"/srv/data", u"/dev/vdb1", u"xfs", 4},
        {u"/media/cdrom", u"/dev/sr0", u"iso9660", 5},
        {u"/boot", u"/dev/vda3", u"ext4", 6},
        {u"/snap/core", u"/dev/loop0", u"squashfs", 7},
        {u"/bind/data", u"/dev/vdb1", u"xfs", 4},
    };
}

std::u16string Letters(const std::vector<DriveEntry>& drives) {
    std::u16string text;
    for (const DriveEntry& drive : drives) {
        text += drive.letter;
        text += u'=';
        text += drive.mountPoint;
        text += u' ';
    }
    return text;
}

TEST(DriveMap, GivesCToTheHomeVolumeAndLettersToOtherLocalVolumesAndOpticalDrives) {
    MemoryLetters store;
    std::vector<DriveEntry> drives = AssignDriveLetters(Volumes(), {u"/dev/sr0", u"/dev/sr1"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E=/media/cdrom F= G=/srv/data ");
    EXPECT_EQ(drives[2].kind, DriveEntry::Kind::Optical);
    EXPECT_EQ(drives[2].devicePath, u"/dev/sr0");
    EXPECT_EQ(drives[3].devicePath, u"/dev/sr1");
    EXPECT_EQ(store.letters[u'E'], u"/dev/sr0") << "optical drives are known by their device";
    EXPECT_EQ(store.letters.size(), 4u);
}

TEST(DriveMap, KeepsLettersStableWhenVolumesAndDiscsComeAndGo) {
    MemoryLetters store;
    AssignDriveLetters(Volumes(), {u"/dev/sr0"}, 3, store);
    std::vector<MountedVolume> without = Volumes();
    without.pop_back();                 // the data disk is away, from both its mount points
    without.erase(without.begin() + 4); // the disc is ejected
    without.erase(without.begin() + 3);
    without.push_back({u"/media/usb", u"/dev/sdc1", u"vfat", 9});
    std::vector<DriveEntry> drives = AssignDriveLetters(without, {u"/dev/sr0"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E= G=/media/usb ") << "F stays the data disk's";
    drives = AssignDriveLetters(Volumes(), {u"/dev/sr0"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E=/media/cdrom F=/srv/data ");
}

TEST(DriveMap, TheTestTableAnswersForTheMachine) {
    std::string disc = TestSupport::MakeScratchFolder("disc");
    const std::vector<DriveEntry> table = {
        {u'C', FromNativePath(TestSupport::ScratchRoot()), DriveEntry::Kind::Fixed, u"/dev/vda1"},
        {u'D', FromNativePath(disc), DriveEntry::Kind::Optical, u"/dev/sr0"},
        {u'E', u"", DriveEntry::Kind::Optical, u"/dev/sr1"},
    };
    SetTestDriveTable(&table);
    std::u16string root;
    EXPECT_TRUE(GetDriveRoot(u'd', root));
    EXPECT_EQ(root, FromNativePath(disc));
    EXPECT_FALSE(GetDriveRoot(u'E', root)) << "no disc in the drive";
    EXPECT_FALSE(GetDriveRoot(u'F', root));
    std::u16string path;
    EXPECT_TRUE(ResolveDrivePath(u"D:\\PROJECT\\Disc.xml", path));
    EXPECT_EQ(path, FromNativePath(disc) + u"/PROJECT/Disc.xml");
    EXPECT_TRUE(ResolveDrivePath(u"D:", path));
    EXPECT_EQ(path, FromNativePath(disc));
    EXPECT_FALSE(ResolveDrivePath(u"E:\\x", path));
    EXPECT_FALSE(ResolveDrivePath(u"D\\x", path));
    EXPECT_EQ(GetDriveLetterOf(FromNativePath(disc + "/PROJECT/new")), u'D')
        << "the longest mount point wins";
    SetTestDriveTable(nullptr);
}

TEST(DriveMap, TheRegistryStoreKeepsLetters) {
    DriveLetterStore& store = RegistryDriveLetterStore();
    store.Save(u'E', u"/media/disc");
    std::map<char16_t, std::u16string> letters = store.Load();
    ASSERT_EQ(letters.count(u'E'), 1u);
    EXPECT_EQ(letters[u'E'], u"/media/disc");
}

TEST(DriveMap, TheMachineHasAHomeDrive) {
    std::vector<DriveEntry> drives = GetDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].letter, u'C');
}

} // namespace
