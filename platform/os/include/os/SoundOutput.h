// Whether the machine has somewhere to play sound to: a sound card (/dev/snd) or a sound server's
// socket in the user's runtime folder (PulseAudio's pulse/native, PipeWire's pipewire-0).
//
// Players ask before they start SDL's audio: on a machine with neither, starting it only finds that
// no device opens, and stopping it again waits out the ALSA hot-plug thread's first 100 ms nap.
#pragma once

#include "os/OsExport.h"

namespace Velmora::Os {

OS_API bool SoundOutputExists();

} // namespace Velmora::Os
