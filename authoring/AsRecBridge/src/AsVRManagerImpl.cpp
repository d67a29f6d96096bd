// The DVD-VR manager.
#include "AsVRManagerImpl.h"

#include "AsVREngine.h"
#include "AsVRErrorTable.h"
#include "AsVRStrings.h"

#include "COM/ComBase.h"
#include "CoreKit/Log.h"
#include "os/TempFolder.h"

#include <new>

using Velmora::LFILE_LOG;
using Velmora::LString;

namespace {
// Owns the drives, the project and at most one working object of each kind, and hands those
// objects out. Initialize starts the engine, UpdateDevice lists the drives, SelectDevice opens one
// of them, and the Get methods then bind new objects to it. The selection is a position in the
// drive list, so rebuilding the list clears it. Teardown runs backwards: working objects, then
// drives, then the engine.
constexpr size_t kMaxPath = 260;
}

ILAsVRManager::~ILAsVRManager() = default;

// Running out of memory is answered with null, so the caller has to check. The object is given
// back through Release.
ILAsVRManager* CreateAsVRManager() {
    try {
        return new AsVRManagerImpl();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

AsVRManagerImpl::AsVRManagerImpl() : m_selected(kNoSelection) {}

AsVRManagerImpl::~AsVRManagerImpl() {
    // Controllers first: they point to the drives and the project.
    m_burnController.reset();
    m_mediaInfo.reset();
    m_metaDataController.reset();
    m_devices.clear();
}

bool AsVRManagerImpl::Initialize() {
    LFILE_LOG(u"AsVRManagerImpl::Initialize \n");
    // The engine needs a thread that can be in the multithreaded apartment.
    if (Velmora::FAILED(Velmora::CoInitializeEx(nullptr, Velmora::COINIT_MULTITHREADED))) {
        return false;
    }
    // The call above was only a probe, and each successful CoInitializeEx must be balanced. It
    // fails on a thread already in a single-threaded apartment.
    Velmora::CoUninitialize();
    const AsVREngine& engine = VREngine();
    const AsVRStringIn product(LString(u"Reelcraft"));
    // The error is kept until the end, so the log file is still set after a failed Init. Having no
    // usable folder does not change the answer.
    const LAsVRError error = ReportIfFailed(engine.Init(product.Record()));
    std::u16string folder;
    // Beside the suite's log in the per-user folder: a fixed name in a shared temporary folder could
    // be another user's file.
    if (Velmora::Os::GetPrivateFolder(folder) && folder.size() <= kMaxPath) {
        // The file name is appended without a separator, so the folder must already end with one.
        const AsVRStringIn path(LString(folder + u"rlqaslog.txt"));
        engine.SetLogFile(path.Record());
    }
    return !error.IsError();
}

void AsVRManagerImpl::dropDevices() {
    m_selected = kNoSelection;
    // The working objects refer to entries of m_devices, so they have to go before the list is
    // cleared.
    m_burnController.reset();
    m_metaDataController.reset();
    m_mediaInfo.reset();
    m_devices.clear();
}

bool AsVRManagerImpl::Uninitialize() {
    dropDevices();
    ReportIfFailed(VREngine().Quit());
    LFILE_LOG(u"AsVRManagerImpl::Uninitialize finished.\n");
    return true;
}

bool AsVRManagerImpl::Release() {
    // Valid only for an object made with new, as CreateAsVRManager does; neither the caller nor
    // this method may touch it afterwards.
    delete this;
    return true;
}

bool AsVRManagerImpl::UpdateDevice() {
    LFILE_LOG(u"AsVRManagerImpl::UpdateDevice \n");
    dropDevices();
    uint32_t count = 0;
    if (LAsVRError(VREngine().GetDeviceCount(&count)).IsError()) {
        // A failed count also answers true and leaves the list empty; the caller sees it as a
        // GetDeviceCount of 0.
        return true;
    }
    for (uint32_t index = 0; index < count; ++index) {
        auto device = std::make_unique<AsVRDevice>(index);
        // The result is ignored on purpose of position: a drive that fails to open stays listed,
        // so if drive 1 of three fails, drive 2 is still at position 2 and list positions equal
        // engine indices.
        device->Open();
        m_devices.push_back(std::move(device));
        m_devices.back()->Close();
    }
    return true;
}

unsigned AsVRManagerImpl::GetDeviceCount() { return static_cast<unsigned>(m_devices.size()); }

bool AsVRManagerImpl::SelectDevice(int32_t index) {
    LFILE_LOG(u"AsVRManagerImpl::SelectDevice [ deviceID = %d ] \n", index);
    return !ChangeDevice(index).IsError();
}

LAsVRError AsVRManagerImpl::ChangeDevice(int32_t index) {
    // The cast lets one comparison refuse both ends: -1 becomes 4294967295, which is beyond the
    // list.
    const uint32_t wanted = static_cast<uint32_t>(index);
    if (wanted >= m_devices.size()) {
        return InvalidOperation();
    }
    // Works only while kNoSelection is no valid position. Choosing the drive already selected
    // closes and reopens it.
    if (m_selected < m_devices.size()) {
        m_devices[m_selected]->Close();
    }
    const LAsVRError error = m_devices[wanted]->Open();
    if (error.IsError()) {
        // The old drive is closed already: nothing stays selected.
        ReportEngineError(error);
        m_selected = kNoSelection;
        return error;
    }
    m_selected = wanted;
    return LAsVRError();
}

// Without a selection the null object is returned and `current` is left as it is. Impl must be
// constructible from a drive and the project.
template <class Impl, class Face> Face* AsVRManagerImpl::replace(std::unique_ptr<Impl>& current, Face& null) {
    if (!hasSelection()) {
        return &null;
    }
    // The previous object of the kind ends first: a pointer from an earlier call is no longer valid.
    current.reset();
    current = std::make_unique<Impl>(*m_devices[m_selected], m_project);
    return current.get();
}

ILAsVRBurnController* AsVRManagerImpl::GetBurnController() {
    // Face is spelled out because deduction from the null object would give its own class, to
    // which a pointer to the working one does not convert.
    return replace<AsVRBurnControllerImpl, ILAsVRBurnController>(m_burnController, m_burnControllerNull);
}

ILAsVRMediaInfoForAppend* AsVRManagerImpl::GetMediaInfoForAppend() {
    return replace<AsVRMediaInfoForAppendImpl, ILAsVRMediaInfoForAppend>(m_mediaInfo, m_mediaInfoNull);
}

ILAsVRMetaDataController* AsVRManagerImpl::GetMetaDataController() {
    return replace<AsVRMetaDataControllerImpl, ILAsVRMetaDataController>(m_metaDataController, m_metaDataControllerNull);
}

LAsVRError AsVRManagerImpl::DeleteProgram(uint8_t program) {
    // Does not create a controller: it works only after GetBurnController has made one, and fails
    // again once the drive list is rebuilt.
    if (!m_burnController) {
        return InvalidOperation();
    }
    return m_burnController->DeleteProgram(program);
}
