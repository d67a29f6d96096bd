// Drive letters on Linux: C: is the file system of the home folder, D: to Z: the other local file
// systems and optical drives, each keeping its letter between runs.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora::Os {

struct DriveEntry {
    enum class Kind { Fixed, Removable, Optical };

    DriveEntry() = default;
    DriveEntry(char16_t driveLetter, std::u16string root, Kind driveKind, std::u16string device = {},
               uint32_t serial = 0, std::u16string volumeLabel = {})
        : letter(driveLetter), mountPoint(std::move(root)), kind(driveKind), devicePath(std::move(device)),
          serialNumber(serial), label(std::move(volumeLabel)) {}

    char16_t letter = 0;       // u'C' to u'Z'
    std::u16string mountPoint; // the folder the letter's root stands for; empty for an empty optical drive
    Kind kind = Kind::Fixed;
    std::u16string devicePath; // "/dev/sr0", "/dev/sdb1", ...
    // The medium's identity as Win32's GetVolumeInformation reports it (see ReadVolumeIdentity); 0 and
    // empty while the drive has no medium mounted.
    uint32_t serialNumber = 0;
    std::u16string label;
};

// What names the medium of a volume.
struct VolumeIdentity {
    uint32_t serialNumber = 0; // 0: none known
    std::u16string label;      // empty when the file system has none or it cannot be read
};

// One mounted file system as the drive map considers it.
struct MountedVolume {
    std::u16string mountPoint;
    std::u16string source; // "/dev/sdb1", "tmpfs", ...
    std::u16string fileSystemType;
    uint64_t device = 0;
};

// Where the letters given to mount points are kept between runs.
class OS_API DriveLetterStore {
public:
    virtual ~DriveLetterStore();
    virtual std::map<char16_t, std::u16string> Load() = 0;
    virtual void Save(char16_t letter, const std::u16string& mountPoint) = 0;
};

// The store the process uses: the values of the user hive's key "Software\Velmora\DriveMap", one string
// per letter ("D" = "/srv/data", "E" = "/dev/sr0"). Writes that fail are dropped (the letters are then
// only stable while the mounts stay).
OS_API DriveLetterStore& RegistryDriveLetterStore();

// The letters of the machine's drives: C: for the volume of `homeDevice`; D: to Z: for the other
// volumes that live on a block device (not loop devices, not /boot) and for every optical drive in
// `opticalDrives` ("/dev/sr0"), mounted or not. A drive is known to the store by its mount point, an
// optical drive by its device, so a drive keeps its letter whatever disc is in it. In order of those
// keys, each drive takes the letter the store gave its key before when that is free, else the lowest
// letter not given to any key yet (a letter whose drive is away stays reserved until no other is
// left). New letters are saved to the store. Drives beyond Z: get none. A device mounted twice counts
// once.
OS_API std::vector<DriveEntry> AssignDriveLetters(const std::vector<MountedVolume>& volumes,
                                                  const std::vector<std::u16string>& opticalDrives,
                                                  uint64_t homeDevice, DriveLetterStore& store);

// The identity of the file system on `device` (a block device, or an image file) that is mounted at
// `mountPoint` (either may be empty). The serial is libblkid's id of a FAT, exFAT, ISO 9660 or UDF
// file system folded into 32 bits ("00AB-1234" gives 0x00AB1234; a longer id is folded by XOR of its
// groups of eight hexadecimal digits), otherwise the two words of statfs's f_fsid of the mount point
// XORed; the label is libblkid's. A device the caller may not read is looked up in udev's
// /dev/disk/by-uuid and /dev/disk/by-label links instead. Thread-safe.
OS_API VolumeIdentity ReadVolumeIdentity(std::u16string_view device, std::u16string_view mountPoint);

// The drives of the machine now (mount table, home folder, registry store, with the identity of each
// mounted medium), or those of the installed drive-table source. In letter order. Thread-safe.
OS_API std::vector<DriveEntry> GetDrives();

// Where GetDrives takes the drives from in place of the mount table: a fixed table stands for a
// machine with other drives than this one. Called from any thread.
class OS_API DriveTableSource {
public:
    virtual ~DriveTableSource();
    // The drives, in letter order.
    virtual std::vector<DriveEntry> Drives() = 0;
};

// Installs `source` (not owned, outliving its installation) for the whole process; nullptr returns to
// the mount table.
OS_API void SetDriveTableSource(DriveTableSource* source);

// The folder that drive `letter` (either case) stands for; false when no drive has the letter or the
// drive has no medium mounted.
OS_API bool GetDriveRoot(char16_t letter, std::u16string& mountPoint);

// The letter of the drive that holds `path` (its nearest existing folder, by device; the drive with
// the longest matching mount point wins); 0 when none.
OS_API char16_t GetDriveLetterOf(std::u16string_view path);

// A path of the Win32 form "X:\a\b" (or "X:/a/b", or "X:") as a path below the drive's folder,
// "/media/disc/a/b"; false when the text is not of that form or no drive has the letter.
OS_API bool ResolveDrivePath(std::u16string_view drivePath, std::u16string& path);

} // namespace Velmora::Os
