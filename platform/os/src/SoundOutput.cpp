/*
 * Reports whether a sound device folder or a PulseAudio or PipeWire socket path exists; nothing is
 * opened, and a failed lookup counts as absent rather than throwing.
 */
#include "os/SoundOutput.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Velmora::Os {

bool SoundOutputExists() {
    std::error_code error;
    if (std::filesystem::exists("/dev/snd", error)) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != 0 &&
           (std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", error) ||
            std::filesystem::exists(std::filesystem::path(runtime) / "pipewire-0", error));
}

} // namespace Velmora::Os
