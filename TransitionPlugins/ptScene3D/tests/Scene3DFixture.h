// What ptScene3D's tests share: the library's load-time state made and ended around each test, a
// private temporary folder, the two stills of every scene change (red with a white block at the top
// left going to blue with a green block at the bottom right) and a frame of an effect between them.
#pragma once

#include "ptCommon/TransitionBase.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Velmora {

// How a frame's pixels fall to the two stills.
struct StillShares {
    double outgoing = 0.0; // red or white
    double incoming = 0.0; // blue or green
};
// The shares of every fourth pixel of a 32-bit picture.
StillShares SharesOf(const TImage& frame);
// 0xRRGGBB of a pixel of a 32-bit picture.
uint32_t RgbAt(const TImage& frame, int x, int y);
// Writes `frame` as <name>.png into $VELMORA_SNAPSHOT_DIR when it is set, for a person to look at.
void WriteFrame(const TImage& frame, const std::string& name);
// The outgoing (red, white block top left) or incoming (blue, green block bottom right) still, 32-bit.
std::unique_ptr<TImage> MakeStill(bool outgoing, int width, int height);

class Scene3DTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Effect `index` of the table, or null.
    std::unique_ptr<TransitionBase> Make(int index);
    // The frame of `effect` at `ms` of a 1000 ms frame clock between the two stills, `result` set to
    // Render's answer.
    std::unique_ptr<TImage> Frame(TransitionBase& effect, int width, int height, uint32_t ms, int* result);
    // The temporary files whose names begin with "xsi".
    int CountSceneFiles() const;

    std::string folder_;
};

} // namespace Velmora
