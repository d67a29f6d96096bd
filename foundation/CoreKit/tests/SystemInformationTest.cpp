// Tests of the system-information classes against doubles of /proc, sysfs, CPUID and the drive map,
// and a look at the real machine's answers.
#include "CoreKit/LFileVersionInfo.h"
#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LStorageInformation.h"
#include "CoreKit/LSystemMemoryInfo.h"

#include "SystemSource.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Velmora {
namespace {

// A machine of the test's making: files below a scratch folder, CPUID leaves, block devices.
class FakeMachine : public SystemSource {
public:
    explicit FakeMachine(const std::string& root) : SystemSource(root) {}

    // Returns false and leaves registers alone when the machine has no CPUID; a leaf that was not
    // set reads as four zeros with a true result.
    bool Cpuid(uint32_t leaf, uint32_t registers[4]) const override {
        const auto found = leaves.find(leaf);
        if (!hasCpuid) {
            return false;
        }
        const std::array<uint32_t, 4> value =
            found == leaves.end() ? std::array<uint32_t, 4>{} : found->second;
        // The size is taken from value, because the array parameter is really a pointer and its
        // sizeof would not be 16.
        std::memcpy(registers, value.data(), sizeof value);
        return true;
    }
    unsigned long ProcessorCount() const override { return 6; }
    uint64_t AddressSpaceBytes() const override { return uint64_t{1} << 40; }
    // An empty string stands for a folder with no block device behind it.
    std::string BlockDevicePath(const std::string& folder) const override {
        const auto found = devices.find(folder);
        return found == devices.end() ? std::string() : found->second;
    }

    // The brand string in leaves 0x80000002..4 (at most 47 characters).
    void SetBrand(const std::string& brand) {
        // Leaf 0x80000000 reports the highest extended leaf. It must be at least 0x80000004 for
        // the brand string to count as present.
        leaves[0x80000000u] = {0x80000008u, 0, 0, 0};
        // The buffer starts as zeros and at most 47 bytes are copied, so a null always ends the
        // string.
        char bytes[48] = {};
        std::memcpy(bytes, brand.data(), std::min<size_t>(brand.size(), 47));
        for (uint32_t i = 0; i < 3; ++i) {
            // Each leaf carries 16 bytes in its four registers: "Mobile" fills the first six bytes
            // of leaf 0x80000002 and leaves the rest zero.
            std::array<uint32_t, 4> value{};
            std::memcpy(value.data(), bytes + i * 16, 16);
            leaves[0x80000002u + i] = value;
        }
    }

    bool hasCpuid = true;
    std::map<uint32_t, std::array<uint32_t, 4>> leaves;
    std::map<std::string, std::string> devices;
};

class SystemInformationTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = TestSupport::MakeScratchFolder("machine"); }
    // Tests install pointers to their own local objects. Resetting them here also covers a test
    // that ended early, so the next one does not use a destroyed object.
    void TearDown() override {
        SetSystemSourceForTesting(nullptr);
        Os::SetTestDriveTable(nullptr);
    }

    // Path must begin with a slash. The search starts at 1 to pass over it, then makes one folder
    // for each later slash: "/proc/self/status" makes /proc and /proc/self. Folders that exist
    // already make mkdir fail, which is ignored so that a path can be written again.
    void Put(const std::string& path, const std::string& bytes) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            mkdir((root_ + path.substr(0, slash)).c_str(), 0700);
        }
        TestSupport::WriteFileBytes(root_ + path, bytes);
    }

    // An SMBIOS processor structure: type 4, the formatted length, the family at byte 6, the
    // current speed at byte 22.
    static std::string ProcessorStructure(unsigned char family, uint16_t speed, unsigned char length = 0x2A) {
        std::string bytes(length, '\0');
        bytes[0] = 4;
        bytes[1] = static_cast<char>(length);
        // Fields are written only if they lie within the formatted length. A length of 20
        // therefore has the family at byte 6 but no speed at byte 22.
        if (length > 6) {
            bytes[6] = static_cast<char>(family);
        }
        if (length > 23) {
            // The speed is stored low byte first: 2800 is 0x0AF0, so byte 22 is F0 and byte 23 is
            // 0A.
            bytes[22] = static_cast<char>(speed & 0xFF);
            bytes[23] = static_cast<char>(speed >> 8);
        }
        return bytes + "Socket 0\0\0";
    }

    std::string root_;
};

