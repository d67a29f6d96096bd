// LStorageInformation on Linux: the drive map names the folder, sysfs names the bus of its device.
#include "CoreKit/LStorageInformation.h"

#include "SystemSource.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <cwctype>
#include <string>

namespace Velmora {

namespace {

constexpr uint32_t kDriveRemovable = 2;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kDriveOptical = 5;

// The bus of a block device from its sysfs folder, which names every bridge on the way to it. The
// first part found decides, so the outer buses (USB, IEEE 1394) win over the disk protocol below them.
uint32_t BusOfDevicePath(const std::string& path) {
    static const struct {
        const char* part;
        uint32_t bus;
    } buses[] = {
        {"/usb", LStorageInformation::kBusUsb},
        {"/firewire", LStorageInformation::kBus1394},
        {"/fw", LStorageInformation::kBus1394},
        {"/nvme", LStorageInformation::kBusNvme},
        {"/mmc", LStorageInformation::kBusSd},
        {"/virtual/block/md", LStorageInformation::kBusRaid},
        {"/virtual/block/loop", LStorageInformation::kBusFileBackedVirtual},
        {"/virtual/block/zram", LStorageInformation::kBusVirtual},
        {"/virtual/block/ram", LStorageInformation::kBusVirtual},
        {"/end_device-", LStorageInformation::kBusSas},
        {"/sas_", LStorageInformation::kBusSas},
        {"/session", LStorageInformation::kBusIscsi},
        {"/ata", LStorageInformation::kBusSata}, // libata: serial ATA, or parallel ATA behind the same layer
        {"/virtio", LStorageInformation::kBusScsi},
        {"/target", LStorageInformation::kBusScsi},
    };
    for (const auto& entry : buses) {
        if (path.find(entry.part) != std::string::npos) {
            return entry.bus;
        }
    }
    return LStorageInformation::kBusUnknown; // device mapper and whatever else has no bus of its own
}

uint32_t DriveTypeOf(Os::DriveEntry::Kind kind) {
    switch (kind) {
    case Os::DriveEntry::Kind::Removable:
        return kDriveRemovable;
    case Os::DriveEntry::Kind::Optical:
        return kDriveOptical;
    case Os::DriveEntry::Kind::Fixed:
        break;
    }
    return kDriveFixed;
}

} // namespace

LStorageInformation::LStorageInformation(const char16_t* drive) {
    getInformation(drive);
}

LStorageInformation::~LStorageInformation() {
    freeData();
}

bool LStorageInformation::IsFixedDrive() const {
    if (driveType_ != kDriveFixed || !hasDescriptor_) {
        return false;
    }
    switch (busType_) {
    case kBusAta:
    case kBusAtapi:
    case kBusRaid:
    case kBusScsi:
    case kBusSata:
    case kBusSas:
    case kBusNvme:
    case kBusUnknown:
        return true;
    default:
        return false;
    }
}

void LStorageInformation::getInformation(const char16_t* drive) {
    freeData();
    driveType_ = 0;
    if (!drive || !std::iswalpha(static_cast<wint_t>(drive[0]))) {
        return;
    }
    const char16_t letter = drive[0];
    for (const Os::DriveEntry& entry : Os::GetDrives()) {
        if (entry.letter != letter && entry.letter != (letter & ~char16_t{0x20})) {
            continue;
        }
        driveType_ = DriveTypeOf(entry.kind);
        const std::string device = GetSystemSource().BlockDevicePath(Os::ToNativePath(entry.mountPoint));
        if (!device.empty()) {
            hasDescriptor_ = true;
            busType_ = BusOfDevicePath(device);
        }
        return;
    }
}

void LStorageInformation::freeData() {
    hasDescriptor_ = false;
    busType_ = kBusUnknown;
}

} // namespace Velmora
