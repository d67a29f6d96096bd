// LStorageInformation: the bus and the kind of the disk behind a drive letter.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <cstdint>

namespace Velmora {

// Reads, at construction, the drive named by the first character of a text ("E:\", "e"): its drive
// type (0 when no drive has the letter; 2 removable, 3 fixed, 5 optical) and, when the drive's file
// system lives on a block device, the bus of that device. Never throws. Copies freely; one thread at
// a time.
class COREKIT_API LStorageInformation {
public:
    explicit LStorageInformation(const char16_t* drive);
    virtual ~LStorageInformation();
    LStorageInformation(const LStorageInformation&) = default;
    LStorageInformation& operator=(const LStorageInformation&) = default;

    unsigned long GetDriveTypeW() const { return driveType_; }

    // The device's bus; all false when the device was not read.
    bool IsScsiBus() const { return hasBus(kBusScsi); }
    bool IsATAPIBus() const { return hasBus(kBusAtapi); }
    bool IsATABus() const { return hasBus(kBusAta); }
    bool IsqWIREBus() const { return hasBus(kBus1394); }
    bool IsUSBBus() const { return hasBus(kBusUsb); }
    bool IsRAIDBus() const { return hasBus(kBusRaid); }
    bool IsUnknownBus() const { return hasBus(kBusUnknown); }

    // A fixed drive on an internal bus (ATA, ATAPI, SATA, SAS, NVMe, SCSI, RAID, or a bus that could
    // not be named); false for USB and IEEE 1394 disks and when the device was not read.
    bool IsFixedDrive() const;

    // The bus numbers, as the suite's storage records number them.
    static constexpr uint32_t kBusUnknown = 0x00;
    static constexpr uint32_t kBusScsi = 0x01;
    static constexpr uint32_t kBusAtapi = 0x02;
    static constexpr uint32_t kBusAta = 0x03;
    static constexpr uint32_t kBus1394 = 0x04;
    static constexpr uint32_t kBusUsb = 0x07;
    static constexpr uint32_t kBusRaid = 0x08;
    static constexpr uint32_t kBusIscsi = 0x09;
    static constexpr uint32_t kBusSas = 0x0A;
    static constexpr uint32_t kBusSata = 0x0B;
    static constexpr uint32_t kBusSd = 0x0C;
    static constexpr uint32_t kBusVirtual = 0x0E;
    static constexpr uint32_t kBusFileBackedVirtual = 0x0F;
    static constexpr uint32_t kBusNvme = 0x11;

private:
    void getInformation(const char16_t* drive);
    void freeData();
    bool hasBus(uint32_t bus) const { return hasDescriptor_ && busType_ == bus; }

    bool hasDescriptor_ = false;
    uint32_t busType_ = kBusUnknown;
    uint32_t driveType_ = 0;
};

} // namespace Velmora
