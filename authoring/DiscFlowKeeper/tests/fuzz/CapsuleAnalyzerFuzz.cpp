// Fuzzes the capsule analyzer's walk over a capsule's side data: the input is written as the bookmark
// file that the media-platform core (libNolm.so beside the program) hands to its capsule plug-in. The
// chapter points it gives start at 0 and run forwards, and every time has an audio mode.
#include "CapsuleAnalyzer.h"

#include "CoreKit/LString.h"
#include "FuzzSupport/FuzzInput.h"
#include "Utility/LVideoTime.h"
#include "os/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Velmora;

CapsuleAnalyzer* Analyzer() {
    static CapsuleAnalyzer* analyzer = [] {
        LVideoTime::SetVideoSystem(VS_NTSC);
        auto* made = new CapsuleAnalyzer();
        if (!made->Initialize()) {
            std::abort(); // the core library is not beside the program
        }
        return made;
    }();
    return analyzer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Fuzz::InputPath("fuzz_discflow_capsule", "capsule.nlbm");
    if (!Fuzz::WriteInput(path, data, size)) {
        return 0;
    }
    CapsuleAnalyzer& analyzer = *Analyzer();
    if (!analyzer.Analyze(LString(Os::FromNativePath(path)))) {
        return 0;
    }
    const std::vector<uint64_t>& points = analyzer.GetChapterPoints();
    if (points.empty() || points.front() != 0) {
        std::abort();
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i] <= points[i - 1]) {
            std::abort();
        }
    }
    for (const uint64_t time : analyzer.GetSectionTimes()) {
        analyzer.GetAudioMode(time);
    }
    const std::vector<uint64_t>& modeTimes = analyzer.GetAudioModeTimes();
    CapsuleAnalyzer::DualMonoPercent(analyzer.GetAudioModes(), modeTimes,
                                     modeTimes.empty() ? 0 : modeTimes.back());
    return 0;
}
