// Disk space by statvfs of the nearest existing folder, or by the installed probe; volume information.
#include "os/DiskSpace.h"

#include "MountTable.h"
#include "os/Path.h"
#include "os/Text.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace Velmora::Os {
namespace {

// Null lets the built-in statvfs probe answer. Neither probe pointer is owned here, so an
// installed probe must outlive its last query.
std::atomic<DiskSpaceProbe*> g_probe{nullptr};
std::atomic<VolumeInfoProbe*> g_volumeProbe{nullptr};

// The system's probe: statvfs of the folder.
class StatvfsProbe : public DiskSpaceProbe {
public:
    int Query(const std::u16string& folder, DiskSpace& space) override {
        struct statvfs info {};
        // On failure the error number is returned and `space` keeps its earlier contents.
        if (statvfs(ToNativePath(folder).c_str(), &info) != 0) {
            return errno;
        }
        // f_bavail leaves out the blocks reserved for privileged users, and both counts are in
        // units of f_frsize: 1000 blocks of 4096 give 4,096,000 bytes. The cast makes the product
        // 64 bits wide.
        space.freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
        space.totalBytes = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
        return 0;
    }
};

// Win32's names for the file systems that have one; the others by their Linux name in upper case.
std::u16string FileSystemName(const std::string& type) {
    if (type == "vfat") {
        return u"FAT32";
    }
    if (type == "msdos") {
        return u"FAT";
    }
    if (type == "ntfs" || type == "ntfs3") {
        return u"NTFS";
    }
    if (type == "iso9660") {
        return u"CDFS";
    }
    // A type without a case above is raised unit by unit, so "ext4" becomes "EXT4".
    std::u16string name = Utf8ToUtf16(type);
    for (char16_t& unit : name) {
        unit = ToUpperUnit(unit);
    }
    return name;
}

} // namespace

DiskSpaceProbe::~DiskSpaceProbe() = default;
VolumeInfoProbe::~VolumeInfoProbe() = default;

void SetVolumeInfoProbe(VolumeInfoProbe* probe) {
    g_volumeProbe.store(probe);
}

void SetDiskSpaceProbe(DiskSpaceProbe* probe) {
    g_probe.store(probe);
}

int GetDiskSpace(std::u16string_view path, DiskSpace& space) {
    static StatvfsProbe system;
    // The path itself need not exist yet: the nearest folder that does stands in for it.
    const std::string folder = Detail::NearestExistingFolder(ToNativePath(path));
    DiskSpaceProbe* probe = g_probe.load();
    return (probe != nullptr ? *probe : system).Query(FromNativePath(folder), space);
}

int GetVolumeInfo(std::u16string_view path, VolumeInfo& volume) {
    std::string folder = Detail::NearestExistingFolder(ToNativePath(path));
    if (VolumeInfoProbe* probe = g_volumeProbe.load()) {
        return probe->Query(FromNativePath(folder), volume);
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return errno;
    }
    char resolved[PATH_MAX];
    // The mount table lists mount points as real paths, so links are resolved before the search;
    // if that fails the unresolved folder is used.
    std::string real = realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
    std::vector<Detail::MountEntry> mounts = Detail::ReadMountTable();
    const Detail::MountEntry* mount = Detail::FindMount(mounts, info.st_dev, real);
    // `volume` is filled only after a mount is found, so on this and the earlier return this
    // function has written nothing to it.
    if (!mount) {
        return ENOENT;
    }
    volume.fileSystemName = FileSystemName(mount->fileSystemType);
    volume.mountPoint = FromNativePath(mount->mountPoint);
    volume.device = mount->device;
    return 0;
}

} // namespace Velmora::Os
