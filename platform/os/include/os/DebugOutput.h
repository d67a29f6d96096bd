// The debugger output of the suite (Win32's OutputDebugString): a sink that tools can listen to.
#pragma once

#include "os/OsExport.h"

#include <string_view>

namespace Velmora::Os {

// Receives each debugger line as it is written. Called under the caller's lock; must not log.
class OS_API DebugOutputSink {
public:
    virtual ~DebugOutputSink();
    virtual void Write(std::u16string_view line) = 0;
};

// Writes one line to the debugger output: to the installed sink, else to standard error as UTF-8
// when $VELMORA_DEBUG_OUTPUT is set to 1, else nowhere (no debugger listens).
OS_API void WriteDebugOutput(std::u16string_view line);

// Installs `sink` (not owned) for the whole process; nullptr removes it.
OS_API void SetDebugOutputSink(DebugOutputSink* sink);

} // namespace Velmora::Os