TEST_F(SystemInformationTest, TakesSpeedAndFamilyFromTheProcessorRecordElseFromTheKernel) {
    // A usable processor record wins over the kernel's figure: 2800, not 1000. A record too short
    // for the speed is dropped whole, so its family is unknown as well. From /proc/cpuinfo the
    // first "cpu MHz" line counts and the fraction is cut, 2893.202 giving 2893; text that is not
    // a number gives 0.
    const struct {
        const char* why;
        std::string structure; // empty: none
        const char* cpuinfo;   // nullptr: none
        unsigned long speed;
        LPROCESSOR_FAMILY family;
    } cases[] = {
        {"Pentium 4 record", ProcessorStructure(0xB2, 2800), "cpu MHz\t\t: 1000.5\n", 2800,
         LPROCESSOR_FAMILY_PENTIUM_4},
        {"Crusoe TM3000", ProcessorStructure(0x79, 600), nullptr, 600, LPROCESSOR_FAMILY_CRUSOE},
        {"Pentium M", ProcessorStructure(0xB9, 1600), nullptr, 1600, LPROCESSOR_FAMILY_PENTIUM_M},
        {"Other", ProcessorStructure(0x01, 3400), nullptr, 3400, LPROCESSOR_FAMILY_OTHER},
        {"unlisted family", ProcessorStructure(0xC6, 4200), nullptr, 4200, LPROCESSOR_FAMILY_UNKNOWN},
        {"record too short", ProcessorStructure(0xB2, 2800, 20), "cpu MHz : 2893.202\n", 2893,
         LPROCESSOR_FAMILY_UNKNOWN},
        {"no record", "",
         "processor\t: 0\nmodel name\t: X\ncpu MHz\t\t: 2893.202\n\nprocessor\t: 1\ncpu MHz : 1.0\n", 2893,
         LPROCESSOR_FAMILY_UNKNOWN},
        {"nothing readable", "", nullptr, 0, LPROCESSOR_FAMILY_UNKNOWN},
        {"speed not a number", "", "cpu MHz : unknown\n", 0, LPROCESSOR_FAMILY_UNKNOWN},
    };
    for (const auto& c : cases) {
        // A new root for each case keeps files of the previous one from being read where a case
        // has none.
        root_ = TestSupport::MakeScratchFolder("processor");
        if (!c.structure.empty()) {
            Put("/sys/firmware/dmi/entries/4-0/raw", c.structure);
        }
        if (c.cpuinfo) {
            Put("/proc/cpuinfo", c.cpuinfo);
        }
        FakeMachine machine(root_);
        // The source must be in place before the object is constructed, and is taken out again
        // before machine goes out of scope at the end of the round.
        SetSystemSourceForTesting(&machine);
        const LProcessorInformation information;
        EXPECT_EQ(information.GetProcessorSpeed(), c.speed) << c.why;
        EXPECT_EQ(information.GetProcessorFamily(), c.family) << c.why;
        const LProcessorInformation copy = information;
        EXPECT_EQ(copy.GetProcessorSpeed(), c.speed) << c.why;
        SetSystemSourceForTesting(nullptr);
    }
    // GetCpuCount is static and asks the source directly, with no object constructed first.
    const FakeMachine machine(root_);
    SetSystemSourceForTesting(&machine);
    EXPECT_EQ(LProcessorInformation::GetCpuCount(), 6u);
}

