// LRunRecord: run records held by an flock, and the reclaim of dead runs' records.
#include "Utility/LRunRecord.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

// The lines of a record after its first (the process id).
std::vector<std::string> RecordedLines(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // Reading at the length gathered so far leaves the descriptor's own offset alone. An error
    // ends the loop like the end of the file does, and the text read until then is still used.
    while ((got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    std::vector<std::string> lines;
    // Starting at the first newline skips the process id. A record of "12\n/a\n/b" yields just
    // "/a", because "/b" has no newline after it.
    size_t start = text.find('\n');
    while (start != std::string::npos && start + 1 < text.size()) {
        const size_t end = text.find('\n', start + 1);
        if (end == std::string::npos) {
            break; // a line the dead run did not finish writing names nothing whole
        }
        if (end > start + 1) {
            lines.push_back(text.substr(start + 1, end - start - 1));
        }
        start = end;
    }
    return lines;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

} // namespace

LRunRecord::~LRunRecord() {
    Close();
}

bool LRunRecord::Open(const std::string& folder, const std::string& prefix, const Reclaim& reclaim) {
    Close();
    m_othersAlive = false;
    m_otherStartsKnown = true;
    m_oldestOtherStart = INT64_MAX;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        return false;
    }
    const std::string own = prefix + std::to_string(getpid()) + ".lock";
    if (DIR* listing = opendir(folder.c_str())) {
        // Names are gathered first and acted on after closedir, so the folder is not changed while
        // readdir walks it.
        std::vector<std::string> records;
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            // The 5 is the length of ".lock"; the strict comparison asks for at least one
            // character between prefix and suffix.
            if (name.size() > prefix.size() + 5 && name.compare(0, prefix.size(), prefix) == 0 &&
                name.compare(name.size() - 5, 5, ".lock") == 0) {
                records.push_back(name);
            }
        }
        closedir(listing);
        for (const std::string& name : records) {
            const std::string path = folder + "/" + name;
            const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            struct stat info {};
            if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
                close(fd); // not a record of ours to act on
                continue;
            }
            // The kernel drops an flock when its holder dies, however it dies, so a refused lock
            // means a live run. LOCK_NB keeps the scan from waiting for that run to end.
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                m_othersAlive = true;
                // The record's creation time stands for the start of its run. If one live run's
                // time cannot be had, the oldest start is unknown as a whole, since that run might
                // be the oldest.
                struct statx made {};
                if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &made) == 0 && (made.stx_mask & STATX_BTIME) != 0) {
                    const int64_t born = static_cast<int64_t>(made.stx_btime.tv_sec) * 1000000000 +
                                         made.stx_btime.tv_nsec;
                    m_oldestOtherStart = std::min(m_oldestOtherStart, born);
                } else {
                    m_otherStartsKnown = false;
                }
                close(fd);
                continue;
            }
            // The lock is held during the callback, so another run scanning now leaves this record
            // alone. Unlinking comes last: if this process is killed midway, the record remains
            // for a later Open.
            if (reclaim) {
                reclaim(RecordedLines(fd));
            }
            unlink(path.c_str());
            close(fd);
        }
    }
    m_path = folder + "/" + own;
    // The scan has to come before this: a dead run may have had the same process id, and O_TRUNC
    // would empty its record before its lines were reclaimed.
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, std::to_string(getpid()) + "\n")) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool LRunRecord::OldestOtherStart(int64_t& nanoseconds) const {
    // On false, either no other run was alive at the scan or a start time was missing; nanoseconds
    // is then left untouched.
    if (!m_othersAlive || !m_otherStartsKnown) {
        return false;
    }
    nanoseconds = m_oldestOtherStart;
    return true;
}

void LRunRecord::Append(const std::string& line) {
    // RecordedLines would read a line with a newline inside as two entries, so it is dropped
    // without notice, as is every line while no record is open.
    if (m_fd >= 0 && line.find('\n') == std::string::npos) {
        WriteAll(m_fd, line + "\n");
    }
}

void LRunRecord::Close() {
    if (m_fd < 0) {
        return;
    }
    // Unlinked while the lock is still held, so no other run can lock this record and reclaim its
    // folders in between.
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}

// Tests the part before the first dot: it needs eight characters or more, the last six being
// digits or lowercase a to f. "clip3fa09c.tmp" passes with "3fa09c", "clip3FA09C.tmp" fails on its
// capitals, and a name that begins with a dot has an empty stem and fails.
bool IsTemporaryName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (stem.size() < 8) {
        return false;
    }
    for (size_t i = stem.size() - 6; i < stem.size(); ++i) {
        const char c = stem[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace Velmora
