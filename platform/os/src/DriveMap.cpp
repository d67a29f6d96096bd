// The drive map: letters for mounted file systems, kept stable in the registry store.
#include "os/DriveMap.h"

#include "MountTable.h"
#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace Velmora::Os {
namespace {

// Below this key each value is named by a single letter, "D" to "Z", and holds the key of the
// volume that last got that letter.
constexpr char16_t kDriveKey[] = u"Software\\Velmora\\DriveMap";

// While a source is set, GetDrives returns its list as it is and skips the mount table, the letter
// assignment and the identity cache. The pointer is not owned.
std::atomic<DriveTableSource*> g_source{nullptr};

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    // substr stops at the end of a shorter text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool WantsLetter(const MountedVolume& volume) {
    // Pseudo file systems such as proc or tmpfs have no source under /dev/, and loop devices carry
    // mounted image files; neither gets a letter.
    if (!StartsWith(volume.source, u"/dev/") || StartsWith(volume.source, u"/dev/loop")) {
        return false;
    }
    // The slash in the prefix matters: "/boot/efi" is left out, while "/bootdisk" still qualifies.
    return volume.mountPoint != u"/boot" && !StartsWith(volume.mountPoint, u"/boot/");
}

DriveEntry::Kind KindOf(const MountedVolume& volume) {
    // Either sign is enough: a disc with another file system is still known by its sr device, and
    // an iso9660 volume counts as optical on other devices too.
    if (volume.fileSystemType == u"iso9660" || volume.fileSystemType == u"udf" ||
        StartsWith(volume.source, u"/dev/sr")) {
        return DriveEntry::Kind::Optical;
    }
    // Removability is judged by where the volume is mounted, not by its hardware: a USB disk
    // mounted at /mnt/data is Fixed.
    bool removable =
        StartsWith(volume.mountPoint, u"/media/") || StartsWith(volume.mountPoint, u"/run/media/");
    return removable ? DriveEntry::Kind::Removable : DriveEntry::Kind::Fixed;
}

char16_t FreeLetter(const std::set<char16_t>& used, const std::map<char16_t, std::u16string>& saved) {
    // The first pass also avoids remembered letters, so an absent volume finds its letter again
    // later. With D saved for an unplugged stick, a new volume gets E.
    for (char16_t letter = u'D'; letter <= u'Z'; ++letter) {
        if (!used.count(letter) && !saved.count(letter)) {
            return letter;
        }
    }
    // When every unused letter is remembered, one is taken from a volume that does not hold it
    // now; the caller's Save then overwrites the old claim.
    for (char16_t letter = u'D'; letter <= u'Z'; ++letter) {
        if (!used.count(letter)) {
            return letter;
        }
    }
    // Zero means that all 23 letters from D to Z are in use.
    return 0;
}

class RegistryLetters : public DriveLetterStore {
public:
    std::map<char16_t, std::u16string> Load() override {
        std::map<char16_t, std::u16string> letters;
        RegistryKey key;
        // A key that cannot be opened counts as an empty memory, as on a first run.
        if (RegistryKey::Open(RegistryHive::CurrentUser, kDriveKey, key) != RegistryStatus::Success) {
            return letters;
        }
        std::u16string text;
        for (char16_t letter = u'D'; letter <= u'Z'; ++letter) {
            if (key.QueryString(std::u16string(1, letter), text) == RegistryStatus::Success) {
                letters[letter] = text;
            }
        }
        return letters;
    }

    void Save(char16_t letter, const std::u16string& mountPoint) override {
        RegistryKey key;
        // A failed save is not reported: the drive still has its letter in the current list, but
        // the next call may not remember it.
        if (RegistryKey::Create(RegistryHive::CurrentUser, kDriveKey, key) == RegistryStatus::Success) {
            key.SetString(std::u16string(1, letter), mountPoint);
        }
    }
};

std::vector<MountedVolume> MachineVolumes(const std::vector<Detail::MountEntry>& mounts) {
    std::vector<MountedVolume> volumes;
    for (const Detail::MountEntry& mount : mounts) {
        volumes.push_back(MountedVolume{FromNativePath(mount.mountPoint), FromNativePath(mount.source),
                                        FromNativePath(mount.fileSystemType), mount.device});
    }
    return volumes;
}

// The machine's optical drives, mounted or not: the block devices named sr<N>.
std::vector<std::u16string> MachineOpticalDrives() {
    std::vector<std::u16string> drives;
    DIR* folder = opendir("/sys/block");
    if (!folder) {
        return drives;
    }
    while (const dirent* entry = readdir(folder)) {
        // The /dev/ form must equal the source that a mounted disc shows in the mount table,
        // because Candidates uses it to recognise the two as one drive.
        if (std::strncmp(entry->d_name, "sr", 2) == 0) {
            drives.push_back(FromNativePath(std::string("/dev/") + entry->d_name));
        }
    }
    closedir(folder);
    return drives;
}

