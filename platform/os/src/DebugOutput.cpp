// The debugger output: an installable sink, or standard error when asked for.
#include "os/DebugOutput.h"

#include "os/Text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Velmora::Os {
namespace {

// The installer keeps ownership and must keep the sink alive while any thread may still write;
// null selects the standard error path.
std::atomic<DebugOutputSink*> g_sink{nullptr};

bool StandardErrorWanted() {
    // The variable is read once, on the first call that finds no sink, so later changes have no
    // effect. Only exactly "1" turns the output on.
    static const bool wanted = [] {
        const char* value = std::getenv("VELMORA_DEBUG_OUTPUT");
        return value && std::strcmp(value, "1") == 0;
    }();
    return wanted;
}

} // namespace

DebugOutputSink::~DebugOutputSink() = default;

void WriteDebugOutput(std::u16string_view line) {
    if (DebugOutputSink* sink = g_sink.load()) {
        sink->Write(line);
        return;
    }
    if (!StandardErrorWanted()) {
        return;
    }
    std::string bytes = Utf16ToUtf8(line);
    ssize_t ignored = write(STDERR_FILENO, bytes.data(), bytes.size());
    (void)ignored;
}

void SetDebugOutputSink(DebugOutputSink* sink) { g_sink.store(sink); }

} // namespace Velmora::Os
