// Fuzzes one of the probe's format analysers (the media engine's or, with VELMORA_FUZZ_WM, the
// Windows Media one over libavformat's ASF reader): the input is written as a movie file and
// analysed; a result is released as the probe releases it.
#include "FormatAnalyzer.h"

#include "FuzzSupport/FuzzInput.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
#if defined(VELMORA_FUZZ_WM)
    static const std::string path = Fuzz::InputPath("fuzz_assetprobe_wm", "movie.wmv");
    WmFormatAnalyzer* analyzer = new WmFormatAnalyzer();
#else
    static const std::string path = Fuzz::InputPath("fuzz_assetprobe_qiv", "movie.mpg");
    QivFormatAnalyzer* analyzer = new QivFormatAnalyzer();
#endif
    if (Fuzz::WriteInput(path, data, size)) {
        const std::u16string widePath = Os::FromNativePath(path);
        std::unique_ptr<ProbeResult> result(analyzer->Analyze(widePath.c_str()));
    }
    analyzer->Release();
    return 0;
}