uint64_t DeviceOf(const std::string& nativePath) {
    struct stat info {};
    // stat follows links and gives the device the folder lies on; 0 stands for a failed stat.
    return stat(Detail::NearestExistingFolder(nativePath).c_str(), &info) == 0 ? info.st_dev : 0;
}

uint64_t HomeDevice() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the root folder's device.
    return DeviceOf(home && *home ? home : "/");
}

// The volume of the home folder: the mount of its device whose mount point is the longest.
void AddHomeDrive(const std::vector<MountedVolume>& volumes, uint64_t homeDevice,
                  std::vector<DriveEntry>& drives) {
    const MountedVolume* home = nullptr;
    for (const MountedVolume& volume : volumes) {
        // One device can be mounted at several places. The strict comparison keeps the earlier
        // entry when two mount points are equally long.
        if (volume.device == homeDevice && (!home || volume.mountPoint.size() > home->mountPoint.size())) {
            home = &volume;
        }
    }
    // If no volume matches, the list has no C entry; AssignDriveLetters still reserves the letter.
    if (home) {
        drives.push_back(DriveEntry{u'C', home->mountPoint, DriveEntry::Kind::Fixed, home->source});
    }
}

// A drive that wants a letter, under the key the store knows it by.
struct Candidate {
    // The mount point for ordinary volumes, the device path for sr drives. It is compared with the
    // saved text, so changing its form would lose the remembered letters.
    std::u16string key;
    // Empty for an optical drive without a mounted disc.
    std::u16string mountPoint;
    std::u16string devicePath;
    DriveEntry::Kind kind;

    DriveEntry MakeEntry(char16_t letter) const { return DriveEntry{letter, mountPoint, kind, devicePath}; }
};

std::vector<Candidate> Candidates(const std::vector<MountedVolume>& volumes,
                                  const std::vector<std::u16string>& opticalDrives, uint64_t homeDevice) {
    std::vector<Candidate> candidates;
    // Starting with the home device keeps the volume behind C from getting a second letter. After
    // that the first accepted mount of a device wins and its other mounts are skipped.
    std::set<uint64_t> devices{homeDevice};
    std::set<std::u16string> keys;
    for (const MountedVolume& volume : volumes) {
        // WantsLetter must be asked first: a mount it refuses then does not claim the device, and
        // a later mount of the same device can still get the letter.
        if (!WantsLetter(volume) || !devices.insert(volume.device).second) {
            continue;
        }
        bool opticalDevice = StartsWith(volume.source, u"/dev/sr");
        // A disc's mount point may differ from disc to disc, so the drive is remembered by its
        // device and keeps one letter whatever is inserted.
        std::u16string key = opticalDevice ? volume.source : volume.mountPoint;
        if (keys.insert(key).second) {
            candidates.push_back(Candidate{key, volume.mountPoint, volume.source, KindOf(volume)});
        }
    }
    // A drive with a mounted disc already put its device path into `keys`, so only the drives
    // without one are added here.
    for (const std::u16string& device : opticalDrives) {
        if (keys.insert(device).second) {
            candidates.push_back(Candidate{device, u"", device, DriveEntry::Kind::Optical});
        }
    }
    // Keys are unique, so this order is complete, and new letters depend on the keys instead of
    // the order of the mount table.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    return candidates;
}

} // namespace

DriveLetterStore::~DriveLetterStore() = default;

DriveLetterStore& RegistryDriveLetterStore() {
    static RegistryLetters* store = new RegistryLetters; // lives as long as the process
    return *store;
}

