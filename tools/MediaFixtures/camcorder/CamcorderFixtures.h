// The camcorder stream fixtures: what the simulated HDV and MICROMV camcorders send for a scenario's
// tape (devices/SimCam's stream maker), written as one transport stream file each.
#pragma once

#include <string>
#include <vector>

namespace MediaFixtures {

struct CamcorderFixture {
    std::string fileName;
    std::string scenario; // the simulated camcorder's scenario text
};

// Every camcorder fixture, in generation order.
const std::vector<CamcorderFixture>& AllCamcorderFixtures();

// A text that names the scenario, the generator's revision and the FFmpeg library versions.
std::string CamcorderFixtureKey(const CamcorderFixture& fixture);

// Writes the fixture to `path`; throws std::runtime_error when it cannot.
void WriteCamcorderFixture(const CamcorderFixture& fixture, const std::string& path);

} // namespace MediaFixtures
