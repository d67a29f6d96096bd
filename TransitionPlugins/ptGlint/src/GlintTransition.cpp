// The family's shared operations, its eleven effects and the effect table.
#include "GlintTransition.h"

#include "BrokenGlass.h"
#include "PageKernels.h"
#include "Panning.h"
#include "SceneKernels.h"
#include "Swirl.h"
#include "Wipes.h"

#include "ptCommon/PictureRoutines.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Velmora::Glint {

namespace {

std::unique_ptr<TImage> MakeWorkPicture(int width, int height) {
    auto picture = std::make_unique<TImage>();
    return picture->Create(width, height, 32) ? std::move(picture) : nullptr;
}

bool SameShape(const TImage* a, const TImage* b) {
    return a != nullptr && b != nullptr && a->IsValid() && b->IsValid() && a->GetBitCount() == 32 &&
           b->GetBitCount() == 32 && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

constexpr uint32_t Letters(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

class TransitionSwirl final : public GlintTransition {
public:
    TransitionSwirl() : GlintTransition(Letters('S', 'S', 'W', 'I'), 3000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        list.source1 = nullptr;
        const SwirlParams params = SwirlParamsAt(progress, list.target->width, list.target->height);
        return RunKernel(m_kernel, list, params);
    }
    bool ComposesOverIncoming() const override { return true; }

private:
    // Kept from frame to frame: its radius and direction of every pixel depend only on the target's
    // size (the block's offset and scale are the same in every frame), and are worked out again only
    // when that changes.
    CSeSwirl m_kernel{true};
};

class TransitionPanning final : public GlintTransition {
public:
    TransitionPanning() : GlintTransition(Letters('S', 'P', 'A', 'N'), 5000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        const PanningParams params = PanningParamsAt(progress, list.target->width);
        CSePanning kernel;
        return RunKernel(kernel, list, params);
    }
};

class TransitionAmoebaWipe final : public GlintTransition {
public:
    TransitionAmoebaWipe() : GlintTransition(Letters('S', 'A', 'M', 'B'), 5000) {}

protected:
    // The effect's constants are set by every SetTo.
    void OnSetTo() override { m_constants = kAmoebaConstants; }
    int DrawFrame(float progress, SeImageList& list) override {
        const AmoebaParams params = AmoebaParamsAt(progress, m_constants, list.target->height);
        CSeAmoebaWipe kernel;
        return RunKernel(kernel, list, params);
    }

private:
    AmoebaConstants m_constants;
};

class TransitionRippleWipe final : public GlintTransition {
public:
    TransitionRippleWipe() : GlintTransition(Letters('S', 'R', 'I', 'P'), 4000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        const RippleParams params = RippleParamsAt(progress, list.target->width, list.target->height);
        CSeRippleWipe kernel;
        return RunKernel(kernel, list, params);
    }
};

// The roll and the slide: the incoming picture is their kernels' source 0 and their page.
template <class Kernel>
int DrawCurl(float progress, SeImageList& list, PageCurlParams (*paramsAt)(double, int, const SeImageDesc*)) {
    SeImageList incomingFirst{list.source1, list.source0, list.target, list.flags};
    const PageCurlParams params = paramsAt(progress, list.target->height, incomingFirst.source0);
    Kernel kernel;
    return RunKernel(kernel, incomingFirst, params);
}

// The page curls draw translucent pictures: the page and what shows through it have alpha 128.
class TransitionPageSlide final : public GlintTransition {
public:
    TransitionPageSlide() : GlintTransition(Letters('S', 'P', 'S', 'L'), 3000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        return DrawCurl<CSePageSlide>(progress, list, &PageSlideParamsAt);
    }
    int IncomingAlpha(float) const override { return 128; }
    int OutgoingAlpha() const override { return 128; }
};

class TransitionPageTurn final : public GlintTransition {
public:
    TransitionPageTurn() : GlintTransition(Letters('S', 'P', 'T', 'U'), 5000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        SeImageList turn{list.source1, list.source0, list.target, list.flags};
        const PageTurnRequest request = PageTurnRequestAt(progress, list.target->height, list.source0);
        return RenderPageTurn(turn, request);
    }
    int IncomingAlpha(float) const override { return 128; }
    int OutgoingAlpha() const override { return 128; }
};

class TransitionPageRoll final : public GlintTransition {
public:
    TransitionPageRoll() : GlintTransition(Letters('S', 'P', 'R', 'L'), 3000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        return DrawCurl<CSePageRoll>(progress, list, &PageRollParamsAt);
    }
    int IncomingAlpha(float) const override { return 128; }
};

// The cards turn over a mid-grey ground: the outgoing picture on their fronts, the incoming one on
// their backs.
class Transition3DFlip final : public GlintTransition {
public:
    Transition3DFlip() : GlintTransition(Letters('S', '3', 'F', 'P'), 2000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        list.target->alphaFlag = 0; // described once more without alpha; its bytes stay opaque
        const FlipParams params = FlipParamsAt(progress);
        CSeFlipScene kernel;
        kernel.SetBackground(0xFF808080u);
        return RunKernel(kernel, list, params);
    }
};

// The outgoing picture, kept upside down (the scene's scale turns it upright), shatters into shards
// that fall away over the incoming picture, which grows more opaque.
class Transition3DBrokenGlass final : public GlintTransition {
public:
    Transition3DBrokenGlass() : GlintTransition(Letters('S', '3', 'B', 'G'), 2000) {}

    void SetFrom(TImage* outgoing, IParameter* param) override {
        GlintTransition::SetFrom(outgoing, param);
        if (Outgoing() != nullptr) {
            FlipVertical(Outgoing());
        }
    }

protected:
    int IncomingAlpha(float progress) const override { return static_cast<int>(128.0f * progress + 127.0f); }
    int DrawFrame(float progress, SeImageList& list) override {
        SeImageList shardList{list.source0, nullptr, list.target, 1};
        const ShardParams params = ShardParamsAt(progress);
        {
            CSeShardScene shards;
            shards.SetBackground(0);
            if (RunKernel(shards, shardList, params) != 0) {
                return -1;
            }
        }
        // The shards over the incoming picture, in place.
        SeImageList layers{list.target, list.source1, list.target, 1};
        const LayerOffsets offsets;
        CSeLayerComposite layer;
        return RunKernel(layer, layers, offsets);
    }
};

class TransitionBrokenGlass final : public GlintTransition {
public:
    TransitionBrokenGlass() : GlintTransition(Letters('S', 'B', 'G', 'L'), 3000) {}

    // Both work pictures start opaque black.
    int Prepare(int width, int height, IParameter* param) override {
        const int result = GlintTransition::Prepare(width, height, param);
        for (TImage* picture : {Incoming(), Outgoing()}) {
            if (picture != nullptr) {
                const uint32_t black = 0xFF000000u;
                for (size_t i = 0; i + 4 <= picture->GetSize(); i += 4) {
                    std::memcpy(picture->GetBits() + i, &black, 4);
                }
            }
        }
        return result;
    }

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        list.source1 = nullptr;
        const BrokenGlassParams params = BrokenGlassParamsAt(progress, list.target->width, list.target->height);
        CSeBrokenGlass kernel(true);
        // The pattern is the same in every frame: its sectors are found once for the size.
        kernel.UseSectorMap(&m_sectors);
        return RunKernel(kernel, list, params);
    }
    bool ComposesOverIncoming() const override { return true; }

private:
    SeSectorMap m_sectors;
};

class TransitionMelt final : public GlintTransition {
public:
    TransitionMelt() : GlintTransition(Letters('S', 'M', 'L', 'T'), 5000) {}

protected:
    int DrawFrame(float progress, SeImageList& list) override {
        list.source1 = nullptr;
        const MeltParams params = MeltParamsAt(progress, list.target->width, list.target->height);
        CSeMelt kernel(true);
        return RunKernel(kernel, list, params);
    }
    bool ComposesOverIncoming() const override { return true; }
};

template <class Effect> TransitionBase* Make() {
    return new (std::nothrow) Effect();
}

} // namespace

GlintTransition::GlintTransition(uint32_t id, int duration) : TransitionBase(duration), m_id(id) {
    InitEffectEngine();
}

namespace {

// A work picture of width x height with every byte 0: the kept one cleared when it has that shape,
// else made anew.
std::unique_ptr<TImage> ClearedWorkPicture(std::unique_ptr<TImage> kept, int width, int height) {
    if (kept != nullptr && kept->IsValid() && kept->GetBitCount() == 32 && kept->GetWidth() == width &&
        kept->GetHeight() == height) {
        std::memset(kept->GetBits(), 0, kept->GetSize());
        return kept;
    }
    kept.reset();
    return MakeWorkPicture(width, height);
}

} // namespace

int GlintTransition::Prepare(int width, int height, IParameter*) {
    ReleaseImages();
    m_incoming = ClearedWorkPicture(std::move(m_keptIncoming), width, height);
    m_outgoing = ClearedWorkPicture(std::move(m_keptOutgoing), width, height);
    if (m_incoming == nullptr || m_outgoing == nullptr) {
        m_incoming.reset();
        m_outgoing.reset();
        return -1;
    }
    return 0;
}

void GlintTransition::ReleaseImages() {
    // Kept for the next Prepare: a host that prepares the effect for every frame (the slide show)
    // would otherwise have the pictures' memory given back and faulted in again each time.
    if (m_incoming != nullptr) {
        m_keptIncoming = std::move(m_incoming);
    }
    if (m_outgoing != nullptr) {
        m_keptOutgoing = std::move(m_outgoing);
    }
}

void GlintTransition::SetTo(TImage* incoming, IParameter* param) {
    if (m_incoming != nullptr) {
        FitPictureIntoFrame(m_incoming.get(), incoming, param);
    } else {
        delete incoming;
    }
    GetTimeKeeper()->Reset();
    OnSetTo();
}

void GlintTransition::SetFrom(TImage* outgoing, IParameter*) {
    if (m_outgoing != nullptr) {
        CopyOverlap(m_outgoing.get(), outgoing);
    }
}

int GlintTransition::Render(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    ReportWorkingRect(m_incoming.get(), clip, updates);
    const float progress = GetTimeKeeper()->GetProgress();
    if (!(progress >= 0.0f && progress < 1.0f)) {
        return 0;
    }
    if (!SameShape(m_incoming.get(), target) || !SameShape(m_outgoing.get(), target)) {
        return 0;
    }
    SeImageDesc outgoing;
    SeImageDesc incoming;
    SeImageDesc drawn;
    DescribeImage(&outgoing, m_outgoing.get(), OutgoingAlpha());
    DescribeImage(&incoming, m_incoming.get(), IncomingAlpha(progress));
    DescribeImage(&drawn, target, 255);
    SeImageList list;
    list.source0 = &outgoing;
    list.source1 = &incoming;
    list.target = &drawn;
    list.flags = 1;
    if (DrawFrame(progress, list) != 0) {
        return -1;
    }
    if (ComposesOverIncoming()) {
        BlendByAlpha(target, target, m_incoming.get());
    }
    return 1;
}

int GlintTransition::RenderLast(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    const RECT rect = ReportWorkingRect(m_incoming.get(), clip, updates);
    if (m_incoming != nullptr) {
        CopyImageRect(target, m_incoming.get(), rect);
    }
    return 0;
}

const PtEffectRow kGlintEffects[11] = {
    {15001, &Make<TransitionSwirl>},
    {15002, &Make<TransitionPanning>},
    {15003, &Make<TransitionAmoebaWipe>},
    {15004, &Make<TransitionRippleWipe>},
    {15005, &Make<TransitionPageSlide>},
    {15006, &Make<TransitionPageTurn>},
    {15007, &Make<TransitionPageRoll>},
    {15008, &Make<Transition3DFlip>},
    {15009, &Make<Transition3DBrokenGlass>},
    {15011, &Make<TransitionBrokenGlass>},
    {15010, &Make<TransitionMelt>},
};

} // namespace Velmora::Glint
