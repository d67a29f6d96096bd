// TransitionInfo: the information record a plug-in library fills for its host, the categories, and the
// types of the two entry points every plug-in exports.
#pragma once

#include "Utility/LGuid.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

class ITransition;

// What a plug-in library offers. The value is the record's signed 32-bit category word.
enum class TransitionCategory : int32_t {
    Titler = 1,
    MenuTheme = 2,
    SceneChange = 3,
    MovieShake = 4,
};

// The record crosses the library boundary as it stands: 408 bytes, little-endian fields. The host owns
// it, sets `size` to 408 and clears the rest; the plug-in writes nothing when `size` is below 408.
struct TransitionInfo {
    static constexpr uint32_t RECORD_SIZE = 408;
    static constexpr size_t NAME_BYTES = 128;
    static constexpr size_t DISPLAY_NAME_UNITS = 128;

    uint32_t size;                            // set by the host
    int32_t category;                         // a TransitionCategory value
    char name[NAME_BYTES];                    // 8-bit plug-in name, NUL-terminated
    char16_t displayName[DISPLAY_NAME_UNITS]; // the name shown to the user, NUL-terminated
    GUID pluginId;                            // identifies the plug-in library
};
static_assert(sizeof(TransitionInfo) == 408, "TransitionInfo keeps its 408-byte layout");
static_assert(offsetof(TransitionInfo, size) == 0);
static_assert(offsetof(TransitionInfo, category) == 4);
static_assert(offsetof(TransitionInfo, name) == 8);
static_assert(offsetof(TransitionInfo, displayName) == 136);
static_assert(offsetof(TransitionInfo, pluginId) == 392);

// The unmangled names of the two entry points, and their types as the host looks them up.
inline constexpr const char* GET_TRANSITION_INFO_EXPORT = "GetTransitionInfo";
inline constexpr const char* CREATE_INSTANCE_EXPORT = "CreateInstance";
// Fills `info` (see TransitionInfo); answers the address of its GUID field when it filled it, else the
// pointer given. Hosts need not use the answer.
using GetTransitionInfoFunction = void* (*)(TransitionInfo* info);
// A new effect object of `kind` for the PAL (true) or NTSC video system, owned by the caller, or null.
using CreateInstanceFunction = ITransition* (*)(const GUID* kind, bool pal);

} // namespace Velmora
