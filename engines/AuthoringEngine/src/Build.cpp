// Build functions: a snapshot of the project goes to the back end, outside the engine's lock, with
// the project's progress procedure.
#include "Engine.h"
#include "NavigationCheck.h"
#include "SdkDrives.h"

#include "os/Text.h"

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

struct Message {
    const char16_t* text;
    int32_t errorNumber;
};

AS_Error GetMessage(const void* messageRef, AS_String* text, int32_t* errorNumber) {
    if (messageRef == nullptr || text == nullptr) {
        return AS_ERR_INVALID_ARGUMENT;
    }
    const Message* message = static_cast<const Message*>(messageRef);
    try {
        WriteString(text, message->text);
    } catch (const AsFailure& failure) {
        return failure.code;
    } catch (...) {
        return AS_ERR_INTERNAL;
    }
    if (errorNumber != nullptr) {
        *errorNumber = message->errorNumber;
    }
    return AS_OK;
}

class ProgressBridge : public IBuildProgress {
public:
    ProgressBridge(AS_ProgressProc proc, void* userData) : proc_(proc), userData_(userData) {}
    bool Report(double progress, const char16_t* stateText) override {
        if (proc_ == nullptr) {
            return false;
        }
        if (stateText == nullptr) {
            return proc_(progress, userData_, nullptr, nullptr) != 0;
        }
        const Message message{stateText, 0};
        return proc_(progress, userData_, &message, &GetMessage) != 0;
    }
    void SetFailureDetail(const std::u16string& detail) override { detail_ = detail; }
    const std::u16string& Detail() const { return detail_; }

private:
    AS_ProgressProc proc_;
    void* userData_;
    std::u16string detail_;
};

// Runs the back end with the engine unlocked; the project (and device) stay marked as building. A
// build onto a drive of the drive table goes through the drive's burn.
AS_Error RunBuild(Call& c, ProjectRuntime& project, const BuildTarget& target, DeviceRuntime* device,
                  const DriveBurn* burn = nullptr) {
    FailIf(project.building || (device && device->building), AS_ERR_BUSY);
    FailIf(!c.engine.backend, AS_ERR_BACKEND);
    const ProjectModel snapshot(*project.model);
    // A disc that a person cannot play through is no disc: nothing is written.
    if (const std::u16string fault = FindNavigationFault(snapshot); !fault.empty()) {
        c.engine.LogLine(u"Build refused: " + fault);
        c.engine.pendingErrorDetail = fault;
        Fail(AS_ERR_NAVIGATION);
    }
    IBuildBackend& backend = *c.engine.backend;
    ProgressBridge progress(project.progress, project.progressUserData);
    BuildTarget withLog = target;
    withLog.logPath = c.engine.logPath;
    project.building = true;
    if (device) {
        device->building = true;
    }
    c.engine.LogLine(u"Build started: " + target.folder);
    c.Unlock();
    AS_Error code = AS_ERR_INTERNAL;
    try {
        code = burn ? BurnOntoDrive(*burn, backend, snapshot, withLog, progress)
                    : backend.Build(snapshot, withLog, progress);
    } catch (...) {
    }
    c.Relock();
    if (code != AS_OK) {
        c.engine.pendingErrorDetail = progress.Detail();
    }
    project.building = false;
    if (device) {
        device->building = false;
    }
    c.engine.LogLine(code == AS_OK ? u"Build finished" : u"Build ended without a disc image");
    return code;
}

// A build onto a drive of the drive table: the medium is checked, and the drive's exclusive access is
// held for the whole build, so that no burning session writes to it meanwhile (busy when one holds it).
void BuildOntoDrive(Call& c, ProjectRuntime& project, DeviceRuntime& device, const BuildTarget& target) {
    FailIf(device.building, AS_ERR_BUSY);
    ReadDriveMedium(c.engine, device);
    const AS_MediaAttrs attrs = device.device.attrs;
    FailIf(device.device.mediaState == 6, AS_ERR_NO_MEDIA);
    const bool eraseFirst = device.erase && !attrs.blank && attrs.erasable;
    FailIf(!attrs.writable && !eraseFirst, AS_ERR_MEDIA_NOT_WRITABLE);
    DriveGrab grab(c.engine.sdkHandle, device.driveLetter);
    if (!grab.Held()) {
        c.engine.pendingErrorDetail = u"(the drive is held by " + Os::Utf8ToUtf16(grab.Holder()) + u")";
        device.lastError = AS_ERR_BUSY;
        Fail(AS_ERR_BUSY);
    }
    const DriveBurn burn{c.engine.sdkHandle, device.driveLetter, eraseFirst};
    const AS_Error code = RunBuild(c, project, target, &device, &burn);
    device.lastError = code;
    FailIf(code != AS_OK, code);
    if (device.eject) {
        EjectDrive(c.engine, device);
    }
}

} // namespace

extern "C" {

AS_Error AS_Project_BuildToFolder(const AS_Project* p, const AS_String* folder, const AS_String* volumeName) {
    return Run("AS_Project_BuildToFolder", [&](Call& c) {
        ProjectRuntime& project = c.Project(p);
        BuildTarget target;
        target.folder = ReadString(folder);
        target.volumeName = ReadString(volumeName);
        while (target.folder.size() > 1 && target.folder.back() == u'/') {
            target.folder.pop_back();
        }
        FailIf(target.folder.empty(), AS_ERR_INVALID_ARGUMENT);
        // The image is built into the folder's sub-folder of the volume's name (the folder itself when
        // the volume has none); the name is one folder name, never a path.
        const std::u16string& name = target.volumeName;
        FailIf(name == u"." || name == u".." ||
                   name.find_first_of(std::u16string_view(u"/\0", 2)) != std::u16string::npos,
               AS_ERR_INVALID_ARGUMENT);
        if (!name.empty()) {
            target.folder += (target.folder == u"/" ? u"" : u"/") + name;
        }
        const AS_Error code = RunBuild(c, project, target, nullptr);
        FailIf(code != AS_OK, code);
    });
}

AS_Error AS_Project_BuildToDevice(const AS_Project* p, const AS_Device* d, const AS_String* volumeName) {
    return Run("AS_Project_BuildToDevice", [&](Call& c) {
        ProjectRuntime& project = c.Project(p);
        DeviceRuntime& device = c.Device(d);
        BuildTarget target;
        target.toDevice = true;
        target.volumeName = ReadString(volumeName);
        if (device.driveLetter != 0) {
            BuildOntoDrive(c, project, device, target);
            return;
        }
        target.folder = device.device.volumeFolder;
        FailIf(device.device.mediaState == 6, AS_ERR_NO_MEDIA);
        FailIf(!device.device.attrs.writable || (device.device.mediaState == 5 && !device.erase),
               AS_ERR_MEDIA_NOT_WRITABLE);
        target.eraseFirst = device.erase && !device.device.attrs.blank;
        const AS_Error code = RunBuild(c, project, target, &device);
        device.lastError = code;
        FailIf(code != AS_OK, code);
        device.device.mediaState = device.eject ? 6 : 5;
        device.device.attrs.blank = 0;
    });
}

} // extern "C"
