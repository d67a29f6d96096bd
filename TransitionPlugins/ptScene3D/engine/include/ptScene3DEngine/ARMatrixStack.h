// A marker of the scene's model list that pushes or pops GL's model-view matrix when applied, so the
// transformations between a push and its pop stay local to the models between them.
#pragma once

#include "ptScene3DEngine/ARContainer.h"

#include <cstdint>

namespace Velmora {

class ARMatrixStack : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARMatrixStack");

    // A push marker; the nesting count is left alone.
    ARMatrixStack() = default;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARMatrixStack"); }
    // While enabled: glPushMatrix (nesting + 1) for a push marker, glPopMatrix (nesting - 1) for a pop.
    void Apply(int t) override;

    // A push marker; nesting + 1.
    void SetPush();
    // A pop marker; nesting - 1.
    void SetPop();
    bool IsPush() const { return push_ != 0; }
    // The process-wide nesting count.
    static int32_t GetNesting();

private:
    uint8_t push_ = 1;
};

} // namespace Velmora
