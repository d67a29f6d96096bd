// IBuildHostLocalInfo: the product's settings that the control reads without a server.
#include "BuildHost/IBuildHost.h"

#include "ClientSettings.h"

#include "CoreKit/LRegistryLoader.h"
#include "CoreKit/LString.h"

#include <algorithm>

namespace Velmora {
namespace {

// Answers a few settings questions straight from the registry, so no server has to be started.
// Work folder, drive and video system come from the current version's key, while the version
// string itself is read from the product's root key. Text is cut to fit the caller's buffer and
// terminated, and a failed read leaves an empty string in any buffer that was accepted.
bool IsVideoSystem(unsigned long value) {
    return value == 0 || value == 1;
}

} // namespace

// The size counts characters including the terminator: with 6, "/home/capture" becomes "/home".
bool IBuildHostLocalInfo::GetWorkFolder(char16_t* buffer, unsigned long size) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    buffer[0] = 0;
    LString folder;
    if (!LoadCurrentVersionValue(u"", u"WorkAndCaptureFolder", folder)) {
        return false;
    }
    const size_t count = std::min(static_cast<size_t>(folder.GetLength()), static_cast<size_t>(size - 1));
    std::copy_n(folder.GetString(), count, buffer);
    buffer[count] = 0;
    return true;
}

// A stored 0xFFFFFFFF is still written to the caller's variable, but the result is false; a
// missing value leaves the variable untouched.
bool IBuildHostLocalInfo::GetCurrentDrive(unsigned long* drive) {
    unsigned long value = 0;
    if (drive == nullptr || !LoadCurrentVersionValue(u"\\General", u"DriveLetterSetting", value)) {
        return false;
    }
    *drive = value;
    return value != 0xFFFFFFFFul;
}

// A value other than 0 or 1 counts as missing: VideoMode 5 with DefaultVideoSetting 1 gives 1.
int IBuildHostLocalInfo::GetVideoSystemSetting() {
    unsigned long value = 0;
    if (LoadCurrentVersionValue(u"\\General", u"VideoMode", value) && IsVideoSystem(value)) {
        return static_cast<int>(value);
    }
    if (LoadCurrentVersionValue(u"\\General", u"DefaultVideoSetting", value) && IsVideoSystem(value)) {
        return static_cast<int>(value);
    }
    return VIDEO_SYSTEM_VALUE;
}

// The buffer must hold CURRENT_VERSION_STRING_LENGTH characters, since no size is passed; a longer
// version is cut.
bool IBuildHostLocalInfo::GetCurrentVersion(char16_t* buffer) {
    if (buffer == nullptr) {
        return false;
    }
    buffer[0] = 0;
    LString version;
    if (!LRegistryLoader(LString(u"Software\\Kovo Corporation\\Reelcraft 2")).Load(LString(u"CURRENTVERSION"), version)) {
        return false;
    }
    const size_t count = std::min(static_cast<size_t>(version.GetLength()),
                                  static_cast<size_t>(CURRENT_VERSION_STRING_LENGTH - 1));
    std::copy_n(version.GetString(), count, buffer);
    buffer[count] = 0;
    return true;
}

} // namespace Velmora
