// TransitionNormal: the built-in cut, entry 0 of the scene-change host's effect list. It shows the
// incoming picture, fitted, at every moment of the transition.
#pragma once

#include "ptCommon/TransitionBase.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class TransitionNormal final : public TransitionBase {
public:
    static constexpr uint32_t kId = 0x4C4D4F4E; // "NOML"

    TransitionNormal() : TransitionBase(1000) {}
    ~TransitionNormal() override;

    uint32_t GetId() override { return kId; }
    // Makes both work pictures anew as width x height, 32 bits, every byte 0. 0.
    int Prepare(int width, int height, IParameter* param) override;
    void ReleaseImages() override;
    // Fits the picture into the incoming work picture and deletes it; the clock is left alone.
    void SetTo(TImage* incoming, IParameter* param) override;
    // Reports the working rectangle and copies the whole incoming work picture into the target,
    // whatever the clock says. 0.
    int Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    // Copies the incoming work picture into the target within the working rectangle. 0.
    int RenderLast(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    // As RenderLast.
    int Reserved(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    // Copies the overlap of the picture into the outgoing work picture; the caller keeps it.
    void SetFrom(TImage* outgoing, IParameter* param) override;

    const TImage* GetIncoming() const { return m_incoming.get(); }
    const TImage* GetOutgoing() const { return m_outgoing.get(); }

private:
    std::unique_ptr<TImage> m_incoming; // picture A
    std::unique_ptr<TImage> m_outgoing; // picture B
};

} // namespace Velmora
