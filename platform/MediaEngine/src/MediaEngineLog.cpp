// FFmpeg's log callback, installed before the process's first FFmpeg call goes on (FFmpeg loads on
// that call), hands whole lines to the engine's sink.
#include "MediaEngine/MediaEngineLog.h"

#include "FfmpegOnDemand/FfmpegOnDemand.h"
#include "os/DebugOutput.h"
#include "os/Text.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <string>

namespace Velmora {
namespace {

std::atomic<MediaEngineLogSink*> g_sink{nullptr};

void WriteLine(const std::string& line) {
    const std::u16string text = Os::Utf8ToUtf16(line);
    if (MediaEngineLogSink* sink = g_sink.load()) {
        sink->Write(text);
    } else {
        Os::WriteDebugOutput(text);
    }
}

// FFmpeg may give a line in pieces; each thread gathers its own until the line end.
void LogCallback(void* object, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_WARNING) {
        return;
    }
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[1024] = {};
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, piece, sizeof piece, &printPrefix);
    va_end(copy);
    try {
        pending += piece;
        size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            WriteLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    } catch (...) {
        // No exception crosses back into FFmpeg's C code; the line is lost.
        pending.clear();
    }
}

struct LogRouting {
    LogRouting() {
        FfmpegOnDemand::WhenLoaded([] { av_log_set_callback(&LogCallback); });
    }
};
const LogRouting g_routing;

} // namespace

MediaEngineLogSink::~MediaEngineLogSink() = default;

void SetMediaEngineLogSink(MediaEngineLogSink* sink) {
    g_sink.store(sink);
}

} // namespace Velmora
