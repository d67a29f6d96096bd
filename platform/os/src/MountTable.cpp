// Reading /proc/self/mountinfo and finding the mount that holds a folder.
#include "MountTable.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Velmora::Os::Detail {
namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Mount points escape blanks, tabs, line feeds and backslashes as three octal digits.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

bool ParseLine(const std::string& line, MountEntry& entry) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options)) {
        return false;
    }
    while (fields >> field && field != "-") {
    }
    if (field != "-" || !(fields >> entry.fileSystemType >> entry.source)) {
        return false;
    }
    unsigned major = 0;
    unsigned minor = 0;
    if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2) {
        return false;
    }
    entry.device = makedev(major, minor);
    entry.mountPoint = Unescape(mountPoint);
    return true;
}

bool IsPrefixFolder(const std::string& mountPoint, const std::string& folder) {
    if (mountPoint == "/") {
        return true;
    }
    return folder.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/');
}

} // namespace

std::vector<MountEntry> ParseMountTable(const std::string& text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        MountEntry entry;
        if (ParseLine(line, entry)) {
            mounts.push_back(std::move(entry));
        }
    }
    return mounts;
}

std::string ReadMountTableText() {
    std::ifstream file("/proc/self/mountinfo");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<MountEntry> ReadMountTable() {
    return ParseMountTable(ReadMountTableText());
}

std::string NearestExistingFolder(const std::string& path) {
    std::string folder = path.empty() ? std::string(".") : path;
    for (;;) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return folder;
        }
        size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) {
            return ".";
        }
        folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
}

const MountEntry* FindMount(const std::vector<MountEntry>& mounts, uint64_t device,
                            const std::string& folder) {
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts) {
        if (mount.device != device) {
            continue;
        }
        bool better = !best || (IsPrefixFolder(mount.mountPoint, folder) &&
                                (!IsPrefixFolder(best->mountPoint, folder) ||
                                 mount.mountPoint.size() > best->mountPoint.size()));
        if (better) {
            best = &mount;
        }
    }
    return best;
}

} // namespace Velmora::Os::Detail
