// SimCamTsFixture SCENARIO OUT: writes the recordings of an HDV or MICROMV scenario's tape as the
// simulated camcorder sends them, one transport stream file, for the tests that read camcorder streams.
#include "SimCamScenario.h"
#include "TsStreamMaker.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: SimCamTsFixture SCENARIO OUT\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    const auto scenario = Velmora::ParseSimCamScenario(text.str(), error);
    if (!scenario) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!Velmora::SimCam::WriteTransportStreamFile(*scenario, argv[2], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
