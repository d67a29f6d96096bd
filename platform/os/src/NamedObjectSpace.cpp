// The per-user namespace of named kernel objects.
#include "NamedObjectSpace.h"

#include "os/Path.h"
#include "os/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

constexpr size_t kMaxEncodedName = 180;

// A folder of this user only: made 0700 when missing, refused when it is a link or someone else's.
bool PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return false;
    }
    return (info.st_mode & 0077) == 0 || chmod(path.c_str(), 0700) == 0;
}

bool ObjectFolder(std::string& folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        folder = std::string(runtime) + "/velmora";
        if (PrivateFolder(folder)) {
            return true;
        }
    }
    std::u16string temporary;
    if (!GetTempFolder(temporary)) {
        return false;
    }
    // The temporary folder may be shared ($TMPDIR=/tmp): the user's id keeps the folder name theirs.
    folder = ToNativePath(temporary) + "velmora-objects-" + std::to_string(geteuid());
    return PrivateFolder(folder);
}

std::u16string_view WithoutNamespacePrefix(std::u16string_view name) {
    for (std::u16string_view prefix : {std::u16string_view(u"Global\\"), std::u16string_view(u"Local\\")}) {
        if (name.substr(0, prefix.size()) == prefix) {
            return name.substr(prefix.size());
        }
    }
    return name;
}

bool IsPlainByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_';
}

} // namespace

bool EncodedObjectName(std::u16string_view name, std::string& encoded) {
    static const char digits[] = "0123456789ABCDEF";
    encoded.clear();
    std::u16string_view plain = WithoutNamespacePrefix(name);
    if (plain.empty()) {
        return false;
    }
    // Case is kept: object names compare exactly. '%' escapes everything but letters, digits, - and _.
    for (unsigned char byte : ToNativePath(plain)) {
        if (IsPlainByte(byte)) {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0xF]);
        }
    }
    return encoded.size() <= kMaxEncodedName;
}

bool GetPrivateFolder(std::u16string& path) {
    path.clear();
    std::string folder;
    if (!ObjectFolder(folder)) {
        return false;
    }
    path = FromNativePath(folder + "/");
    return true;
}

bool NamedObjectBase(std::u16string_view name, const char* kind, std::string& base) {
    std::string encoded;
    std::string folder;
    if (!EncodedObjectName(name, encoded) || !ObjectFolder(folder)) {
        return false;
    }
    base = folder + "/" + kind + "." + encoded;
    return true;
}

bool Presence::BeginJoin(const std::string& base, bool mustExist, bool& first) {
    base_ = base;
    if (!guard_.Open(base + ".guard") || !guard_.LockExclusive()) {
        guard_.Close();
        return false;
    }
    if (!presence_.Open(base + ".open")) {
        EndJoin();
        return false;
    }
    // Under the guard no one else tests or changes the presence lock, so the test and the shared
    // lock that follows it are one step for everyone else.
    first = presence_.TryLockExclusive();
    if ((first && mustExist) || !presence_.LockShared()) {
        presence_.Close();
        EndJoin();
        return false;
    }
    return true;
}

void Presence::EndJoin() {
    guard_.Close();
}

bool Presence::BeginLeave() {
    if (!presence_.IsOpen()) {
        return false;
    }
    bool guarded = guard_.Open(base_ + ".guard") && guard_.LockExclusive();
    presence_.Unlock();
    // Without the guard nobody can be told apart from the last handle safely: keep what exists.
    bool last = guarded && presence_.TryLockExclusive();
    presence_.Close();
    return last;
}

void Presence::EndLeave() {
    guard_.Close();
}

} // namespace Velmora::Os