TEST_F(SystemInformationTest, CallsAProcessorMobileByItsBrandStringOrItsBrandIndex) {
    // A brand string containing "Mobile" is enough: with index 8 it gives true, while index 8
    // without a brand gives false. Index 14 depends on the signature as well, where 0xF12 is
    // mobile and 0xF13 is not.
    const struct {
        const char* brand; // nullptr: no brand string
        uint32_t brandIndex;
        uint32_t signature;
        bool mobile;
    } cases[] = {
        {"Intel(R) Mobile Pentium(R) 4", 0, 0, true},
        {"Mobile", 8, 0, true},
        {"Intel(R) Core(TM)", 0, 0, false},
        {nullptr, 5, 0, false},
        {nullptr, 6, 0, true},
        {nullptr, 7, 0, true},
        {nullptr, 8, 0, false},
        {nullptr, 13, 0, false},
        {nullptr, 14, 0xF13, false},
        {nullptr, 14, 0xF12, true},
        {nullptr, 15, 0, true},
        {nullptr, 16, 0, false},
        {nullptr, 19, 0, true},
        {nullptr, 20, 0, false},
        {nullptr, 23, 0, true},
        {nullptr, 24, 0, false},
        {"mobile", 0, 0, false}, // the brand test is case-sensitive
    };
    for (const auto& c : cases) {
        FakeMachine machine(root_);
        // Without a brand, leaf 0x80000000 reads as zeros and so announces no extended leaves,
        // which leaves the decision to the index.
        if (c.brand) {
            machine.SetBrand(c.brand);
        }
        // Leaf 1 returns the signature in the first register and the brand index in the low byte
        // of the second. The other bits are set too, so code that did not mask the low byte would
        // see 0x0001080E instead of 14.
        machine.leaves[1] = {c.signature, 0x00010800u | c.brandIndex, 0, 0};
        SetSystemSourceForTesting(&machine);
        EXPECT_EQ(LProcessorInformation().IsMobileProcessor(), c.mobile)
            << (c.brand ? c.brand : "no brand") << " index " << c.brandIndex;
        SetSystemSourceForTesting(nullptr);
    }
    // With no CPUID there is neither a brand nor an index, and the answer must be false.
    FakeMachine noCpuid(root_);
    noCpuid.hasCpuid = false;
    SetSystemSourceForTesting(&noCpuid);
    EXPECT_FALSE(LProcessorInformation().IsMobileProcessor());
}

