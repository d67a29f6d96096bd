// Disk space (with the test probe), volume information and the drive map.
#include "os/DiskSpace.h"
#include "os/DriveMap.h"

#include "MountTable.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "OsDoubles/TestDriveTable.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Velmora::Os;

// Checks how folders are matched to disk space, volumes, drive letters and volume serials, partly
// against the running machine and partly against made-up data. Probes and the drive table are
// installed as plain pointers to local objects, so each such test sets the pointer back to nullptr
// before its object goes away. Letter assignment works on a fixed volume list with a store held in
// memory, and two calls with one store show what is remembered. Volume identities are read from
// small disk images built byte by byte. The mount table is compared with the kernel's own text,
// also in a forked child that mounts something.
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
    // None of the three last folders exists; the query has to climb to the scratch folder to find
    // something to measure.
    ASSERT_EQ(GetDiskSpace(FromNativePath(folder + "/not/yet/made"), real), 0);
    EXPECT_GT(real.totalBytes, 0u);
    EXPECT_LE(real.freeBytes, real.totalBytes);

    RecordingProbe probe;
    SetTestDiskSpaceProbe(&probe);
    DiskSpace simulated;
    EXPECT_EQ(GetDiskSpace(FromNativePath(folder + "/not/yet/made"), simulated), 0);
    SetTestDiskSpaceProbe(nullptr);
    // The probe receives the existing folder and not the path asked for, so the climb happens
    // before the probe is called.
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
    // The device number is what ties the mount table entry to the folder, so it must equal the one
    // from stat.
    EXPECT_EQ(volume.device, info.st_dev);
}

// Fills in the file system name alone; the mount point and device stay as the caller had them.
class NtfsVolumes : public VolumeInfoProbe {
public:
    int Query(const std::u16string& folder, VolumeInfo& volume) override {
        asked = folder;
        volume.fileSystemName = u"NTFS";
        return 0;
    }
    std::u16string asked;
};

TEST(VolumeInfo, AsksTheProbeWhileInstalled) {
    std::string folder = TestSupport::MakeScratchFolder("volume");
    NtfsVolumes probe;
    SetTestVolumeInfoProbe(&probe);
    VolumeInfo volume;
    EXPECT_EQ(GetVolumeInfo(FromNativePath(folder + "/not/yet/made"), volume), 0);
    SetTestVolumeInfoProbe(nullptr);
    EXPECT_EQ(probe.asked, FromNativePath(folder));
    EXPECT_EQ(volume.fileSystemName, u"NTFS");
    ASSERT_EQ(GetVolumeInfo(FromNativePath(folder), volume), 0);
    EXPECT_NE(volume.fileSystemName, u"NTFS") << "the mount table again";
}

TEST(MountTable, ParsesMountInfoLinesWithEscapedBlanksAndOptionalFields) {
    // The fields between the options and the lone dash vary in number: none in the first line, two
    // in the second. The file system type can therefore be found only from the dash, not by
    // counting. The kernel writes a blank in a path as octal 040, and a line that does not fit the
    // form is dropped without losing the others.
    const std::string text = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                             "40 28 11:0 / /media/My\\040Disc ro shared:7 master:2 - udf /dev/sr0 ro\n"
                             "garbage line\n";
    std::vector<Detail::MountEntry> mounts = Detail::ParseMountTable(text);
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[1].mountPoint, "/media/My Disc");
    EXPECT_EQ(mounts[1].fileSystemType, "udf");
    EXPECT_EQ(mounts[1].source, "/dev/sr0");
    EXPECT_EQ(mounts[1].device, makedev(11, 0));
    // No entry is mounted at or above /home/user except the root, which is also the one with this
    // device.
    EXPECT_EQ(Detail::FindMount(mounts, makedev(254, 0), "/home/user")->mountPoint, "/");
}

