// The media engine's FFmpeg messages written to the suite's log from the moment the converters load.
#include "CoreKit/Log.h"
#include "MediaEngine/MediaEngineLog.h"

#include <string>

namespace Velmora {
namespace {

class FileLogSink final : public MediaEngineLogSink {
public:
    void Write(std::u16string_view line) override { LFILE_LOG(u"MediaEngine: %s\n", std::u16string(line)); }
};

// Installed for as long as this library is loaded.
struct SinkInstallation {
    SinkInstallation() { SetMediaEngineLogSink(&sink); }
    ~SinkInstallation() { SetMediaEngineLogSink(nullptr); }
    FileLogSink sink;
};
const SinkInstallation g_installation;

} // namespace
} // namespace Velmora
