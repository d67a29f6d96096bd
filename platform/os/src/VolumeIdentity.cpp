// The identity of a volume's medium: its serial number and label, from libblkid, udev's links or statfs.
#include "os/DriveMap.h"

#include "os/Path.h"
#include "os/Text.h"

#include <blkid/blkid.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

// What the probe of a device found.
struct ProbedIds {
    int openError = 0; // errno of a device that could not be opened
    std::string type;
    std::string uuid;
    std::string label;
};

ProbedIds ProbeDevice(const std::string& device) {
    ProbedIds ids;
    blkid_probe probe = blkid_new_probe_from_filename(device.c_str());
    if (!probe) {
        ids.openError = errno;
        return ids;
    }
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_UUID | BLKID_SUBLKS_LABEL);
    if (blkid_do_safeprobe(probe) == 0) {
        const char* value = nullptr;
        if (blkid_probe_lookup_value(probe, "TYPE", &value, nullptr) == 0) {
            ids.type = value;
        }
        if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0) {
            ids.uuid = value;
        }
        if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0) {
            ids.label = value;
        }
    }
    blkid_free_probe(probe);
    return ids;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string CanonicalPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// udev writes unsafe bytes of a link name as "\xNN".
std::string DecodeUdevName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() && HexValue(name[i + 2]) >= 0 &&
            HexValue(name[i + 3]) >= 0) {
            out.push_back(static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3])));
            i += 3;
            continue;
        }
        out.push_back(name[i]);
    }
    return out;
}

// The name of the link in `folder` that leads to `device`; empty when none does.
std::string UdevLinkName(const char* folder, const std::string& device) {
    std::string target = CanonicalPath(device);
    DIR* links = target.empty() ? nullptr : opendir(folder);
    if (!links) {
        return {};
    }
    std::string found;
    while (const dirent* entry = readdir(links)) {
        if (entry->d_name[0] != '.' && CanonicalPath(std::string(folder) + "/" + entry->d_name) == target) {
            found = DecodeUdevName(entry->d_name);
            break;
        }
    }
    closedir(links);
    return found;
}

bool HasVolumeSerial(const std::string& type) {
    return type == "vfat" || type == "exfat" || type == "iso9660" || type == "udf";
}

// The kinds of file system whose id is a volume serial, by statfs's magic numbers.
std::string MountedFileSystemType(const std::string& mountPoint) {
    struct statfs info {};
    if (mountPoint.empty() || statfs(mountPoint.c_str(), &info) != 0) {
        return {};
    }
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44:
        return "vfat";
    case 0x2011BAB0:
        return "exfat";
    case 0x9660:
        return "iso9660";
    case 0x15013346:
        return "udf";
    default:
        return {};
    }
}

uint32_t FoldHexDigits(const std::string& id) {
    uint32_t folded = 0;
    uint32_t group = 0;
    int digits = 0;
    for (char c : id) {
        if (HexValue(c) < 0) {
            continue;
        }
        group = group << 4 | static_cast<uint32_t>(HexValue(c));
        if (++digits % 8 == 0) {
            folded ^= group;
            group = 0;
        }
    }
    return digits % 8 == 0 ? folded : folded ^ group;
}

uint32_t FoldedFileSystemId(const std::string& mountPoint) {
    struct statfs info {};
    if (mountPoint.empty() || statfs(mountPoint.c_str(), &info) != 0) {
        return 0;
    }
    std::array<int, 2> words{};
    static_assert(sizeof(words) == sizeof(info.f_fsid));
    std::memcpy(words.data(), &info.f_fsid, sizeof(words));
    return static_cast<uint32_t>(words[0]) ^ static_cast<uint32_t>(words[1]);
}

} // namespace

VolumeIdentity ReadVolumeIdentity(std::u16string_view device, std::u16string_view mountPoint) {
    VolumeIdentity identity;
    std::string nativeDevice = ToNativePath(device);
    ProbedIds ids;
    if (!nativeDevice.empty()) {
        ids = ProbeDevice(nativeDevice);
        if (ids.openError == EACCES || ids.openError == EPERM) {
            ids.uuid = UdevLinkName("/dev/disk/by-uuid", nativeDevice);
            ids.label = UdevLinkName("/dev/disk/by-label", nativeDevice);
        }
    }
    identity.label = FromNativePath(ids.label);
    std::string nativeMount = ToNativePath(mountPoint);
    if (ids.type.empty()) {
        // A device read through udev's links brings no type: the mounted file system tells it.
        ids.type = MountedFileSystemType(nativeMount);
    }
    if (HasVolumeSerial(ids.type) && !ids.uuid.empty()) {
        identity.serialNumber = FoldHexDigits(ids.uuid);
    }
    if (identity.serialNumber == 0) {
        identity.serialNumber = FoldedFileSystemId(nativeMount);
    }
    return identity;
}

} // namespace Velmora::Os
