// The camcorder stream fixtures, made by the simulated camcorder's own stream maker.
#include "CamcorderFixtures.h"

#include "SimCamScenario.h"
#include "TsStreamMaker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

#include <sstream>
#include <stdexcept>

namespace MediaFixtures {
namespace {

// Bump when the stream maker changes what it writes for an unchanged scenario.
constexpr int kCamcorderRevision = 1;

// Ten seconds of one NTSC recording made on 14 December 2005 at 23:05:12, its time code from
// 00:00:00:00.
std::string TenSecondRecording(const char* persona) {
    return std::string("[unit]\npersona = ") + persona +
           "\nsystem = NTSC\n[recording]\nseconds = 10\ndate = 2005-12-14 23:05:12\ntimecode = 00:00:00:00\n";
}

} // namespace

const std::vector<CamcorderFixture>& AllCamcorderFixtures() {
    static const std::vector<CamcorderFixture> all = {
        {"hdv_ntsc_10s.m2t", TenSecondRecording("HDV")},
        {"micromv_ntsc_10s.mmv", TenSecondRecording("MICROMV")},
    };
    return all;
}

std::string CamcorderFixtureKey(const CamcorderFixture& fixture) {
    std::ostringstream key;
    key << "camcorder revision=" << kCamcorderRevision << " avcodec=" << avcodec_version()
        << " avutil=" << avutil_version() << "\n"
        << fixture.fileName << "\n"
        << fixture.scenario;
    return key.str();
}

void WriteCamcorderFixture(const CamcorderFixture& fixture, const std::string& path) {
    std::string error;
    const auto scenario = Velmora::ParseSimCamScenario(fixture.scenario, error);
    if (!scenario) {
        throw std::runtime_error(fixture.fileName + ": " + error);
    }
    if (!Velmora::SimCam::WriteTransportStreamFile(*scenario, path, error)) {
        throw std::runtime_error(fixture.fileName + ": " + error);
    }
}

} // namespace MediaFixtures
