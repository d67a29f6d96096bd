// AsVRDevice: selection, capabilities, speeds and the media check of one drive.
#include "AsVRDevice.h"

#include "AsVREngine.h"
#include "AsVRErrorTable.h"
#include "AsVRStrings.h"

#include "CoreKit/Log.h"

#include <cstring>

using Velmora::LFILE_LOG;

namespace {
// Talks to one drive through the engine table, using the record that SelectDevice fills. Open
// selects the drive and copies its capabilities and names into members, while speeds and media
// state are asked of the engine on each call. Close deselects the drive but keeps those copies, so
// the getters still answer afterwards; the manager's device scan depends on this.
constexpr uint32_t kDriveStateQuery = 10;
constexpr int32_t kDriveReady = 4, kMediaUsable = 3;
} // namespace

ILAsVRDevice::~ILAsVRDevice() = default;

// The record starts zeroed, and IsMediaReady takes a zero in its first four bytes to mean that no
// drive has been selected.
AsVRDevice::AsVRDevice(uint32_t index) : m_index(index), m_device(new AS_Device{}), m_caps{0, 0, 0, 0, 0} {}

AsVRDevice::~AsVRDevice() = default;

LAsVRError AsVRDevice::Open() {
    LFILE_LOG(u"AsVRDevice::openDevice [ deviceID = %d ]\n", static_cast<int>(m_index));
    LFILE_LOG(u"AsVRDevice::openDevice [ AS_SelectDevice ] \n");
    const AsVREngine& engine = VREngine();
    // Must come first, since the calls below take the record it fills. If one of them fails, Open
    // returns at once: members copied so far keep their new values and the rest stay as they were.
    LAsVRError error = engine.SelectDevice(m_index, m_device.get());
    if (error.IsError()) {
        ReportEngineError(error);
        return error;
    }
    AS_DeviceCaps caps{};
    error = engine.DeviceGetCaps(m_device.get(), &caps);
    if (error.IsError()) {
        return error;
    }
    // The copy maps the flags purely by position, so a change in the size of AS_DeviceCaps has to
    // stop the build here.
    static_assert(sizeof caps == sizeof m_caps);
    std::memcpy(m_caps, &caps, sizeof m_caps);
    AsVRStringOut name;
    error = engine.DeviceGetName(m_device.get(), name.Record());
    if (error.IsError()) {
        return error;
    }
    m_name = name.Text();
    AsVRStringOut vendor, product, version;
    error = engine.DeviceGetIDStrings(m_device.get(), vendor.Record(), product.Record(), version.Record());
    if (error.IsError()) {
        return error;
    }
    m_vendor = vendor.Text();
    m_product = product.Text();
    m_version = version.Text();
    return LAsVRError();
}

LAsVRError AsVRDevice::Close() {
    const LAsVRError error = VREngine().DeviceDeselect(m_device.get());
    if (error.IsError()) {
        ReportEngineError(error);
    }
    return error;
}

int AsVRDevice::GetSupportedSpeedCount() {
    LFILE_LOG(u"AsVRDevice::GetSupportedSpeedCount \n");
    uint32_t count = 0;
    const LAsVRError error = VREngine().DeviceGetSpeedCount(m_device.get(), &count);
    if (error.IsError()) {
        ReportEngineError(error);
        // Zero on failure lets a caller's loop over the speeds simply not run.
        return 0;
    }
    return static_cast<int>(count);
}

int AsVRDevice::GetSupportedSpeed(int index) {
    LFILE_LOG(u"AsVRDevice::GetSupportedSpeed [ index = %d ]\n", index);
    uint32_t speed = 0;
    // The range is not checked here, and a negative index reaches the engine as a large unsigned
    // one: -1 becomes 4294967295.
    const LAsVRError error = VREngine().DeviceGetSpeedValue(m_device.get(), static_cast<uint32_t>(index), &speed);
    if (error.IsError()) {
        ReportEngineError(error);
        return 0;
    }
    return static_cast<int>(speed);
}

bool AsVRDevice::SetSpeed(int speed) {
    LFILE_LOG(u"AsVRDevice::SetSpeed [ newSpeed = %d ]\n", speed);
    const LAsVRError error = VREngine().DeviceSetSpeed(m_device.get(), static_cast<uint32_t>(speed));
    if (error.IsError()) {
        ReportEngineError(error);
    }
    return !error.IsError();
}

bool AsVRDevice::IsMediaReady() {
    uint32_t id = 0;
    std::memcpy(&id, m_device.get(), sizeof id);
    if (id == 0) {
        return false;
    }
    const AsVREngine& engine = VREngine();
    // Starts at a value other than the accepted 4, as `media` below starts at one other than 3, so
    // a call that succeeds without writing its result still counts as not ready.
    int32_t state = 5;
    LAsVRError error = engine.DeviceGetState(m_device.get(), kDriveStateQuery, &state);
    if (error.IsError()) {
        ReportEngineError(error);
        return false;
    }
    if (state != kDriveReady) {
        return false;
    }
    int32_t media = 1;
    error = engine.DeviceGetMediaState(m_device.get(), &media);
    if (error.IsError()) {
        ReportEngineError(error);
        return false;
    }
    return media == kMediaUsable;
}