// Reads the kernel's file anew on each call, as the reference for the text that ReadMountTableText
// keeps.
std::string FreshMountTable() {
    std::ifstream file("/proc/self/mountinfo");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The blanks on both sides make it match a whole field, so /x/mounted is not found in /x/mounted2.
// A path with a blank of its own would not match, since the table holds it escaped.
bool Lists(const std::string& table, const std::string& mountPoint) {
    return table.find(" " + mountPoint + " ") != std::string::npos;
}

// In a child with a mount namespace of its own (which needs privileges: 77 without): the kept table
// follows a mount and an unmount made after it was read, and a table read in the parent before the
// fork is not the child's.
int MountTableFollowsMountsInChild(const std::string& folder) {
    const pid_t child = fork();
    if (child == 0) {
        // The new namespace starts with the parent's propagation settings; making everything
        // private keeps the mount below from spreading back to the parent's namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            // _exit leaves without exit handlers or flushing the output buffers copied by fork, so
            // the child cannot repeat the test program's output.
            _exit(77);
        }
        const std::string before = Detail::ReadMountTableText();
        // Code 1 means that the text was wrong before anything was mounted, for instance one left
        // over from the parent.
        if (before != FreshMountTable() || Lists(before, folder)) {
            _exit(1);
        }
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            _exit(77);
        }
        std::string mounted;
        const std::vector<Detail::MountEntry> mounts = Detail::ReadMountTable(&mounted);
        const bool parsed = std::any_of(mounts.begin(), mounts.end(), [&](const Detail::MountEntry& entry) {
            return entry.mountPoint == folder && entry.fileSystemType == "tmpfs";
        });
        // Unmounted before the verdict, since the last comparison needs the table as it was at the
        // start.
        umount(folder.c_str());
        const std::string unmounted = Detail::ReadMountTableText();
        // Code 2 covers a mount that was not noticed, one not parsed as tmpfs, and an unmount that
        // was missed or left other traces.
        _exit(Lists(mounted, folder) && parsed && !Lists(unmounted, folder) && unmounted == before ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code; -1 keeps it apart from 0, 1, 2 and 77.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MountTable, KeptTextIsTheKernelsAndFollowsMountsAndForks) {
    const std::string first = Detail::ReadMountTableText();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, FreshMountTable());
    EXPECT_EQ(Detail::ReadMountTableText(), first);

    // The kernel lists mount points with symbolic links resolved, so the folder must be given in
    // that form for Lists to find it.
    const int outcome =
        MountTableFollowsMountsInChild(std::filesystem::canonical(TestSupport::MakeScratchFolder("mounted")));
    if (outcome == 77) {
        GTEST_SKIP() << "no mount namespace of our own (needs privileges)";
    }
    EXPECT_EQ(outcome, 0);
    // The child's mounts stayed in its own namespace, and the parent's kept text must still agree
    // with the kernel.
    EXPECT_EQ(Detail::ReadMountTableText(), FreshMountTable());
}

// Stands in for the lasting store: letters saved by one AssignDriveLetters call are loaded by the
// next one given the same object. Nothing is removed, so a letter stays known while its volume is
// away. For optical drives the saved text is the device path, despite the parameter's name.
class MemoryLetters : public DriveLetterStore {
public:
    std::map<char16_t, std::u16string> Load() override { return letters; }
    void Save(char16_t letter, const std::u16string& mountPoint) override { letters[letter] = mountPoint; }
    std::map<char16_t, std::u16string> letters;
};

// The last number is the device. /srv/data and /bind/data share device 4, one disk seen at two
// places, and must get one letter between them. The order matters, because a test below removes
// entries by position.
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

