// Device functions over the burning SDK's drive table, or the folder devices of an installed device source.
#include "DashVR.h"
#include "Engine.h"
#include "Manifest.h"
#include "SdkDrives.h"

#include "os/File.h"
#include "os/FolderListing.h"

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// The media states tested or set here, as AS_Device_GetMediaState hands them out. Appendable and
// complete are the two in which AS_Device_FindProject looks for a project.
constexpr int32_t kMediaBlank = 2, kMediaAppendable = 3, kMediaComplete = 5, kMediaNone = 6;

// Removes everything below `folder` (links to folders are removed, never followed).
int EmptyFolder(const std::u16string& folder) {
    // The entries are collected before anything is deleted, so the removal does not disturb a
    // listing in progress.
    std::vector<Os::FolderEntry> entries;
    if (int error = Os::ListFolder(folder, u"*", entries)) {
        return error;
    }
    for (const Os::FolderEntry& entry : entries) {
        const std::u16string path = folder + u"/" + entry.name;
        if (entry.kind == Os::FolderEntry::Kind::Folder) {
            // A folder can be removed once it is empty, so its content goes first, depth first.
            // The first error ends the whole run and is passed up; what was deleted until then
            // stays deleted.
            if (int error = EmptyFolder(path)) {
                return error;
            }
            if (int error = Os::RemoveFolder(path)) {
                return error;
            }
        } else if (int error = Os::DeleteFile(path)) {
            return error;
        }
    }
    return 0;
}

// `readsMedium`: a drive of the drive table has its medium read again first.
template <class F>
AS_Error DeviceCall(const char* name, const AS_Device* d, F&& body, bool readsMedium = false) {
    // The common frame of the device functions: find the device, refresh its medium if asked, run
    // the body. The order matters, since a body that tests mediaState must see the medium as it is
    // now. A failure to find the device lies outside the try block, as there is no device to note
    // it on.
    return Run(name, [&](Call& c) {
        DeviceRuntime& device = c.Device(d);
        // A drive letter of 0 marks a folder device, whose medium state lives in the runtime and
        // needs no reading. During a build the drive is left alone and the last known values
        // serve.
        if (readsMedium && device.driveLetter != 0 && !device.building) {
            ReadDriveMedium(c.engine, device);
        }
        try {
            body(c, device);
        } catch (const AsFailure& failure) {
            // The code is kept on the device for AS_Device_GetError and AS_Device_GetErrorMessage,
            // then the failure travels on to Run. A call that succeeds does not reset it here, so
            // the last failure stays readable.
            device.lastError = failure.code;
            throw;
        }
    });
}

} // namespace

namespace Velmora::AsEngine {

// Empties the volume folder but keeps the folder itself. Whatever error the file system gave
// becomes the one code AS_ERR_WRITE_FAILED.
AS_Error EraseDeviceVolume(const std::u16string& folder) {
    return EmptyFolder(folder) == 0 ? AS_OK : AS_ERR_WRITE_FAILED;
}

} // namespace Velmora::AsEngine

