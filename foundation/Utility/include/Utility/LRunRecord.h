// LRunRecord: a run of the suite recorded in a folder it works in, so that the next run can take away
// what a run that was killed left there.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora {

// A record is the file "<prefix><process id>.lock" in the folder: its first line is the process id,
// the lines after it what the run asked to have reclaimed should it die (folders or files it made).
// The run holds an exclusive flock on the file for as long as the object lives, and the kernel lets it
// go when the process dies however it ends, so a record whose lock can be taken belongs to a dead run.
// Paths are native (UTF-8). One thread at a time.
class UTILITY_API LRunRecord {
public:
    // Gets the lines a dead run recorded (after the process id); the record is removed after it.
    using Reclaim = std::function<void(const std::vector<std::string>& lines)>;

    LRunRecord() = default;
    ~LRunRecord();
    LRunRecord(const LRunRecord&) = delete;
    LRunRecord& operator=(const LRunRecord&) = delete;

    // First hands every record of `prefix` in `folder` whose run is gone to `reclaim` and removes
    // it, then records this process there. False (nothing recorded) when the folder or the record
    // cannot be made; the dead runs are reclaimed all the same.
    bool Open(const std::string& folder, const std::string& prefix, const Reclaim& reclaim);
    // Whether a record of another live process was found by Open.
    bool OthersAlive() const { return m_othersAlive; }
    // When others are alive: the time their oldest record was made (nanoseconds since 1970, the
    // record file's birth time), which no file one of them made can be older than. False when none
    // is alive or a birth time cannot be read.
    bool OldestOtherStart(int64_t& nanoseconds) const;
    // Adds a line for the reclaim of this run, written through at once. Ignored when not open.
    void Append(const std::string& line);
    // Removes the record (a run that ends normally leaves nothing to reclaim).
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
    bool m_othersAlive = false;
    bool m_otherStartsKnown = true;
    int64_t m_oldestOtherStart = INT64_MAX;
};

// Whether a file name has the form of the suite's temporary names (LTemporaryNameCreator): a prefix
// of at least two characters, six lower-case hexadecimal digits and an optional extension.
UTILITY_API bool IsTemporaryName(const std::string& name);

} // namespace Velmora
