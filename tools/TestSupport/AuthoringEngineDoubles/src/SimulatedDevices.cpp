// Simulated drives and DVD-VR recorders: folder devices handed to the engine as its device source,
// with the volumes already on their discs.
#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"

#include "os/Path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmora::AsEngineTest {
namespace {

// The devices of one installation, read by the engine at once.
class DeviceList : public AsEngine::IDeviceSource {
public:
    explicit DeviceList(std::vector<AsEngine::DeviceInfo> devices) : devices_(std::move(devices)) {}
    std::vector<AsEngine::DeviceInfo> Devices() override { return devices_; }

private:
    std::vector<AsEngine::DeviceInfo> devices_;
};

std::u16string VolumeFolder(const std::u16string& folder) {
    return folder + u"/DVD_RTAV";
}

// A record of `bytes` zero bytes as the volume description writes it.
std::string ZeroHex(size_t bytes) {
    return std::string(2 * bytes, '0');
}

// Writes the volume of `recorder` into its folder as the engine's DVD-VR volume description and its
// stream files, after removing the files of any volume there.
void WriteVolume(const DashVRDevice& recorder) {
    const std::filesystem::path folder = Os::ToNativePath(VolumeFolder(recorder.device.volumeFolder));
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (!entry.is_directory(ignored)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    std::filesystem::create_directories(folder, ignored);
    std::ostringstream volume;
    volume << "velmora-dashvr 1\n"
           << "tv " << recorder.tvSystem << "\n"
           << "charset 0\n"
           << "discname " << ZeroHex(sizeof(AS_DashVRText)) << "\n"
           << "discpicture " << ZeroHex(sizeof(AS_DashVRTime)) << "\n"
           << "volume -\n"
           << "nextserial " << recorder.programs.size() + 1 << "\n";
    uint32_t serial = 1;
    for (const DashVRProgram& program : recorder.programs) {
        volume << "program " << serial << " " << program.bytes.size() << "\n"
               << "text " << ZeroHex(sizeof(AS_DashVRText)) << "\n"
               << "textdata -\n"
               << "picture " << ZeroHex(sizeof(AS_DashVRTime)) << "\n";
        for (int64_t ticks : program.cellTicks) {
            volume << "cell " << ticks << " " << ZeroHex(sizeof(AS_DashVRDate)) << "\n";
        }
        volume << "end\n";
        std::ofstream stream(Os::ToNativePath(DashVRProgramFile(recorder.device.volumeFolder, serial++)),
                             std::ios::binary | std::ios::trunc);
        stream << program.bytes;
    }
    std::ofstream(folder / "VOLUME.txt", std::ios::binary | std::ios::trunc) << volume.str();
}

} // namespace

SimulatedDevice::SimulatedDevice() {
    name = u"Simulated DVD Writer";
    vendor = u"VELMORA";
    product = u"DVD-RW SIM";
    version = u"1.00";
    type = 1;
    mediaState = 2;
    state = 1;
    mediaType = 1;
    caps = AS_DeviceCaps{1, 1, 1, 0, 1};
    attrs = AS_MediaAttrs{1, 0, 1, 1};
    capacityBytes = 4700372992ull;
    speeds = {4, 8};
}

void SetDevices(const std::vector<SimulatedDevice>& devices) {
    DeviceList list(std::vector<AsEngine::DeviceInfo>(devices.begin(), devices.end()));
    AsEngine::SetDeviceSource(&list);
}

void UseDriveTable() {
    AsEngine::SetDeviceSource(nullptr);
}

void SetDashVRDevices(std::vector<DashVRDevice> devices) {
    std::vector<SimulatedDevice> recorders;
    for (DashVRDevice& recorder : devices) {
        if (recorder.formatted || !recorder.programs.empty()) {
            WriteVolume(recorder);
        }
        recorder.device.recorderState = recorder.driveState;
        recorders.push_back(std::move(recorder.device));
    }
    SetDevices(recorders);
}

std::u16string DashVRProgramFile(const std::u16string& folder, uint32_t serial) {
    std::string number = std::to_string(serial);
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, '0');
    return VolumeFolder(folder) + u"/PROG" + std::u16string(number.begin(), number.end()) + u".VRO";
}

} // namespace Velmora::AsEngineTest
