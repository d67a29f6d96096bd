// Named shared-memory segments on shm_open, with their life tied to the open handles.
#include "SharedSegment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::Os {
namespace {

void* MapShared(int fd, size_t sizeBytes) {
    void* data = mmap(nullptr, sizeBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

} // namespace

SharedSegment::~SharedSegment() {
    Close();
}

bool SharedSegment::Create(std::u16string_view name, const char* kind, size_t sizeBytes,
                           const Initialise& initialise, bool& existed) {
    return sizeBytes > 0 && Attach(name, kind, true, sizeBytes, initialise, existed);
}

bool SharedSegment::Open(std::u16string_view name, const char* kind) {
    bool existed = false;
    return Attach(name, kind, false, 0, Initialise(), existed);
}

bool SharedSegment::Attach(std::u16string_view name, const char* kind, bool create, size_t sizeBytes,
                           const Initialise& initialise, bool& existed) {
    Close();
    std::string base;
    std::string encoded;
    if (!NamedObjectBase(name, kind, base) || !EncodedObjectName(name, encoded)) {
        return false;
    }
    // shm_open has one namespace for the whole machine; the identity of the per-user folder keeps
    // the segments of every namespace (and so of every user) apart.
    struct stat folder {};
    if (stat(base.substr(0, base.find_last_of('/')).c_str(), &folder) != 0) {
        return false;
    }
    shmName_ = "/velmora-" + std::to_string(geteuid()) + "-" + std::to_string(folder.st_dev) + "-" +
               std::to_string(folder.st_ino) + "-" + kind + "-" + encoded;
    bool first = false;
    if (!presence_.BeginJoin(base, !create, first)) {
        return false;
    }
    existed = !first;
    bool mapped = first ? MapNew(sizeBytes, initialise) : MapExisting();
    presence_.EndJoin();
    if (!mapped) {
        Close();
    }
    return mapped;
}

bool SharedSegment::MapNew(size_t sizeBytes, const Initialise& initialise) {
    // No handle is open, so a segment of that name is left over from a process that died.
    shm_unlink(shmName_.c_str());
    int fd = shm_open(shmName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool sized = ftruncate(fd, static_cast<off_t>(sizeBytes)) == 0;
    data_ = sized ? MapShared(fd, sizeBytes) : nullptr;
    close(fd);
    size_ = data_ ? sizeBytes : 0;
    return data_ && (!initialise || initialise(data_, size_));
}

bool SharedSegment::MapExisting() {
    int fd = shm_open(shmName_.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Another user's segment of that name is never used: named objects are this user's alone.
    bool ours =
        fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 0077) == 0 && info.st_size > 0;
    data_ = ours ? MapShared(fd, static_cast<size_t>(info.st_size)) : nullptr;
    close(fd);
    size_ = data_ ? static_cast<size_t>(info.st_size) : 0;
    return data_ != nullptr;
}

void SharedSegment::Close() {
    if (data_) {
        munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
    if (presence_.BeginLeave()) {
        shm_unlink(shmName_.c_str());
    }
    presence_.EndLeave();
}

} // namespace Velmora::Os
