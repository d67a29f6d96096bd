// The writer drives through the engine bridge: drive information, the medium checks, the list.
#include "DvdDrive.h"

#include "AsBridge/LAsBasicFunction.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "Utility/LUnique.h"
#include "QelThread/QelMonitor.h"

#include <algorithm>

namespace Velmora::DiscScribe {
namespace {

// Wraps an engine device for the length of one job or query and keeps the list of writers found.
// Constructing a DvdDrive selects the device and takes a snapshot of its strings and medium; the
// destructor deselects it. CheckMedium, NeedsErasing and Burn ask the device again instead of
// using that snapshot. UpdateDriveList opens each device in turn and stores only the snapshots of
// writers, so a later job or eject reopens its drive by the stored device number. Burn and the
// snapshot both size a disc with AdjustedCapacity.
constexpr unsigned long kStateQuery = 60;
const char16_t kUnknown[] = u"Unkown";

const char16_t* TrueFalse(bool value) { return value ? u"true" : u"false"; }

} // namespace

uint64_t AdjustedCapacity(uint64_t bytes) {
    // Both bounds are exclusive. A reported 4707319808 becomes 4700000000, so Burn refuses a
    // project of 4705000000 bytes although the raw figure would hold it.
    if (bytes > 4700000000ull && bytes < 5000000000ull) {
        return 4700000000ull;
    }
    // There is no upper bound: 8547991552 and 25000000000 both become 8500000000. Values from
    // 5000000000 to 8500000000 fall through unchanged.
    if (bytes > 8500000000ull) {
        return 8500000000ull;
    }
    return bytes;
}

bool BuildToFolderSwitchOn() {
    try {
        // The value is read afresh on each call, so a change takes effect at the next burn. A
        // value that cannot be loaded, or any number but 1, leaves the switch off.
        LRegistry registry(u"Kovo Corporation\\Reelcraft 2\\2.4\\General");
        unsigned long value = 0;
        return registry.Load(u"BuildToFolder", value) && value == 1;
    } catch (const std::exception&) {
        return false;
    }
}

int32_t CheckMedium(IMediumProbe& probe) {
    int32_t code = 0;
    LAsDevice::State state = LAsDevice::STATE_UNKNOWN;
    // The device state is settled first; the media state is asked for only when the device state
    // is none of those refused here. The first failure decides the code.
    if (probe.State(state).IsError() || state == LAsDevice::STATE_UNKNOWN) {
        code = kErrorDeviceState;
    } else if (state == LAsDevice::STATE_2) {
        code = kErrorNoMedium;
    } else if (state == LAsDevice::STATE_0 || state == LAsDevice::STATE_1) {
        code = kErrorDeviceNotReady;
    } else {
        LAsDevice::MediaState media = LAsDevice::MEDIA_UNKNOWN_STATE;
        if (probe.MediaState(media).IsError()) {
            code = kErrorMediaStateUnreadable;
        } else if (media == LAsDevice::MEDIA_BLANK) {
            code = kErrorNoMedium;
        } else if (media != LAsDevice::MEDIA_APPENDABLE) {
            code = kErrorMediaStateNotReady;
        }
    }
    if (code != 0) {
        LFILE_LOG(u"failed while CheckDeviceMediaState Velmora::Error = %d \n", code);
        return code;
    }
    LAsDevice::MediaType type = LAsDevice::MEDIA_TYPE_UNKNOWN;
    // The comparison with 5 and 9 is on the engine's numeric media types, so it depends on their
    // order: 5 and 9 pass, 4 and 10 are refused.
    if (probe.MediaType(type).IsError() || type < 5 || type > 9) {
        return kErrorNotRecordableDvd;
    }
    LAsDevice::MediaAttrs attrs;
    const LAsError read = probe.Attributes(attrs);
    if (read.IsError()) {
        LFILE_LOG(u"failed DvdDrive::CheckDeviceMedia DvdMedia::GetMediaAttrib AS_Error = %d \n", read.GetErrorNum());
        return kErrorAttributesUnreadable;
    }
    // A blank disc passes whatever its other flags say. One with content must be both erasable and
    // formattable; with neither flag set the answer is 330009, because erasable is tested first.
    if (!attrs.isBlank) {
        if (!attrs.isErasable) {
            return kErrorNotErasable;
        }
        if (!attrs.isFormattable) {
            return kErrorNotFormattable;
        }
    }
    return 0;
}

DvdDrive::DvdDrive(unsigned long deviceNumber) {
    LAsDevice* made = nullptr;
    if (LAsDevice::SelectDevice(deviceNumber, &made).IsError() || made == nullptr) {
        // device_ does not own the object yet, so it is freed by hand before the throw; deleting
        // null does nothing.
        delete made;
        throw IllegalStateException("DvdDrive::DvdDrive");
    }
    device_.reset(made);
    LString name(kUnknown), vendor(kUnknown), product(kUnknown), version(kUnknown);
    LMediaInfo medium;
    LAsDevice::Type type = LAsDevice::TYPE_UNKNOWN;
    LAsDevice::Caps caps;
    device_->GetType(type);
    device_->GetCaps(caps);
    // Both conditions are needed: a device with the capability but another type still gets its
    // strings and medium read below, yet UpdateDriveList leaves it out.
    writer_ = type == LAsDevice::TYPE_2 && caps.canWriteDvdMinus != 0;
    if (caps.canWriteDvdMinus != 0) {
        LAsDevice::State state = LAsDevice::STATE_UNKNOWN;
        // A device whose state cannot be read keeps the placeholder strings and the default medium
        // information; the constructor still succeeds.
        if (!device_->GetState(kStateQuery, state).IsError() && state != LAsDevice::STATE_UNKNOWN) {
            device_->GetIDStrings(vendor, product, version);
            device_->GetName(name);
            // With no disc present the medium is marked at once and not queried. The same state
            // makes CheckMedium return 330003.
            if (state == LAsDevice::STATE_2) {
                medium.state = LMediaInfo::MEDIA_NOTPRESENT;
                medium.type = LMediaInfo::MEDIA_TYPE_NOTPRESENT;
            } else {
                ReadMedium(medium);
            }
        }
    }
    // This is the only place the snapshot is filled. A disc changed or erased later does not show
    // in Information(); that takes a new DvdDrive.
    information_.SetDriveInformation(static_cast<uint32_t>(deviceNumber), name, vendor, product, version, medium,
                                     writer_);
}

DvdDrive::~DvdDrive() {
    if (device_) {
        // The member is destroyed after this body, so the device object still exists for the call.
        device_->Deselect();
    }
}

void DvdDrive::ReadMedium(LMediaInfo& medium) {
    LAsDevice::MediaState state = LAsDevice::MEDIA_UNKNOWN_STATE;
    if (device_->GetMediaState(state).IsError()) {
        // Set again because the failed call may have written to the variable.
        state = LAsDevice::MEDIA_UNKNOWN_STATE;
    }
    // Only the numbers 0, 1, 3 and 4 are carried over to LMediaInfo by cast. Any other, 2 for
    // example, becomes MEDIA_UNKNOWN, so no value outside the checked set reaches the target enum.
    medium.state = state == 0 || state == 1 || state == 3 || state == 4 ? static_cast<LMediaInfo::MEDIA_STATE>(state)
                                                                       : LMediaInfo::MEDIA_UNKNOWN;
    // For any state but ready, the type, capacity and flags keep the values `medium` came with.
    if (medium.state != LMediaInfo::MEDIA_READY) {
        return;
    }
    LAsDevice::MediaType type = LAsDevice::MEDIA_TYPE_UNKNOWN;
    if (!device_->GetMediaType(type).IsError()) {
        // The cast relies on both enums numbering the types 0 to 12 alike; 13 or a negative number
        // becomes MEDIA_TYPE_UNKNOWN.
        medium.type = type >= 0 && type <= 12 ? static_cast<LMediaInfo::MEDIA_TYPE>(type) : LMediaInfo::MEDIA_TYPE_UNKNOWN;
    }
    medium.availableFreeSpace = 0; // a disc in a drive has no mounted root folder to ask here
    uint64_t capacity = 0;
    // An unreadable capacity does not end the read: the old value stays and the flags are still
    // fetched.
    if (Capacity(capacity)) {
        medium.capacity = static_cast<int64_t>(capacity);
    }
    LAsDevice::MediaAttrs attrs;
    const LAsError read = Attributes(attrs);
    if (read.IsError()) {
        LFILE_LOG(u"DvdMedia::GetMediaAttrib err = %d\n", read.GetErrorNum());
        return;
    }
    medium.isBlank = attrs.isBlank != 0;
    medium.isErasable = attrs.isErasable != 0;
    medium.isFormattable = attrs.isFormattable != 0;
    medium.isWritable = attrs.isWritable != 0;
    medium.isDoubleLayer = attrs.isDoubleLayer != 0;
}

LAsError DvdDrive::State(LAsDevice::State& state) { return device_->GetState(kStateQuery, state); }
LAsError DvdDrive::MediaState(LAsDevice::MediaState& state) { return device_->GetMediaState(state); }
LAsError DvdDrive::MediaType(LAsDevice::MediaType& type) { return device_->GetMediaType(type); }

LAsError DvdDrive::Attributes(LAsDevice::MediaAttrs& attrs) {
    const LAsError read = device_->GetMediaAttrs(attrs);
    // Only a successful read is logged here; a failed one is left to the caller, which has the
    // error in the return value.
    if (!read.IsError()) {
        LFILE_LOG(u"DvdMedia::GetMediaAttrib isBlank:%s,isErasable:%s,isFormattable:%s,isWritable:%s,isDoubleLayer:%s\n",
                  TrueFalse(attrs.isBlank), TrueFalse(attrs.isErasable), TrueFalse(attrs.isFormattable),
                  TrueFalse(attrs.isWritable), TrueFalse(attrs.isDoubleLayer));
    }
    return read;
}

bool DvdDrive::Capacity(uint64_t& bytes) {
    unsigned long long reported = 0;
    if (device_->GetMediaCapacity(reported).IsError()) {
        return false;
    }
    bytes = AdjustedCapacity(reported);
    return true;
}

int32_t DvdDrive::Burn(LAsProject& project, const LString& volumeName, bool* builtToFolder) {
    unsigned long long size = 0;
    const LAsError estimated = project.EstimateSize(size);
    if (estimated.IsError()) {
        LFILE_LOG(u"failed while Burn project.EstimateSize AS_Error = %d \n", estimated.GetErrorNum());
        return kErrorGeneral;
    }
    LFILE_LOG(u"DvdDrive: project --- size(%I64u)\n", static_cast<uint64_t>(size));
    unsigned long long reported = 0;
    const LAsError read = device_->GetMediaCapacity(reported);
    if (read.IsError()) {
        LFILE_LOG(u"failed while Burn DvdMedia::GetMediaCapacity AS_Error = %d \n", read.GetErrorNum());
        return kErrorGeneral;
    }
    const uint64_t capacity = AdjustedCapacity(reported);
    LFILE_LOG(u"DvdDrive: media --- size(%I64u)\n", capacity);
    // A project exactly as large as the adjusted capacity is accepted. The test also comes before
    // the folder switch is looked at, so a folder build still needs a disc with a readable,
    // sufficient capacity.
    if (capacity < size) {
        LFILE_LOG(u"DvdDrive: ERROR_DISCSCRIBE_MEDIA_IS_FULL - size(%I64u) > capacity(%I64u)\n",
                  static_cast<uint64_t>(size), capacity);
        return kErrorMediumFull;
    }
    // The build itself neither erases nor ejects: erasing is the separate step of NeedsErasing and
    // Erase, and the disc stays in the drive afterwards.
    device_->SetMediaErase(false);
    device_->SetMediaEject(false);
    LAsError built;
    if (BuildToFolderSwitchOn()) {
        const LString folder = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
        LFILE_LOG(u"DvdDrive: *** BuildToFolder is set: the project is built into %s, no disc was written ***\n",
                  folder);
        built = project.BuildToFolder(folder, volumeName);
        // Set before the result is looked at, so it is true even when the folder build fails. It
        // is never set to false here; the caller has to initialise it.
        if (builtToFolder != nullptr) {
            *builtToFolder = true;
        }
    } else {
        built = project.BuildToDevice(*device_, volumeName);
    }
    // Both branches end here, so a failed folder build gives 330020 too.
    if (built.IsError()) {
        LFILE_LOG(u"failed while Burn project.BuildToDevice AS_Error = %d \n", built.GetErrorNum());
        return kErrorBuildOntoDisc;
    }
    return 0;
}

bool DvdDrive::NeedsErasing() {
    LAsDevice::MediaAttrs attrs;
    // Unreadable attributes count as not blank, so a disc in an unknown condition is not taken for
    // an empty one.
    return Attributes(attrs).IsError() || !attrs.isBlank;
}

int32_t DvdDrive::Erase() {
    const LAsError erased = device_->EraseMedia(nullptr, nullptr);
    if (erased.IsError()) {
        LFILE_LOG(u"failed while EraseMedia AS_Error = %d \n", erased.GetErrorNum());
        return kErrorEraseFailed;
    }
    return 0;
}

uint32_t DvdDrive::HighestWriteSpeed() {
    unsigned long count = 0;
    const LAsError counted = device_->GetSpeedCount(count);
    if (counted.IsError()) {
        LFILE_LOG(u"Get supported speed count error. AS_Error = %d \n", counted.GetErrorNum());
        return kDvdSpeedFactor1;
    }
    // Starting from factor 1 gives the lower limit: no speeds, or only slower ones, yield 1385.
    uint32_t highest = kDvdSpeedFactor1;
    for (unsigned long i = 0; i < count; ++i) {
        unsigned long speed = 0;
        const LAsError read = device_->GetSpeed(i, speed);
        LFILE_LOG(u"DvdDrive::GetMaxSpeedToWrite index = %d, speed = %d \n", static_cast<int>(i), static_cast<int>(speed));
        if (read.IsError()) {
            LFILE_LOG(u"Get write speed error. AS_Error = %d \n", read.GetErrorNum());
            // One unreadable entry does not spoil the rest: with 2770, 5540 and a failing third
            // entry the result is 5540.
            continue;
        }
        highest = std::max(highest, static_cast<uint32_t>(speed));
    }
    return highest;
}

void DvdDriveList::Add(const LDriveInformation& drive) {
    QelMonitor hold(this);
    const uint32_t letter = drive.GetDriveLetterIndex();
    if (letter == LDriveInformation::NO_DRIVE_LETTER) {
        return;
    }
    // The map is ordered by letter index, which also fixes the order in CopyAll and the fallback
    // drive in Selected.
    drives_.insert_or_assign(letter, drive);
}

void DvdDriveList::Clear() {
    QelMonitor hold(this);
    drives_.clear();
    // The selection goes with the drives, so an old letter cannot pick a drive from the next scan
    // by accident.
    selected_ = UINT32_MAX;
}

size_t DvdDriveList::Count() const {
    QelMonitor hold(this);
    return drives_.size();
}

void DvdDriveList::CopyAll(LDriveInformationList& list) const {
    QelMonitor hold(this);
    // The caller's earlier entries are dropped; the new ones follow in ascending letter order.
    list.Clear();
    for (const auto& [letter, drive] : drives_) {
        list.AddInformation(drive);
    }
}

void DvdDriveList::Select(uint32_t letterIndex) {
    QelMonitor hold(this);
    if (drives_.empty()) {
        throw NoSuchElementException("DvdDriveList::GetDriveInfo");
    }
    // The letter is checked before it is stored, so a failed call leaves the earlier selection in
    // place. The two messages tell an empty list from a missing letter.
    if (drives_.find(letterIndex) == drives_.end()) {
        throw NoSuchElementException("DvdDriveList::getDriveInfoNoLock");
    }
    selected_ = letterIndex;
}

LDriveInformation DvdDriveList::Selected() {
    QelMonitor hold(this);
    if (drives_.empty()) {
        throw NoSuchElementException("DvdDriveList::GetDriveInfo");
    }
    auto found = drives_.find(selected_);
    // The fallback is remembered, which is why this method is not const. With drives 4 and 5
    // listed and nothing selected, it returns drive 4 and leaves 4 selected.
    if (found == drives_.end()) {
        found = drives_.begin();
        selected_ = found->first;
    }
    return found->second;
}

int32_t UpdateDriveList(DvdDriveList& list, uint32_t savedLetter) {
    // Clearing first means that both error returns below leave an empty list with no selection,
    // not the drives of an earlier scan.
    list.Clear();
    unsigned long count = 0;
    const LAsError counted = LAsBasicFunction::GetDeviceCount(count);
    if (counted.IsError()) {
        LFILE_LOG(u"LAsBasicFunction::GetDeviceCount AS_ErrorID = %d\n", counted.GetErrorNum());
        return kErrorDeviceCount;
    }
    if (count == 0) {
        LFILE_LOG(u"drive count is 0\n");
        return kErrorNoDevices;
    }
    for (unsigned long i = 0; i < count; ++i) {
        // Each device is open for one pass of the loop only and is deselected before the next one
        // is selected.
        DvdDrive drive(i);
        if (drive.IsWriter()) {
            list.Add(drive.Information());
        }
    }
    // The selection has to wait until the loop is done, since Select accepts only a letter that is
    // already listed.
    list.Select(savedLetter);
    return 0;
}

int32_t EjectDrive(const LDriveInformation& drive) {
    // Indexes 0 to 25 stand for A to Z; 26 and above are refused before any device is opened.
    if (drive.GetDriveLetterIndex() >= 26) {
        return kErrorEjectFailed;
    }
    DvdDrive opened(drive.GetDeviceID());
    // The result is worked out before `opened` is destroyed, so the device is deselected only
    // after the eject call has returned.
    return opened.Device().EjectMedia().IsError() ? kErrorEjectFailed : 0;
}

} // namespace Velmora::DiscScribe