std::vector<DriveEntry> AssignDriveLetters(const std::vector<MountedVolume>& volumes,
                                           const std::vector<std::u16string>& opticalDrives,
                                           uint64_t homeDevice, DriveLetterStore& store) {
    std::vector<DriveEntry> drives;
    AddHomeDrive(volumes, homeDevice, drives);
    std::vector<Candidate> candidates = Candidates(volumes, opticalDrives, homeDevice);
    std::map<char16_t, std::u16string> saved = store.Load();
    // C is taken from the start, even when no home volume was found, so no other volume can appear
    // under it.
    std::set<char16_t> used{u'C'};
    // These point into `candidates`, which must not be changed or moved until the second loop is
    // done.
    std::vector<const Candidate*> unplaced;
    // All remembered letters are settled before new ones are given out, so a newcomer cannot take
    // the letter of a volume that is present.
    for (const Candidate& candidate : candidates) {
        auto match = std::find_if(saved.begin(), saved.end(),
                                  [&](const auto& entry) { return entry.second == candidate.key; });
        // The insert also refuses a letter already in use, for example a C returned by some other
        // store; that candidate then gets a new letter below.
        if (match != saved.end() && used.insert(match->first).second) {
            drives.push_back(candidate.MakeEntry(match->first));
        } else {
            unplaced.push_back(&candidate);
        }
    }
    for (const Candidate* candidate : unplaced) {
        char16_t letter = FreeLetter(used, saved);
        if (letter == 0) {
            // With no letter left, the remaining candidates are missing from the result.
            break;
        }
        used.insert(letter);
        store.Save(letter, candidate->key);
        drives.push_back(candidate->MakeEntry(letter));
    }
    std::sort(drives.begin(), drives.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
    return drives;
}

namespace {

// The identities of the mounted media, read again only when the mount table changed: reading them
// opens every device, and the UI runtime's drive watch asks for the drives every second.
struct IdentityCache {
    std::mutex lock;
    // The text of the mount table the identities belong to.
    std::string mountTable;
    // Keyed by device path and mount point together.
    std::map<std::pair<std::u16string, std::u16string>, VolumeIdentity> identities;
};

IdentityCache& Identities() {
    static IdentityCache cache;
    return cache;
}

} // namespace

std::vector<DriveEntry> GetDrives() {
    // The registry store is neither read nor written on this path.
    if (DriveTableSource* source = g_source.load()) {
        return source->Drives();
    }
    std::string mountTable;
    const std::vector<Detail::MountEntry> mounts = Detail::ReadMountTable(&mountTable);
    std::vector<DriveEntry> drives = AssignDriveLetters(MachineVolumes(mounts), MachineOpticalDrives(),
                                                        HomeDevice(), RegistryDriveLetterStore());
    IdentityCache& cache = Identities();
    // Held while identities are read, so that a second caller waits and then finds them cached
    // instead of opening the same devices again.
    std::lock_guard<std::mutex> guard(cache.lock);
    // All entries go on any change, because another disc may now sit at the same device and mount
    // point under an unchanged key.
    if (cache.mountTable != mountTable) {
        cache.identities.clear();
        cache.mountTable = mountTable;
    }
    for (DriveEntry& drive : drives) {
        // A drive without a medium has nothing to read, so its serial number and label stay as
        // MakeEntry left them.
        if (!drive.mountPoint.empty()) {
            auto key = std::make_pair(drive.devicePath, drive.mountPoint);
            auto found = cache.identities.find(key);
            if (found == cache.identities.end()) {
                found = cache.identities.emplace(key, ReadVolumeIdentity(drive.devicePath, drive.mountPoint))
                            .first;
            }
            drive.serialNumber = found->second.serialNumber;
            drive.label = found->second.label;
        }
    }
    return drives;
}

DriveTableSource::~DriveTableSource() = default;

void SetDriveTableSource(DriveTableSource* source) {
    g_source.store(source);
}

bool GetDriveRoot(char16_t letter, std::u16string& mountPoint) {
    char16_t upper = ToUpperUnit(letter);
    // Every call builds the whole list anew, so the answer follows mounts made since the last one.
    for (const DriveEntry& drive : GetDrives()) {
        // An optical drive without a disc has a letter but no root, so it gives false just as an
        // unknown letter does, and `mountPoint` is left alone.
        if (drive.letter == upper && !drive.mountPoint.empty()) {
            mountPoint = drive.mountPoint;
            return true;
        }
    }
    return false;
}

char16_t GetDriveLetterOf(std::u16string_view path) {
    std::string native = Detail::NearestExistingFolder(ToNativePath(path));
    // Paths are matched to drives by device number, so a path that reaches a volume through a link
    // or another mount of it is still found.
    uint64_t device = DeviceOf(native);
    const DriveEntry* best = nullptr;
    std::vector<DriveEntry> drives = GetDrives();
    for (const DriveEntry& drive : drives) {
        bool longer = !best || drive.mountPoint.size() > best->mountPoint.size();
        // The cheap tests come first, so that a mount point is only looked up on disk when it
        // could become the best match.
        if (longer && !drive.mountPoint.empty() && DeviceOf(ToNativePath(drive.mountPoint)) == device) {
            best = &drive;
        }
    }
    return best ? best->letter : 0;
}

bool ResolveDrivePath(std::u16string_view drivePath, std::u16string& path) {
    bool letter =
        drivePath.size() >= 2 && drivePath[1] == u':' &&
        ((drivePath[0] >= u'A' && drivePath[0] <= u'Z') || (drivePath[0] >= u'a' && drivePath[0] <= u'z'));
    // A colon must be followed by a separator or nothing: "C:" and "C:\a" pass, while the
    // drive-relative "C:a" is refused.
    if (!letter || (drivePath.size() > 2 && drivePath[2] != u'\\' && drivePath[2] != u'/')) {
        return false;
    }
    std::u16string root;
    if (!GetDriveRoot(drivePath[0], root)) {
        return false;
    }
    std::u16string rest(drivePath.substr(2));
    std::replace(rest.begin(), rest.end(), u'\\', u'/');
    // Avoids a doubled slash: with root "/" and "C:\a\b", `rest` is "/a/b" and the root shrinks to
    // nothing, giving "/a/b". For a bare "C:" the root stays "/".
    if (!root.empty() && root.back() == u'/' && !rest.empty()) {
        root.pop_back();
    }
    path = root + rest;
    return true;
}

} // namespace Velmora::Os
