// SystemSource on the real machine: files below a root, CPUID, sysconf, the block devices of sysfs.
#include "SystemSource.h"

#include "FileBytes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Velmora {

namespace {

// Null selects the real machine. Atomic because any thread may ask for the source; it guards the
// pointer, not the lifetime of the object behind it.
std::atomic<const SystemSource*> g_testSource{nullptr};

// Once a first non-blank is found, the search for the last one must succeed too. " 16 kB\r" has
// them at 1 and 5, so 5 characters remain: "16 kB".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

SystemSource::SystemSource(std::string root) : root_(std::move(root)) {}

SystemSource::~SystemSource() = default;

// The root is simply put in front, so `path` must begin with its own slash.
bool SystemSource::ReadFile(const std::string& path, std::string& bytes) const {
    return ReadFileBytes(root_ + path, bytes);
}

bool SystemSource::ListFolder(const std::string& path, std::vector<std::string>& names) const {
    DIR* folder = opendir((root_ + path).c_str());
    if (!folder) {
        return false;
    }
    // Cleared after the folder has opened, so a failed call leaves `names` as it was.
    names.clear();
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(folder);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

bool SystemSource::Cpuid(uint32_t leaf, uint32_t registers[4]) const {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(leaf, a, b, c, d);
    registers[0] = a;
    registers[1] = b;
    registers[2] = c;
    registers[3] = d;
    return true;
#else
    (void)leaf;
    (void)registers;
    return false;
#endif
}

unsigned long SystemSource::ProcessorCount() const {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; callers then get 1, so the count is at least 1.
    return count > 0 ? static_cast<unsigned long>(count) : 1ul;
}

uint64_t SystemSource::AddressSpaceBytes() const {
    // The x86-64 user address space below the canonical hole, less its top page.
    uint64_t bytes = (uint64_t{1} << 47) - 4096;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The soft limit can lower the figure but not raise it: a limit of 4 GiB gives 4294967296.
        bytes = std::min<uint64_t>(bytes, limit.rlim_cur);
    }
    return bytes;
}

std::string SystemSource::BlockDevicePath(const std::string& folder) const {
    struct stat info {};
    // The folder is looked up as given, without root_; the root applies just to the sysfs link
    // below.
    if (stat(folder.c_str(), &info) != 0 || major(info.st_dev) == 0) {
        return std::string(); // major 0: no block device (tmpfs, network and other virtual file systems)
    }
    // Sysfs keeps a link per block device named by its numbers: device 8:1 is found at
    // /sys/dev/block/8:1, and resolving it gives the device's own folder.
    const std::string link = root_ + "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" +
                             std::to_string(minor(info.st_dev));
    char resolved[PATH_MAX];
    if (!realpath(link.c_str(), resolved)) {
        return std::string();
    }
    const std::string path(resolved);
    // Takes the root off again so that the result can be passed to ReadFile or ListFolder, which
    // add it. With root "/tmp/r", "/tmp/r/sys/devices/x" becomes "/sys/devices/x"; an empty root
    // changes nothing.
    return path.compare(0, root_.size(), root_) == 0 ? path.substr(root_.size()) : path;
}

const SystemSource& GetSystemSource() {
    static const SystemSource machine;
    // Read on each call, so a newly installed source shows at the next call, while references
    // handed out earlier still point to the previous one.
    const SystemSource* test = g_testSource.load();
    return test ? *test : machine;
}

void SetSystemSourceForTesting(const SystemSource* source) {
    g_testSource.store(source);
}

bool FindKeyedValue(const std::string& text, const std::string& key, char separator, std::string& value) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        // Splits at the first separator, so the value may contain more of them: "a: b:c" gives
        // "b:c" for the key "a". Lines without one are passed over.
        const size_t colon = line.find(separator);
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key) {
            value = Trim(line.substr(colon + 1));
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace Velmora
