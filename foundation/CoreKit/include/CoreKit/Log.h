// The suite's trace: LFILE_LOG to RLQLOG.txt in the per-user folder of the named objects
// (Os::GetPrivateFolder), LDebugOut to the debugger output, LDebugOutAndFile to both, LDebug2File to
// a named file. Log files are opened without following links and refused when they are not a regular
// file of this user. One lock serialises all four, so lines from every thread stay whole. A line is "%10lu:
// %08X: %s": the tick count, the thread id and the caller's text (cut at 1023 units), which the caller ends
// with "\n".
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/FormatArgument.h"

#include <cstddef>

namespace Velmora {

class LString;

namespace Detail {
COREKIT_API void LogToFile(const char16_t* format, const Os::FormatArg* args, size_t count);
COREKIT_API void LogToDebugger(const char16_t* format, const Os::FormatArg* args, size_t count);
COREKIT_API void LogToDebuggerAndFile(const char16_t* format, const Os::FormatArg* args, size_t count);
COREKIT_API void LogToNamedFile(const LString& path, const char16_t* format, const Os::FormatArg* args,
                                size_t count);
} // namespace Detail

template <class... Args>
void LFILE_LOG(const char16_t* format, const Args&... args) {
    const Os::FormatArg captured[] = {Detail::ToFormatArg(args)..., Os::FormatArg(0)};
    Detail::LogToFile(format, captured, sizeof...(Args));
}

template <class... Args>
void LDebugOut(const char16_t* format, const Args&... args) {
    const Os::FormatArg captured[] = {Detail::ToFormatArg(args)..., Os::FormatArg(0)};
    Detail::LogToDebugger(format, captured, sizeof...(Args));
}

template <class... Args>
void LDebugOutAndFile(const char16_t* format, const Args&... args) {
    const Os::FormatArg captured[] = {Detail::ToFormatArg(args)..., Os::FormatArg(0)};
    Detail::LogToDebuggerAndFile(format, captured, sizeof...(Args));
}

template <class... Args>
void LDebug2File(const LString& path, const char16_t* format, const Args&... args) {
    const Os::FormatArg captured[] = {Detail::ToFormatArg(args)..., Os::FormatArg(0)};
    Detail::LogToNamedFile(path, format, captured, sizeof...(Args));
}

// The full path of RLQLOG.txt once it is decided, else empty (our own addition, for LUnique and tests).
COREKIT_API LString GetLogFilePath();

} // namespace Velmora
