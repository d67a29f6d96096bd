// DvdDrive and DvdDriveList: the writer drives the authoring engine sees, their media and the checks
// every writer job relies on.
#pragma once

#include "AsBridge/LAsDevice.h"
#include "CoreKit/LString.h"
#include "QelThread/QelSyncObject.h"
#include "Utility/LDiscVolumeId.h"
#include "Utility/LDriveInformation.h"
#include "Utility/LDriveInformationList.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Velmora::DiscScribe {

// The writer's error codes.
enum : int32_t {
    kErrorGeneral = 330000,
    kErrorNoEngine = 330001,
    kErrorNoDevices = 330002,
    kErrorNoMedium = 330003,
    kErrorMediumFull = 330008,
    kErrorNotErasable = 330009,
    kErrorNotFormattable = 330010,
    kErrorMediaStateUnreadable = 330011,
    kErrorAttributesUnreadable = 330012,
    kErrorMediaStateNotReady = 330014,
    kErrorNotRecordableDvd = 330015,
    kErrorDeviceState = 330016,
    kErrorDeviceNotReady = 330017,
    kErrorEjectFailed = 330018,
    kErrorEraseFailed = 330019,
    kErrorBuildOntoDisc = 330020,
    kErrorDeviceCount = 330021,
    kErrorImageFolder = 330023,
};

// 1385 kilobytes per second: speed factor 1 of DVD writing.
constexpr uint32_t kDvdSpeedFactor1 = 1385;

// A medium's capacity as the writer takes it: above 4700000000 and below 5000000000 bytes it is
// 4700000000, above 8500000000 it is 8500000000; anything else stays.
uint64_t AdjustedCapacity(uint64_t bytes);

// The medium's answers the check reads, in the order it reads them; the engine device gives them.
class IMediumProbe {
public:
    virtual ~IMediumProbe() = default;
    virtual LAsError State(LAsDevice::State& state) = 0;
    virtual LAsError MediaState(LAsDevice::MediaState& state) = 0;
    virtual LAsError MediaType(LAsDevice::MediaType& type) = 0;
    virtual LAsError Attributes(LAsDevice::MediaAttrs& attrs) = 0;
};

using Velmora::DiscVolumeId;

// The debug switch "BuildToFolder" (General, a number): 1 builds disc projects into the work folder.
bool BuildToFolderSwitchOn();

// 0 when the disc can be written, else the first error code of the checks in order (device state,
// media state, media type, attributes).
int32_t CheckMedium(IMediumProbe& probe);

// One engine device opened for a job or a query; closing deselects it.
class DvdDrive : private IMediumProbe {
public:
    // Throws IllegalStateException "DvdDrive::DvdDrive" when the device cannot be selected.
    explicit DvdDrive(unsigned long deviceNumber);
    ~DvdDrive() override;
    DvdDrive(const DvdDrive&) = delete;
    DvdDrive& operator=(const DvdDrive&) = delete;

    const LDriveInformation& Information() const { return information_; }
    LAsDevice& Device() { return *device_; }
    // Type 2 with the second capability flag: a writer the list keeps.
    bool IsWriter() const { return writer_; }

    int32_t CheckMedium() { return DiscScribe::CheckMedium(*this); }
    // False when the attributes say blank; true when they say not blank or cannot be read.
    bool NeedsErasing();
    // 0, or kErrorEraseFailed.
    int32_t Erase();
    // The highest write speed in kilobytes per second, at least 1385.
    uint32_t HighestWriteSpeed();
    // The adjusted capacity; false on an engine error (logged by the bridge).
    bool Capacity(uint64_t& bytes);
    // Builds `project` onto the disc with automatic erase and eject off: 0; 330000 when the project's
    // size or the disc's capacity cannot be read; 330008 when the project is larger than the disc;
    // 330020 when the build fails. With the "BuildToFolder" switch set the project goes into the
    // work-and-capture folder instead and `builtToFolder` (when given) is set: no disc is written.
    int32_t Burn(LAsProject& project, const LString& volumeName, bool* builtToFolder = nullptr);

private:
    LAsError State(LAsDevice::State& state) override;
    LAsError MediaState(LAsDevice::MediaState& state) override;
    LAsError MediaType(LAsDevice::MediaType& type) override;
    LAsError Attributes(LAsDevice::MediaAttrs& attrs) override;
    void ReadMedium(LMediaInfo& medium);

    std::unique_ptr<LAsDevice> device_;
    LDriveInformation information_;
    bool writer_ = false;
};

// The writer drives by drive-letter index (0 for A: to 25 for Z:) and the selected one (-1: none).
// Every operation holds the list's monitor.
class DvdDriveList : public virtual QelSyncObject {
public:
    // A drive without a letter is not added; a second drive with the same letter replaces the first.
    void Add(const LDriveInformation& drive);
    void Clear();
    size_t Count() const;
    void CopyAll(LDriveInformationList& list) const;
    // Throws NoSuchElementException "DvdDriveList::GetDriveInfo" when the list is empty and
    // "DvdDriveList::getDriveInfoNoLock" when the letter is not in it.
    void Select(uint32_t letterIndex);
    // The selected drive (the first one when the selected letter is not listed). Throws
    // NoSuchElementException "DvdDriveList::GetDriveInfo" when the list is empty.
    LDriveInformation Selected();

private:
    std::map<uint32_t, LDriveInformation> drives_;
    uint32_t selected_ = UINT32_MAX;
};

// Fills `list` with the engine's writer drives and selects `savedLetter` in it: 0, 330021 when the
// device count cannot be read, 330002 when there are no devices. The selection throws
// NoSuchElementException when the saved letter is not a writer found.
int32_t UpdateDriveList(DvdDriveList& list, uint32_t savedLetter);

// Ejects the drive's medium through its engine device (which opens an optical drive's tray): 0,
// 330018 when the drive has no letter below 26 or the eject fails.
int32_t EjectDrive(const LDriveInformation& drive);

} // namespace Velmora::DiscScribe
