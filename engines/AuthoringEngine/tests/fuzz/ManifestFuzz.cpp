// Fuzzes the reader of a device manifest's volume name: the input is written as the manifest and its
// volume name read; a name read must write into a manifest and read back the same.
#include "EngineModel.h"
#include "Manifest.h"

#include "FuzzSupport/FuzzInput.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::u16string read =
        Os::FromNativePath(Fuzz::InputPath("fuzz_authoring_manifest", "read.xml"));
    static const std::u16string written =
        Os::FromNativePath(Fuzz::InputPath("fuzz_authoring_manifest", "written.xml"));
    if (!Fuzz::WriteInput(Os::ToNativePath(read), data, size)) {
        return 0;
    }
    const std::u16string volume = AsEngine::ReadManifestVolume(read);
    if (volume.empty()) {
        return 0;
    }
    try {
        AsEngine::WriteManifest(AsEngine::ProjectModel(), written, volume);
    } catch (const std::exception&) {
        return 0;
    }
    if (AsEngine::ReadManifestVolume(written) != volume) {
        std::abort(); // the device would not know its own disc again
    }
    return 0;
}
