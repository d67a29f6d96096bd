// The system questions over os.
#include "TBaseU/TSystemInfo.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

using Velmora::Os::RegistryHive;
using Velmora::Os::RegistryKey;
using Velmora::Os::RegistryStatus;

// Answers what callers ask of the system: a fixed platform and version, temporary files and
// registry values. A temporary file is made by finding the temp directory, making or checking a
// folder in it for the user, and creating the file there. The registry methods share key_, which
// Open fills; queries and writes first check that it is open and return false otherwise.
TOSInfo::TOSInfo() : platform_(PlatformNT), major_(10), minor_(0) {}

bool TTempFile::GetTempDirectory(std::u16string& path) {
    if (!Velmora::Os::GetTempFolder(path) || path.empty()) {
        path.clear();
        return false;
    }
    if (path.back() != u'/') {
        path += u'/';
    }
    return true;
}

bool TTempFile::GetTempFileNameW(const char16_t* prefix, char16_t* buffer, size_t length) {
    std::u16string temporary;
    if (buffer == nullptr || !GetTempDirectory(temporary)) {
        return false;
    }
    const std::string folder = Velmora::Os::ToNativePath(temporary) + "velmora-" + std::to_string(getuid());
    // A folder left by an earlier call is accepted here; the checks below decide whether it can be
    // used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails S_ISDIR. Any
    // group or other permission refuses the folder: 0755 & 077 is 055, not 0.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        return false;
    }
    std::u16string name = prefix != nullptr ? std::u16string(prefix) : std::u16string();
    // A slash in the prefix would put the file in another folder.
    if (name.find(u'/') != std::u16string::npos) {
        return false;
    }
    std::string pattern = folder + "/" + Velmora::Os::ToNativePath(name) + "XXXXXX";
    // mkstemp creates the file and writes the chosen name over the X's in pattern, so pattern is
    // the real path from here on.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    const std::u16string made = Velmora::Os::FromNativePath(pattern);
    // length counts UTF-16 units with the terminator: a 30-unit path needs 31. The file is removed
    // so that a failure leaves none behind.
    if (made.size() + 1 > length) {
        unlink(pattern.c_str());
        return false;
    }
    std::copy(made.begin(), made.end(), buffer);
    buffer[made.size()] = u'\0';
    return true;
}

bool TTempFile::DeleteTempFile(const char16_t* path) {
    return path != nullptr && unlink(Velmora::Os::ToNativePath(path).c_str()) == 0;
}

bool TRegistry::Open(Root root, const std::u16string& keyPath, bool create) {
    const RegistryHive hive =
        root == Root::CurrentUser ? RegistryHive::CurrentUser : RegistryHive::LocalMachine;
    const RegistryStatus status =
        create ? RegistryKey::Create(hive, keyPath, key_) : RegistryKey::Open(hive, keyPath, key_);
    if (status != RegistryStatus::Success) {
        key_.Close();
        return false;
    }
    return true;
}

void TRegistry::Close() {
    key_.Close();
}

bool TRegistry::QueryString(const std::u16string& name, std::u16string& text) const {
    return key_.IsOpen() && key_.QueryString(name, text) == RegistryStatus::Success;
}

bool TRegistry::QueryDword(const std::u16string& name, uint32_t& value) const {
    return key_.IsOpen() && key_.QueryDword(name, value) == RegistryStatus::Success;
}

bool TRegistry::SetString(const std::u16string& name, const std::u16string& text) {
    return key_.IsOpen() && key_.SetString(name, text) == RegistryStatus::Success;
}

bool TRegistry::FindItem(const std::u16string& name, uint32_t type, uint32_t size) const {
    Velmora::Os::RegistryValue value;
    // The type must match exactly, but size is only an upper limit: 4 bytes of data pass for 4 or
    // 8 and fail for 2.
    return key_.IsOpen() && key_.QueryValue(name, value) == RegistryStatus::Success && value.kind == type &&
           value.data.size() <= size;
}

bool TRegistry::WriteUInt32(const std::u16string& name, uint32_t value) {
    return key_.IsOpen() && key_.SetDword(name, value) == RegistryStatus::Success;
}

bool TRegistry::EnumKey(uint32_t index, std::u16string& name) const {
    return key_.IsOpen() && key_.EnumKey(index, name) == RegistryStatus::Success;
}