extern "C" {

// Drops the selection, not the device, which stays in the engine's list. It uses Run directly, so
// a refusal during a build is returned without being stored as the device's last error.
AS_Error AS_Device_Deselect(const AS_Device* d) {
    return Run("AS_Device_Deselect", [&](Call& c) {
        DeviceRuntime& device = c.Device(d);
        FailIf(device.building, AS_ERR_BUSY);
        uint32_t id = 0;
        // The handle carries the selection's id in its first four bytes; memcpy reads it without
        // assuming anything about the type or alignment of AS_Device.
        std::memcpy(&id, d, sizeof id);
        c.engine.selections.erase(id);
    });
}

AS_Error AS_Device_GetName(const AS_Device* d, AS_String* name) {
    return DeviceCall("AS_Device_GetName", d,
                      [&](Call&, DeviceRuntime& r) { WriteString(name, r.device.name); });
}

AS_Error AS_Device_GetIDStrings(const AS_Device* d, AS_String* vendor, AS_String* product,
                                AS_String* version) {
    return DeviceCall("AS_Device_GetIDStrings", d, [&](Call&, DeviceRuntime& r) {
        Out(vendor);
        Out(product);
        Out(version);
        WriteString(vendor, r.device.vendor);
        WriteString(product, r.device.product);
        WriteString(version, r.device.version);
    });
}

AS_Error AS_Device_GetType(const AS_Device* d, int32_t* type) {
    return DeviceCall("AS_Device_GetType", d, [&](Call&, DeviceRuntime& r) { Out(type) = r.device.type; });
}

// A drive of the drive table: 2 busy, 3 no medium, 4 ready; a folder device its own state, 2 while a
// build runs. The DVD-VR query answers the recorder's drive state.
AS_Error AS_Device_GetState(const AS_Device* d, uint32_t which, int32_t* state) {
    return DeviceCall("AS_Device_GetState", d, [&](Call& c, DeviceRuntime& r) {
        // The order of the tests decides: the DVD-VR query wins for both kinds of device, then a
        // drive is asked for its own state, and then `building` hides the stored state of a folder
        // device. So a folder device with a build running answers 2 whatever device.state says.
        Out(state) = which == kDashVRStateQuery ? DashVRDriveState(r)
                     : r.driveLetter != 0       ? DriveState(c.engine, r)
                     : r.building               ? 2
                                                : r.device.state;
    });
}

AS_Error AS_Device_GetCaps(const AS_Device* d, AS_DeviceCaps* caps) {
    return DeviceCall("AS_Device_GetCaps", d, [&](Call&, DeviceRuntime& r) { Out(caps) = r.device.caps; });
}

AS_Error AS_Device_GetSpeedCount(const AS_Device* d, uint32_t* count) {
    return DeviceCall("AS_Device_GetSpeedCount", d, [&](Call&, DeviceRuntime& r) {
        Out(count) = static_cast<uint32_t>(r.device.speeds.size());
    });
}

AS_Error AS_Device_GetSpeedValue(const AS_Device* d, uint32_t index, uint32_t* speed) {
    return DeviceCall("AS_Device_GetSpeedValue", d, [&](Call&, DeviceRuntime& r) {
        // Valid indexes lie below the count of AS_Device_GetSpeedCount: with three speeds, 0 to 2
        // are answered and 3 fails.
        FailIf(index >= r.device.speeds.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        Out(speed) = r.device.speeds[index];
    });
}

AS_Error AS_Device_SetSpeed(const AS_Device* d, uint32_t speed) {
    return DeviceCall("AS_Device_SetSpeed", d, [&](Call&, DeviceRuntime& r) { r.speed = speed; });
}

AS_Error AS_Device_GetMediaAttrs(const AS_Device* d, AS_MediaAttrs* attrs) {
    return DeviceCall(
        "AS_Device_GetMediaAttrs", d,
        [&](Call&, DeviceRuntime& r) {
            // Tested after DeviceCall has read a drive's medium again, so a disc taken out since
            // the last call is noticed here. The capacity and type functions follow the same
            // pattern.
            FailIf(r.device.mediaState == kMediaNone, AS_ERR_NO_MEDIA);
            Out(attrs) = r.device.attrs;
        },
        true);
}

AS_Error AS_Device_GetMediaCapacity(const AS_Device* d, uint64_t* bytes) {
    return DeviceCall(
        "AS_Device_GetMediaCapacity", d,
        [&](Call&, DeviceRuntime& r) {
            FailIf(r.device.mediaState == kMediaNone, AS_ERR_NO_MEDIA);
            Out(bytes) = r.device.capacityBytes;
        },
        true);
}

AS_Error AS_Device_GetMediaState(const AS_Device* d, int32_t* state) {
    return DeviceCall(
        "AS_Device_GetMediaState", d, [&](Call&, DeviceRuntime& r) { Out(state) = r.device.mediaState; },
        true);
}

AS_Error AS_Device_GetMediaType(const AS_Device* d, int32_t* type) {
    return DeviceCall(
        "AS_Device_GetMediaType", d,
        [&](Call&, DeviceRuntime& r) {
            FailIf(r.device.mediaState == kMediaNone, AS_ERR_NO_MEDIA);
            Out(type) = r.device.mediaType;
        },
        true);
}

AS_Error AS_Device_EjectMedia(const AS_Device* d) {
    return DeviceCall("AS_Device_EjectMedia", d, [&](Call& c, DeviceRuntime& r) {
        FailIf(r.building, AS_ERR_BUSY);
        if (r.driveLetter != 0) {
            const AS_Error code = EjectDrive(c.engine, r);
            FailIf(code != AS_OK, code);
            return;
        }
        // A folder device has nothing to open: its medium counts as gone, while the files in the
        // volume folder stay.
        r.device.mediaState = kMediaNone;
    });
}

AS_Error AS_Device_EraseMedia(const AS_Device* d) {
    return DeviceCall(
        "AS_Device_EraseMedia", d,
        [&](Call& c, DeviceRuntime& r) {
            // The build test comes first because DeviceCall skips reading the medium during a
            // build, so the two checks after it could judge old values.
            FailIf(r.building, AS_ERR_BUSY);
            FailIf(r.device.mediaState == kMediaNone, AS_ERR_NO_MEDIA);
            FailIf(!r.device.attrs.erasable, AS_ERR_MEDIA_NOT_WRITABLE);
            if (r.driveLetter != 0) {
                const AS_Error code = EraseDrive(c.engine, r);
                FailIf(code != AS_OK, code);
                return;
            }
            // The new state is set after the folder was emptied, so a failed erase does not make
            // the medium look blank. mediaState and attrs.blank describe the same fact and change
            // together.
            FailIf(EraseDeviceVolume(r.device.volumeFolder) != AS_OK, AS_ERR_WRITE_FAILED);
            r.device.mediaState = kMediaBlank;
            r.device.attrs.blank = 1;
        },
        true);
}

// Whether the disc in the device holds a project built with that volume name.
AS_Error AS_Device_FindProject(const AS_Device* d, const AS_String* name) {
    return DeviceCall(
        "AS_Device_FindProject", d,
        [&](Call&, DeviceRuntime& r) {
            const std::u16string volume = ReadString(name);
            // The order of these checks fixes the code returned: an empty name asked of a blank
            // disc gives AS_ERR_NOT_FOUND, and AS_ERR_INVALID_ARGUMENT needs a disc with content.
            // Success means the manifest's volume name equals the given one exactly.
            FailIf(r.device.mediaState != kMediaComplete && r.device.mediaState != kMediaAppendable,
                   AS_ERR_NOT_FOUND);
            FailIf(volume.empty(), AS_ERR_INVALID_ARGUMENT);
            FailIf(r.driveLetter != 0, AS_ERR_NOT_FOUND); // a drive's disc holds no manifest
            FailIf(ReadManifestVolume(r.device.volumeFolder + u"/" + kManifestName) != volume,
                   AS_ERR_NOT_FOUND);
        },
        true);
}

AS_Error AS_Device_SetCopyCount(const AS_Device* d, uint32_t count) {
    return DeviceCall("AS_Device_SetCopyCount", d, [&](Call&, DeviceRuntime& r) {
        // Zero copies are refused here, so the stored count is at least 1 after a successful call.
        FailIf(count < 1, AS_ERR_INVALID_ARGUMENT);
        r.copyCount = count;
    });
}

AS_Error AS_Device_SetMediaEdit(const AS_Device* d, int32_t edit) {
    return DeviceCall("AS_Device_SetMediaEdit", d, [&](Call&, DeviceRuntime& r) {
        FailIf(edit != 1 && edit != 2, AS_ERR_INVALID_ARGUMENT);
        r.edit = edit;
    });
}

AS_Error AS_Device_SetMediaEject(const AS_Device* d, int32_t eject) {
    return DeviceCall("AS_Device_SetMediaEject", d, [&](Call&, DeviceRuntime& r) { r.eject = eject != 0; });
}

AS_Error AS_Device_SetMediaErase(const AS_Device* d, int32_t erase) {
    return DeviceCall("AS_Device_SetMediaErase", d, [&](Call&, DeviceRuntime& r) { r.erase = erase != 0; });
}

AS_Error AS_Device_SetTestMode(const AS_Device* d, int32_t testMode) {
    return DeviceCall("AS_Device_SetTestMode", d,
                      [&](Call&, DeviceRuntime& r) { r.testMode = testMode != 0; });
}

// Returns the stored code as its own result, so a caller cannot tell a stored
// AS_ERR_INVALID_ARGUMENT from a null handle given here. It takes the lock and passes the gate by
// itself instead of through Run.
AS_Error AS_Device_GetError(const AS_Device* d) {
    Engine& engine = Engine::Get();
    std::lock_guard<std::recursive_mutex> lock(engine.mutex);
    AS_Error code = AS_OK;
    if (PassGate("AS_Device_GetError", code)) {
        return code;
    }
    if (d == nullptr) {
        return AS_ERR_INVALID_ARGUMENT;
    }
    uint32_t id = 0;
    std::memcpy(&id, d, sizeof id);
    auto found = engine.selections.find(id);
    // A selection holds an index into engine.devices, not a pointer. It stays right only while
    // that list is unchanged, which is why SetDeviceSource clears both together.
    return found == engine.selections.end() ? AS_ERR_INVALID_HANDLE : engine.devices[found->second].lastError;
}

AS_Error AS_Device_GetErrorMessage(const AS_Device* d, AS_String* message) {
    // Goes through Run and not DeviceCall, so a failure while the message is written does not
    // replace the very error being asked for.
    return Run(
        "AS_Device_GetErrorMessage",
        [&](Call& c) { WriteString(message, ErrorMessage(c.Device(d).lastError)); }, true, false);
}

} // extern "C"
