// The per-user atom table: one name a line (UTF-8, backslash escapes) in a file of the user's object
// folder, read under a shared flock and extended under an exclusive one; each process keeps what it
// has read so far.
#include "os/UserAtoms.h"

#include "NamedObjectSpace.h"

#include "os/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora::Os {

namespace {

constexpr size_t kMaxAtoms = 0x4000;
constexpr size_t kMaxNameUnits = 255;

struct AtomCache {
    std::mutex lock;
    std::string path;
    std::vector<std::u16string> names; // index + 0xC000 is the number
    off_t readUpTo = 0;                // bytes of the file already read (whole lines only)
};

AtomCache& Cache() {
    static AtomCache* cache = new AtomCache;
    return *cache;
}

std::string Escape(std::u16string_view name) {
    std::string line;
    for (char byte : Utf16ToUtf8(name)) {
        if (byte == '\\') {
            line += "\\\\";
        } else if (byte == '\n') {
            line += "\\n";
        } else {
            line += byte;
        }
    }
    return line + '\n';
}

std::u16string Unescape(std::string_view line) {
    std::string bytes;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
            bytes += line[i] == 'n' ? '\n' : line[i];
        } else {
            bytes += line[i];
        }
    }
    return Utf8ToUtf16(bytes);
}

// The table file, opened for reading and appending; -1 when it cannot be had or is not this user's.
int OpenTable(AtomCache& cache) {
    if (cache.path.empty() && !NamedObjectBase(u"UserAtomTable", "atoms", cache.path)) {
        cache.path.clear();
        return -1;
    }
    int fd = open(cache.path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Lock(int fd, int operation) {
    while (flock(fd, operation) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Reads the lines added since the last read; a line not yet ended stays for the next read.
bool ReadNewLines(AtomCache& cache, int fd) {
    std::string pending;
    char buffer[4096];
    off_t offset = cache.readUpTo;
    for (;;) {
        ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        offset += got;
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            cache.names.push_back(Unescape(std::string_view(pending).substr(start, end - start)));
            cache.readUpTo += static_cast<off_t>(end - start + 1);
            start = end + 1;
        }
        pending.erase(0, start);
    }
}

uint16_t Find(const AtomCache& cache, std::u16string_view name) {
    for (size_t i = 0; i < cache.names.size() && i < kMaxAtoms; ++i) {
        if (CompareNoCase(cache.names[i], name) == 0) {
            return static_cast<uint16_t>(kFirstUserAtom + i);
        }
    }
    return 0;
}

class TableFile {
public:
    explicit TableFile(AtomCache& cache) : m_fd(OpenTable(cache)) {}
    ~TableFile() {
        if (m_fd >= 0) {
            close(m_fd); // also drops the lock
        }
    }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

uint16_t AddUserAtom(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxNameUnits) {
        return 0;
    }
    AtomCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (uint16_t atom = Find(cache, name)) {
        return atom;
    }
    TableFile file(cache);
    if (file.Fd() < 0 || !Lock(file.Fd(), LOCK_EX) || !ReadNewLines(cache, file.Fd())) {
        return 0;
    }
    if (uint16_t atom = Find(cache, name)) {
        return atom;
    }
    if (cache.names.size() >= kMaxAtoms) {
        return 0;
    }
    // A line left unended by a writer that died is ended first, so it cannot swallow this one.
    struct stat info {};
    std::string line = Escape(name);
    if (fstat(file.Fd(), &info) != 0) {
        return 0;
    }
    if (info.st_size > cache.readUpTo) {
        line.insert(line.begin(), '\n');
    }
    if (write(file.Fd(), line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        !ReadNewLines(cache, file.Fd())) {
        return 0;
    }
    return Find(cache, name);
}

bool GetUserAtomName(uint16_t atom, std::u16string& name) {
    if (atom < kFirstUserAtom) {
        return false;
    }
    size_t index = atom - kFirstUserAtom;
    AtomCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (index >= cache.names.size()) {
        TableFile file(cache);
        if (file.Fd() < 0 || !Lock(file.Fd(), LOCK_SH) || !ReadNewLines(cache, file.Fd())) {
            return false;
        }
    }
    if (index >= cache.names.size()) {
        return false;
    }
    name = cache.names[index];
    return true;
}

} // namespace Velmora::Os
