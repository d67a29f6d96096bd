// Fuzzes the DVD-VR volume description reader: the input is written as a volume's description and
// read; what it reads must save and read back to the same description.
#include "DashVRVolume.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Velmora;

std::string Description(const std::u16string& folder) {
    std::ifstream in(Os::ToNativePath(AsEngine::DashVRVolumePath(folder)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A volume folder of this process (its description's folder made by saving an empty volume).
std::u16string Folder(const char* name) {
    const std::u16string folder =
        Os::FromNativePath(Fuzz::InputPath("fuzz_authoring_dashvr_volume", name, true));
    AsEngine::SaveDashVRVolume(folder, AsEngine::DashVRVolume());
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::u16string read = Folder("read");
    static const std::u16string saved = Folder("saved");
    static const std::string input = Os::ToNativePath(AsEngine::DashVRVolumePath(read));
    if (!Fuzz::WriteInput(input, data, size)) {
        return 0;
    }
    AsEngine::DashVRVolume volume;
    if (!AsEngine::LoadDashVRVolume(read, volume)) {
        return 0;
    }
    volume.UsedBytes();
    AsEngine::DashVRVolume again;
    if (!AsEngine::SaveDashVRVolume(saved, volume) || !AsEngine::LoadDashVRVolume(saved, again)) {
        std::abort(); // what was read must save and read back
    }
    const std::string first = Description(saved);
    if (!AsEngine::SaveDashVRVolume(saved, again) || Description(saved) != first) {
        std::abort(); // and read back to the same description
    }
    return 0;
}
