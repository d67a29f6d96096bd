// Looks at the drive letters once a second and tells a source when a drive arrives or goes, when a
// marker path on a drive is found or missed, and when a drive's display name changes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {

class PKRContentsSource;

// The name the file view shows for a drive root ("C:\"): the medium's label and the letter,
// "SYSTEM (C:)", or the kind of the drive when the medium has no label; empty for a letter no drive
// has.
std::u16string PKRGetDriveDisplayName(const std::u16string& root);

class PKRDrivePoller {
public:
    // `markerPath` is relative to a drive root ("DCIM\") or a pattern holding '*' ("*": the drive has
    // content). Drives A: and B: are never looked at.
    PKRDrivePoller(PKRContentsSource* owner, std::u16string baseUrl, std::u16string markerPath);
    PKRDrivePoller(const PKRDrivePoller&) = delete;
    PKRDrivePoller& operator=(const PKRDrivePoller&) = delete;
    virtual ~PKRDrivePoller();

    static constexpr int PollIntervalMs = 1000;

private:
    struct DriveRecord {
        std::u16string root; // "C:\"
        std::u16string displayName;
        bool marker = false;
        bool present = false;
    };

    void PollThread();
    bool IsPresent(const std::u16string& root) const;
    bool HasMarker(const std::u16string& root) const;

    PKRContentsSource* owner_;
    std::u16string baseUrl_;
    std::u16string markerPath_;
    std::atomic<uint32_t> stop_{0};
    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::mutex tableLock_;
    std::vector<DriveRecord> table_;
    std::thread pollThread_;
};

} // namespace Velmora
