// An effect that draws nothing, for the tests of what the base and the library exports do.
#pragma once

#include "ptCommon/TransitionBase.h"

namespace Velmora {

class TestEffect final : public TransitionBase {
public:
    explicit TestEffect(int duration = 1000, uint32_t id = 0x4E49414C) : TransitionBase(duration), m_id(id) {}
    uint32_t GetId() override { return m_id; }
    int Prepare(int, int, IParameter*) override { return 0; }
    void ReleaseImages() override {}
    void SetTo(TImage*, IParameter*) override {}
    int Render(TImage*, IParameter*, const RECT*, UpdateRectList*) override { return 0; }
    int RenderLast(TImage*, IParameter*, const RECT*, UpdateRectList*) override { return 0; }
    void SetFrom(TImage*, IParameter*) override {}

private:
    uint32_t m_id;
};

} // namespace Velmora
