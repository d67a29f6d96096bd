// The mount table of the process (/proc/self/mountinfo), shared by the volume and drive services.
// Exported for the layer's own tests only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::Os::Detail {

struct MountEntry {
    std::string mountPoint; // unescaped
    std::string fileSystemType;
    std::string source; // "/dev/sda1", "tmpfs", ...
    uint64_t device = 0;
};

// The text of /proc/self/mountinfo; every mount there has an id of its own, so the text changes
// whenever anything is mounted again (another disc in a drive too). Kept between calls, read again
// once the kernel reports a mount or unmount on the open file.
std::string ReadMountTableText();

// The mounts in the order the kernel lists them; empty when the table cannot be read. `text`, when
// given, receives the text they were parsed from.
std::vector<MountEntry> ReadMountTable(std::string* text = nullptr);

// Parses the text of a mountinfo file (lines of unparseable shape are skipped).
std::vector<MountEntry> ParseMountTable(const std::string& text);

// The nearest existing folder at or above `path` (itself when it is a folder); "/" at worst, "." for
// a relative path none of whose parts exist.
std::string NearestExistingFolder(const std::string& path);

// The mount of `device` whose mount point is the longest prefix of `folder`; null when none.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, uint64_t device,
                            const std::string& folder);

} // namespace Velmora::Os::Detail
