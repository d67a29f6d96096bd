// LMaxCapacityDriveFinder: the fixed drive with most room.
#include "Utility/LMaxCapacityDriveFinder.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LStorageInformation.h"
#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Path.h"

#include <cstdlib>

namespace Velmora {
namespace {

constexpr unsigned long DRIVE_FIXED = 3;

// Drive C:'s place for the user's files: the home folder.
LString HomeRoot() {
    const char* home = std::getenv("HOME");
    LString root(home != nullptr && home[0] == '/' ? Os::FromNativePath(home) : std::u16string(u"/"));
    if (root.Text().back() != u'/') {
        root.Append(u"/");
    }
    return root;
}

} // namespace

LString LMaxCapacityDriveFinder::GetDriveLetter() {
    LString best;
    uint64_t bestTotal = 0;
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        // A root the user cannot make the work folder in (a system or data volume only root may write,
        // as "/" is when the home folder has a volume of its own) is passed over.
        if (drive.letter < u'D' || drive.letter > u'Z' || drive.kind != Os::DriveEntry::Kind::Fixed ||
            !Os::CanCreateIn(drive.mountPoint)) {
            continue;
        }
        const char16_t root[] = {drive.letter, u':', u'\\', 0};
        try {
            uint64_t total = LFolder(LString(drive.mountPoint)).GetTotalDiskSpaceByBytes();
            LStorageInformation storage(root);
            if (total > bestTotal && storage.GetDriveTypeW() == DRIVE_FIXED && storage.IsFixedDrive()) {
                best = LString(drive.mountPoint);
                bestTotal = total;
            }
        } catch (const SystemApiErrorException&) {
            // A drive that cannot be asked is passed over.
        }
    }
    if (best.IsEmpty()) {
        return HomeRoot();
    }
    if (best.Text().back() != u'/') {
        best.Append(u"/");
    }
    return best;
}

} // namespace Velmora
