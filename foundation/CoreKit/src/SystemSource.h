// SystemSource: where the system-information classes read the machine, so that tests can put a
// double of /proc, /sys, CPUID and the block devices in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// The machine as the system-information classes see it. Paths are absolute Linux paths
// ("/proc/meminfo") read below `root` (empty: the real root). Const operations may be called from any
// thread.
class SystemSource {
public:
    explicit SystemSource(std::string root = std::string());
    virtual ~SystemSource();

    // The whole file; false when it cannot be read.
    bool ReadFile(const std::string& path, std::string& bytes) const;
    // The names in a folder, sorted; false when it cannot be listed.
    bool ListFolder(const std::string& path, std::vector<std::string>& names) const;

    // The four registers (EAX, EBX, ECX, EDX) of CPUID `leaf`; false where there is no CPUID.
    virtual bool Cpuid(uint32_t leaf, uint32_t registers[4]) const;
    // The number of processors on line.
    virtual unsigned long ProcessorCount() const;
    // The size of the user-mode address space the process may use.
    virtual uint64_t AddressSpaceBytes() const;
    // The sysfs folder of the block device that holds `folder` (UTF-8), as
    // "/sys/devices/pci0000:00/.../block/sda/sda1"; empty when the folder is on no block device.
    virtual std::string BlockDevicePath(const std::string& folder) const;

protected:
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

// The source in use: the real machine unless a test installed another.
const SystemSource& GetSystemSource();
// Installs `source` (not owned; nullptr: the real machine again) for the whole process. Tests only.
void SetSystemSourceForTesting(const SystemSource* source);

// The value of the first line "key<sep>value" of `text` whose key (trimmed) equals `key`, trimmed;
// false when there is none. For the "name : value" files of /proc.
bool FindKeyedValue(const std::string& text, const std::string& key, char separator, std::string& value);

} // namespace Velmora
