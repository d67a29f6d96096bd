// Build functions: a snapshot of the project goes to the back end, outside the engine's lock, with
// the project's progress procedure.
#include "Engine.h"

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// Hands a build request to the back end. The exported functions turn their arguments into a
// BuildTarget and pass it to RunBuild, which copies the project model, marks the project as
// building and calls the back end with the engine unlocked. Progress travels back through
// ProgressBridge to the project's callback, which gets an opaque message reference together with
// GetMessage to read it. A failed build becomes the error code of the exported function, and its
// detail text is kept in the engine.
struct Message {
    const char16_t* text;
    int32_t errorNumber;
};

AS_Error GetMessage(const void* messageRef, AS_String* text, int32_t* errorNumber) {
    if (messageRef == nullptr || text == nullptr) {
        return AS_ERR_INVALID_ARGUMENT;
    }
    const Message* message = static_cast<const Message*>(messageRef);
    // The getter is called from the callback through a C interface, so exceptions are turned into
    // error codes here.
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
            // False lets the build go on, so a project without a callback cannot stop it this way.
            return false;
        }
        if (stateText == nullptr) {
            // Without a state text the callback gets a null message and a null getter, and must
            // test for that before reading.
            return proc_(progress, userData_, nullptr, nullptr) != 0;
        }
        // The message lives only for this call, so the callback must fetch its text before it
        // returns.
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

// Runs the back end with the engine unlocked; the project (and device) stay marked as building.
AS_Error RunBuild(Call& c, ProjectRuntime& project, const BuildTarget& target, DeviceRuntime* device) {
    // Tested while the engine is still locked; the marks set below then keep a second build out
    // once the lock is given up.
    FailIf(project.building || (device && device->building), AS_ERR_BUSY);
    FailIf(!c.engine.backend, AS_ERR_BACKEND);
    // The back end reads this copy, because the lock does not guard the live model during the
    // build.
    const ProjectModel snapshot(*project.model);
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
        // If this throws, code keeps AS_ERR_INTERNAL, and control still reaches Relock and the
        // clearing of the marks.
        code = backend.Build(snapshot, withLog, progress);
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

} // namespace

extern "C" {

AS_Error AS_Project_BuildToFolder(const AS_Project* p, const AS_String* folder, const AS_String* volumeName) {
    return Run("AS_Project_BuildToFolder", [&](Call& c) {
        ProjectRuntime& project = c.Project(p);
        BuildTarget target;
        target.folder = ReadString(folder);
        target.volumeName = ReadString(volumeName);
        // Trailing slashes go but a lone one stays: "/out//" becomes "/out", while "/" is left as
        // it is.
        while (target.folder.size() > 1 && target.folder.back() == u'/') {
            target.folder.pop_back();
        }
        FailIf(target.folder.empty(), AS_ERR_INVALID_ARGUMENT);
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
        target.folder = device.device.volumeFolder;
        FailIf(device.device.mediaState == 6, AS_ERR_NO_MEDIA);
        FailIf(!device.device.attrs.writable || (device.device.mediaState == 5 && !device.erase),
               AS_ERR_MEDIA_NOT_WRITABLE);
        // A blank disc is not erased even when the erase option is set.
        target.eraseFirst = device.erase && !device.device.attrs.blank;
        const AS_Error code = RunBuild(c, project, target, &device);
        // Stored before the check, because a failure leaves the function there and the media state
        // below stays as it was.
        device.lastError = code;
        FailIf(code != AS_OK, code);
        device.device.mediaState = device.eject ? 6 : 5;
        device.device.attrs.blank = 0;
    });
}

} // extern "C"
