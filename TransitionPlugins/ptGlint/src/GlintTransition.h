// The family of ptGlint's effects: what every one of them shares (the work pictures, the common frame
// of Render) and the effect table.
#pragma once

#include "ptCommon/BandEngine.h"
#include "ptCommon/PtEffectLibrary.h"

#include "TBaseU/TImage.h"

#include <cstddef>
#include <memory>

namespace Velmora::Glint {

// An effect of the family: work picture A (incoming, fitted) and B (outgoing). Render draws at the
// clock's progress, only for 0 <= progress < 1, into a target of A's size.
class GlintTransition : public TransitionBase {
public:
    GlintTransition(uint32_t id, int duration);

    uint32_t GetId() override { return m_id; }
    int Prepare(int width, int height, IParameter* param) override;
    void ReleaseImages() override;
    void SetTo(TImage* incoming, IParameter* param) override;
    // 1 drawn; 0 progress outside [0, 1) (or not a number), no work pictures or a target of another
    // size or depth: nothing drawn; -1 when the kernel's Begin, attach or run fails.
    int Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    int RenderLast(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    void SetFrom(TImage* outgoing, IParameter* param) override;

    TImage* Incoming() const { return m_incoming.get(); }
    TImage* Outgoing() const { return m_outgoing.get(); }

protected:
    // Builds the kernel over `list` (source 0 B, source 1 A, the target) for `progress`, runs it over
    // the whole target; 0 when drawn.
    virtual int DrawFrame(float progress, SeImageList& list) = 0;
    // The distorting effects' post-pass: the kernel's alpha lays its picture over the incoming one.
    virtual bool ComposesOverIncoming() const { return false; }
    // The alpha byte every pixel of each work picture gets when it is described (the target's is 255).
    virtual int IncomingAlpha(float /*progress*/) const { return 255; }
    virtual int OutgoingAlpha() const { return 255; }
    virtual void OnSetTo() {}

private:
    uint32_t m_id;
    std::unique_ptr<TImage> m_incoming;
    std::unique_ptr<TImage> m_outgoing;
    // The pictures ReleaseImages gave up, cleared and taken again by a Prepare of their size.
    std::unique_ptr<TImage> m_keptIncoming;
    std::unique_ptr<TImage> m_keptOutgoing;
};

// Begin, the attach operation, Run over the whole target and End of one kernel; 0 when all succeeded.
template <class Kernel, class Params> int RunKernel(Kernel& kernel, SeImageList& list, const Params& params) {
    if (kernel.Begin() != 0) {
        return -1;
    }
    int result = kernel.Attach(&list, &params) != 0 ? -1 : kernel.Run(nullptr);
    if (kernel.End() != 0 && result == 0) {
        result = -1;
    }
    return result;
}

// The effect table: eleven rows, in Create's order.
extern const PtEffectRow kGlintEffects[11];
constexpr size_t kGlintEffectCount = 11;

} // namespace Velmora::Glint