TEST_F(SystemInformationTest, TakesTheMemoryFiguresOnceFromTheKernel) {
    Put("/proc/meminfo", "MemTotal:        8000000 kB\nMemFree:          500000 kB\n"
                         "MemAvailable:    2000000 kB\nBuffers:  1 kB\nSwapTotal:       1000000 kB\n"
                         "SwapFree:         250000 kB\n");
    Put("/proc/self/status", "Name:\tx\nVmPeak:\t  999 kB\nVmSize:\t  4096 kB\n");
    FakeMachine machine(root_);
    SetSystemSourceForTesting(&machine);
    // Constructed before the file is replaced: the getters must return what was read here.
    const LSystemMemoryInfo memory;
    Put("/proc/meminfo", "MemTotal: 1 kB\n"); // no refresh after construction
    // Load is the part of the total that is not available: 8000000 less 2000000 is 75 percent.
    // Using MemFree instead would give 93.
    EXPECT_EQ(memory.GetMemoryLoadPercent(), 75u);
    EXPECT_EQ(memory.GetTotalPhysicalBytes(), 8000000ull * 1024);
    EXPECT_EQ(memory.GetAvailPhysicalBytes(), 2000000ull * 1024);
    // The page figures are memory plus swap: 8000000 + 1000000 in total, 2000000 + 250000
    // available.
    EXPECT_EQ(memory.GetTotalPageBytes(), 9000000ull * 1024);
    EXPECT_EQ(memory.GetAvailPageBytes(), 2250000ull * 1024);
    EXPECT_EQ(memory.GetTotalVirtualMemoryBytes(), uint64_t{1} << 40);
    // What is left of the address space after VmSize, 4096 kB; VmPeak must not be taken for it.
    EXPECT_EQ(memory.GetAvailVirtualMemoryBytes(), (uint64_t{1} << 40) - 4096 * 1024);
    const LSystemMemoryInfo copy = memory;
    EXPECT_EQ(copy.GetTotalPhysicalBytes(), memory.GetTotalPhysicalBytes());

    // A kernel without MemAvailable: free memory and the caches count as available.
    Put("/proc/meminfo", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
    // 100 + 50 + 250 kB make 400 available out of 1000, hence the load of 60 percent below.
    EXPECT_EQ(LSystemMemoryInfo().GetAvailPhysicalBytes(), 400u * 1024);
    EXPECT_EQ(LSystemMemoryInfo().GetMemoryLoadPercent(), 60u);

    // Without a positive total there is nothing to divide by, so all figures become zero, even the
    // virtual ones, although the source still reports an address space.
    for (const char* meminfo : {"", "MemFree: 100 kB\n", "MemTotal: 0 kB\n"}) {
        Put("/proc/meminfo", meminfo);
        const LSystemMemoryInfo empty;
        // One sum covers all seven figures.
        EXPECT_EQ(empty.GetTotalPhysicalBytes() + empty.GetAvailPhysicalBytes() + empty.GetTotalPageBytes() +
                      empty.GetAvailPageBytes() + empty.GetTotalVirtualMemoryBytes() +
                      empty.GetAvailVirtualMemoryBytes() + empty.GetMemoryLoadPercent(),
                  0u)
            << meminfo;
    }
}

TEST_F(SystemInformationTest, NamesTheBusAndKindOfEachDrive) {
    using Kind = Os::DriveEntry::Kind;
    // F is a USB disk but listed as Fixed, so its bus has to come from the device path and not
    // from the kind in this table.
    const std::vector<Os::DriveEntry> drives = {
        {u'C', u"/", Kind::Fixed},
        {u'D', u"/mnt/sata", Kind::Fixed},
        {u'E', u"/mnt/nvme", Kind::Fixed},
        {u'F', u"/media/usb", Kind::Fixed},
        {u'G', u"/media/card", Kind::Removable},
        {u'H', u"/media/dvd", Kind::Optical},
        {u'I', u"/mnt/sas", Kind::Fixed},
        {u'J', u"/mnt/raid", Kind::Fixed},
        {u'K', u"/mnt/lvm", Kind::Fixed},
        {u'L', u"/mnt/fw", Kind::Fixed},
        {u'M', u"/mnt/none", Kind::Fixed},
        {u'N', u"/mnt/vm", Kind::Fixed},
    };
    Os::SetTestDriveTable(&drives);
    FakeMachine machine(root_);
    const std::string pci = "/sys/devices/pci0000:00/0000:00:17.0";
    // Maps each mount folder to the sysfs path of its device, whose parts reveal the bus: usb2,
    // fw1, virtio1 or md0, for example. The USB, SATA and SAS paths all contain host and target
    // parts, so those cannot decide it. "/mnt/none" is left out, which makes BlockDevicePath
    // return an empty string.
    machine.devices = {
        {"/", pci + "/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2"},
        {"/mnt/sata", pci + "/ata2/host1/target1:0:0/1:0:0:0/block/sdb/sdb1"},
        {"/mnt/nvme", "/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p1"},
        {"/media/usb", pci + "/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdc/sdc1"},
        {"/media/card",
         "/sys/devices/pci0000:00/0000:00:14.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1"},
        {"/media/dvd", pci + "/ata3/host2/target2:0:0/2:0:0:0/block/sr0"},
        {"/mnt/sas", pci + "/host3/port-3:0/end_device-3:0/target3:0:0/3:0:0:0/block/sdd/sdd1"},
        {"/mnt/raid", "/sys/devices/virtual/block/md0"},
        {"/mnt/lvm", "/sys/devices/virtual/block/dm-0"},
        {"/mnt/fw", pci + "/fw1/fw1.0/host7/target7:0:0/7:0:0:0/block/sde/sde1"},
        {"/mnt/vm", "/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda/vda1"},
    };
    SetSystemSourceForTesting(&machine);
    // The type follows the table's kind: 3 for fixed, 2 for removable, 5 for optical, 0 for no
    // such drive. The fixed column is narrower: USB and IEEE 1394 disks have type 3 but are not
    // fixed, nor is a drive whose device could not be read. Only the letter matters in the
    // argument, in either case and with or without colon and backslash.
    const struct {
        const char16_t* drive;
        unsigned long type;
        bool usb, ieee1394, scsi, raid, unknown, fixed;
    } cases[] = {
        {u"C:\\", 3, false, false, false, false, false, true},  // SATA
        {u"d", 3, false, false, false, false, false, true},     // SATA, lower-case letter
        {u"E:", 3, false, false, false, false, false, true},    // NVMe
        {u"F:\\", 3, true, false, false, false, false, false},  // a USB hard disk
        {u"G:\\", 2, false, false, false, false, false, false}, // an SD card
        {u"H:\\", 5, false, false, false, false, false, false}, // an optical drive
        {u"I:\\", 3, false, false, false, false, false, true},  // SAS
        {u"J:\\", 3, false, false, false, true, false, true},   // software RAID
        {u"K:\\", 3, false, false, false, false, true, true},   // device mapper: no bus of its own
        {u"L:\\", 3, false, true, false, false, false, false},  // IEEE 1394
        {u"M:\\", 3, false, false, false, false, false, false}, // no block device was read
        {u"N:\\", 3, false, false, true, false, false, true},   // a virtual machine's disk
        {u"Z:\\", 0, false, false, false, false, false, false}, // no such drive
        {u"1:\\", 0, false, false, false, false, false, false},
        {u"", 0, false, false, false, false, false, false},
        {nullptr, 0, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const LStorageInformation information(c.drive);
        const LStorageInformation storage = information; // copies stand alone
        // The null case must be caught before the conversion; the name only labels failures.
        const std::string name = c.drive ? Os::Utf16ToUtf8(c.drive) : "null";
        EXPECT_EQ(storage.GetDriveTypeW(), c.type) << name;
        EXPECT_EQ(storage.IsUSBBus(), c.usb) << name;
        EXPECT_EQ(storage.IsqWIREBus(), c.ieee1394) << name;
        EXPECT_EQ(storage.IsScsiBus(), c.scsi) << name;
        EXPECT_EQ(storage.IsRAIDBus(), c.raid) << name;
        EXPECT_EQ(storage.IsUnknownBus(), c.unknown) << name;
        EXPECT_EQ(storage.IsFixedDrive(), c.fixed) << name;
        // Holds for the SATA disks too: they are reported as fixed drives, but not as ATA.
        EXPECT_FALSE(storage.IsATABus() || storage.IsATAPIBus()) << name;
    }
}

// Nothing is installed here, so the answers come from the machine running the test. They can only
// be held to wide bounds and to relations between the figures, such as available never above
// total.
TEST_F(SystemInformationTest, AnswersSaneValuesOnTheRealMachine) {
    const LProcessorInformation processor;
    EXPECT_GE(LProcessorInformation::GetCpuCount(), 1u);
    // There is no lower bound, because a speed that cannot be read is reported as 0.
    EXPECT_LT(processor.GetProcessorSpeed(), 100000u);
    const LSystemMemoryInfo memory;
    EXPECT_GT(memory.GetTotalPhysicalBytes(), 16ull << 20);
    EXPECT_LE(memory.GetAvailPhysicalBytes(), memory.GetTotalPhysicalBytes());
    EXPECT_LE(memory.GetMemoryLoadPercent(), 100u);
    EXPECT_GE(memory.GetTotalPageBytes(), memory.GetTotalPhysicalBytes());
    EXPECT_LE(memory.GetAvailVirtualMemoryBytes(), memory.GetTotalVirtualMemoryBytes());
    // An empty file name must give empty texts and not an exception.
    EXPECT_EQ(LFileVersionInfo::GetFileVersion(LString()), u"");
    EXPECT_EQ(LFileVersionInfo::GetLegalCopyright(LString()), u"");
}

} // namespace
} // namespace Velmora