// Writes the drives as one line for comparison, in the order returned; a drive without a disc
// appears with nothing after its sign, as in "F= ".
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
    // Device 3 is the home volume, so /home gets C although / comes first in the list. Both
    // optical drives get their letters before the data disk, the second one without a disc. /proc,
    // /boot and the squashfs image get none.
    std::vector<DriveEntry> drives = AssignDriveLetters(Volumes(), {u"/dev/sr0", u"/dev/sr1"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E=/media/cdrom F= G=/srv/data ");
    EXPECT_EQ(drives[2].kind, DriveEntry::Kind::Optical);
    EXPECT_EQ(drives[2].devicePath, u"/dev/sr0");
    EXPECT_EQ(drives[3].devicePath, u"/dev/sr1");
    EXPECT_EQ(store.letters[u'E'], u"/dev/sr0") << "optical drives are known by their device";
    // Five drives are returned but four letters stored, so one of them is given without being
    // remembered.
    EXPECT_EQ(store.letters.size(), 4u);
}

TEST(DriveMap, KeepsLettersStableWhenVolumesAndDiscsComeAndGo) {
    MemoryLetters store;
    // Fills the store: / gets D, the optical drive E and the data disk F. The later calls are
    // measured against this.
    AssignDriveLetters(Volumes(), {u"/dev/sr0"}, 3, store);
    std::vector<MountedVolume> without = Volumes();
    without.pop_back();                 // the data disk is away, from both its mount points
    without.erase(without.begin() + 4); // the disc is ejected
    // The entry at 4 was removed first, so 3 is still /srv/data; in the other order the positions
    // would have moved.
    without.erase(without.begin() + 3);
    without.push_back({u"/media/usb", u"/dev/sdc1", u"vfat", 9});
    // F looks free, as its disk is away, but the store still holds it, so the new stick gets G.
    // The optical drive keeps E without a disc because the device itself is still listed.
    std::vector<DriveEntry> drives = AssignDriveLetters(without, {u"/dev/sr0"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E= G=/media/usb ") << "F stays the data disk's";
    drives = AssignDriveLetters(Volumes(), {u"/dev/sr0"}, 3, store);
    EXPECT_EQ(Letters(drives), u"C=/home D=/ E=/media/cdrom F=/srv/data ");
}

TEST(DriveMap, TheTestTableAnswersForTheMachine) {
    std::string disc = TestSupport::MakeScratchFolder("disc");
    // The disc's folder lies inside the folder of C, so a path on the disc matches both drives. E
    // has an empty mount point, which stands for a drive with no disc in it.
    const std::vector<DriveEntry> table = {
        {u'C', FromNativePath(TestSupport::ScratchRoot()), DriveEntry::Kind::Fixed, u"/dev/vda1"},
        {u'D', FromNativePath(disc), DriveEntry::Kind::Optical, u"/dev/sr0"},
        {u'E', u"", DriveEntry::Kind::Optical, u"/dev/sr1"},
    };
    SetTestDriveTable(&table);
    std::u16string root;
    // Letters are accepted in either case.
    EXPECT_TRUE(GetDriveRoot(u'd', root));
    EXPECT_EQ(root, FromNativePath(disc));
    EXPECT_FALSE(GetDriveRoot(u'E', root)) << "no disc in the drive";
    EXPECT_FALSE(GetDriveRoot(u'F', root));
    std::u16string path;
    EXPECT_TRUE(ResolveDrivePath(u"D:\\PROJECT\\Disc.xml", path));
    EXPECT_EQ(path, FromNativePath(disc) + u"/PROJECT/Disc.xml");
    // The bare drive gives the mount point itself, with no slash added at the end.
    EXPECT_TRUE(ResolveDrivePath(u"D:", path));
    EXPECT_EQ(path, FromNativePath(disc));
    EXPECT_FALSE(ResolveDrivePath(u"E:\\x", path));
    // Without the colon it is not a drive path, even though D is a known letter.
    EXPECT_FALSE(ResolveDrivePath(u"D\\x", path));
    // The last folder does not exist, so the letter is found by comparing paths and not by asking
    // the file system.
    EXPECT_EQ(GetDriveLetterOf(FromNativePath(disc + "/PROJECT/new")), u'D')
        << "the longest mount point wins";
    SetTestDriveTable(nullptr);
}

// A FAT12 floppy image: boot sector with the serial and label, two FATs, a root folder whose first
// entry is the volume label.
std::string FatImage(uint32_t serial, const std::string& label) {
    // 2880 sectors of 512 bytes, the same number that is written into the boot sector below.
    std::string image(2880 * 512, '\0');
    // FAT stores numbers with the low byte first: 512, or 0x0200, becomes 00 02.
    auto put16 = [&](size_t at, uint16_t value) {
        image[at] = static_cast<char>(value & 0xFF);
        image[at + 1] = static_cast<char>(value >> 8);
    };
    image.replace(0, 11, "\xEB\x3C\x90MSDOS5.0");
    put16(11, 512);  // bytes per sector
    image[13] = 1;   // sectors per cluster
    put16(14, 1);    // reserved sectors
    image[16] = 2;   // FATs
    put16(17, 224);  // root entries
    put16(19, 2880); // sectors
    image[21] = static_cast<char>(0xF0);
    put16(22, 9); // sectors per FAT
    put16(24, 18);
    put16(26, 2);
    image[38] = 0x29;
    // Low byte first again: 0x00AB1234 is stored as 34 12 AB 00, so a reader that took the bytes
    // in the wrong order would give another number.
    for (int i = 0; i < 4; ++i) {
        image[39 + i] = static_cast<char>(serial >> (8 * i) & 0xFF);
    }
    // A label field has exactly 11 bytes filled up with blanks: "PICKER" gets five, and a longer
    // label is cut. The same text goes into the boot sector and the root folder.
    std::string padded = (label + std::string(11, ' ')).substr(0, 11);
    image.replace(43, 11, padded);
    image.replace(54, 8, "FAT12   ");
    image[510] = 0x55;
    image[511] = static_cast<char>(0xAA);
    // The first table follows the one reserved sector; the second starts 9 sectors later, at
    // sector 10.
    for (size_t fat : {512u, 512u * 10}) {
        image.replace(fat, 3, "\xF0\xFF\xFF");
    }
    // One reserved sector and two tables of 9 sectors put the root folder at sector 19.
    size_t root = 512 * 19;
    image.replace(root, 11, padded);
    image[root + 11] = 0x08; // the volume label's attribute
    return image;
}

// An ISO 9660 image of a primary volume descriptor and its terminator.
std::string IsoImage(const std::string& label, const std::string& created) {
    std::string image(20 * 2048, '\0');
    // ISO 9660 keeps the first 16 sectors free for the system, so the descriptors begin at byte
    // 32768.
    size_t pvd = 16 * 2048;
    // The literal is split because a hex escape takes in all hex digits that follow, and the C and
    // D of the name are such digits.
    image.replace(pvd, 7,
                  "\x01"
                  "CD001\x01");
    // Unused characters of the name fields are blanks, not zeros; the label then overwrites the
    // start of the second field.
    image.replace(pvd + 8, 64, std::string(64, ' '));
    image.replace(pvd + 40, label.size(), label);
    // The number is stored low byte first in bytes 80 to 83 and high byte first in 84 to 87, so 20
    // lands in the first and the last byte.
    image[pvd + 80] = 20; // volume space size, both byte orders
    image[pvd + 87] = 20;
    image.replace(pvd + 120, 4, "\x01\x00\x00\x01"); // set size
    image.replace(pvd + 124, 4, "\x01\x00\x00\x01"); // sequence number
    image.replace(pvd + 128, 4, "\x00\x08\x08\x00"); // block size 2048
    // Sixteen digits from the year down to hundredths of a second. The two discs of the test end
    // in 0500 and 0600, which is one second apart.
    image.replace(pvd + 813, 16, created);
    image.replace(pvd + 830, 16, created);
    image[pvd + 881] = 1;
    image.replace(17 * 2048, 7,
                  "\xFF"
                  "CD001\x01");
    return image;
}

TEST(VolumeIdentity, TakesTheSerialOfFatAndIsoVolumesFromTheirIdAndTheLabel) {
    std::string folder = TestSupport::MakeScratchFolder("volumes");
    TestSupport::WriteFileBytes(folder + "/card.img", FatImage(0x00AB1234, "PICKER"));
    // With no mount point given, serial and label can come only from the image.
    VolumeIdentity card = ReadVolumeIdentity(FromNativePath(folder + "/card.img"), u"");
    EXPECT_EQ(card.serialNumber, 0x00AB1234u);
    EXPECT_EQ(card.label, u"PICKER");

    TestSupport::WriteFileBytes(folder + "/a.iso", IsoImage("HOLIDAY", "2024010203040500"));
    TestSupport::WriteFileBytes(folder + "/b.iso", IsoImage("HOLIDAY", "2024010203040600"));
    VolumeIdentity a = ReadVolumeIdentity(FromNativePath(folder + "/a.iso"), u"");
    VolumeIdentity b = ReadVolumeIdentity(FromNativePath(folder + "/b.iso"), u"");
    EXPECT_EQ(a.label, u"HOLIDAY");
    EXPECT_NE(a.serialNumber, 0u);
    EXPECT_NE(a.serialNumber, b.serialNumber) << "discs made a second apart are told apart";
    // Reading the same image again must give the same serial, so it depends on nothing but the
    // content.
    EXPECT_EQ(ReadVolumeIdentity(FromNativePath(folder + "/a.iso"), u"").serialNumber, a.serialNumber);
}

TEST(VolumeIdentity, AVolumeWithoutSuchAnIdIsNamedByItsFileSystemId) {
    std::string folder = TestSupport::MakeScratchFolder("plain");
    // Zeros carry neither a boot sector nor a volume descriptor, and without a mount point there
    // is nothing to fall back on, so the serial stays 0.
    TestSupport::WriteFileBytes(folder + "/blank.img", std::string(64 * 1024, '\0'));
    VolumeIdentity blank = ReadVolumeIdentity(FromNativePath(folder + "/blank.img"), u"");
    EXPECT_EQ(blank.serialNumber, 0u);
    EXPECT_TRUE(blank.label.empty());
    VolumeIdentity mounted =
        ReadVolumeIdentity(FromNativePath(folder + "/blank.img"), FromNativePath(folder));
    // No device and another folder, yet the same serial, since both folders lie on one file
    // system.
    VolumeIdentity again = ReadVolumeIdentity(u"", FromNativePath(TestSupport::ScratchRoot()));
    EXPECT_EQ(mounted.serialNumber, again.serialNumber) << "one file system, one id";
    EXPECT_TRUE(ReadVolumeIdentity(u"/no/such/device", u"").label.empty());
}

TEST(DriveMap, TheRegistryStoreKeepsLetters) {
    DriveLetterStore& store = RegistryDriveLetterStore();
    store.Save(u'E', u"/media/disc");
    std::map<char16_t, std::u16string> letters = store.Load();
    // Checked with count first, because the index operator below would insert an empty entry for a
    // missing letter.
    ASSERT_EQ(letters.count(u'E'), 1u);
    EXPECT_EQ(letters[u'E'], u"/media/disc");
}

TEST(DriveMap, TheMachineHasAHomeDrive) {
    // No drive table is installed here, so this asks the real machine. It relies on the earlier
    // test having taken its table out again.
    std::vector<DriveEntry> drives = GetDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].letter, u'C');
}

} // namespace
