// The particle effects of ptDrift: the picture breaks into blocks of 2 x 2 pixels that fly, fall and
// fade ("PART", and "PAR3" run backwards) or circle around the vertical centre line ("PAR2").
#pragma once

#include "ptCommon/TransitionBase.h"

#include "TBaseU/TImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

// Where a particle lands in a frame: its block's top-left pixel and its colour with the frame's
// opacity in the top byte; not drawn when `drawn` is false.
struct ParticleSpot {
    int x = 0;
    int y = 0;
    uint32_t colour = 0;
    bool drawn = false;
};

// What both classes share: the work pictures, the workers and the painting. A frame's particles are
// placed by `workers` threads, a share each (the last one also takes the remainder), and then painted
// in index order, each worker painting the rows of its own band, so a frame does not depend on the
// number of workers.
class ParticleEffectBase : public TransitionBase {
public:
    ParticleEffectBase(int duration, uint32_t id, int workers);
    ~ParticleEffectBase() override;

    uint32_t GetId() override { return m_id; }
    int Prepare(int width, int height, IParameter* param) override;
    void ReleaseImages() override;
    int Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    int RenderLast(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) override;
    void SetFrom(TImage* outgoing, IParameter* param) override;

    int GetWorkerCount() const { return m_workers; }

protected:
    // The number of particles of the work pictures: (w / 2) x (h / 2).
    size_t ParticleCount() const;
    // Fits the incoming picture into A (deleting it) and resets the clock; false without work pictures.
    bool FitIncoming(TImage* incoming, IParameter* param);
    // Gives the particle array `count` particles, all 0.
    virtual void ResetParticles(size_t count) = 0;
    // Calls visit(j, i, index) for each 2 x 2 block of the work pictures, row by row, with its top-left
    // pixel and its particle's index.
    template <typename Visit> void ForEachBlock(const Visit& visit) const {
        const int w = m_incoming->GetWidth();
        const int h = m_incoming->GetHeight();
        for (int i = 0; i < h - 1; i += 2) {
            for (int j = 0; j < w - 1; j += 2) {
                visit(j, i,
                      static_cast<size_t>(i / 2) * static_cast<size_t>(w / 2) + static_cast<size_t>(j / 2));
            }
        }
    }
    // The background copied whole into the target before the particles.
    virtual const TImage* Background() const = 0;
    // t of a frame at clock progress x.
    virtual float TimeOf(float progress) const = 0;
    virtual size_t StoredCount() const = 0;
    // Places particles [first, last) at time t with horizontal scale `scale` (1.0 = 1).
    virtual void Place(size_t first, size_t last, float t, float scale, ParticleSpot* spots) const = 0;

    const TImage* Incoming() const { return m_incoming.get(); }
    const TImage* Outgoing() const { return m_outgoing.get(); }

private:
    int Draw(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates);

    uint32_t m_id;
    int m_workers;
    std::unique_ptr<TImage> m_incoming; // A: the incoming picture, fitted
    std::unique_ptr<TImage> m_outgoing; // B: the outgoing picture
    std::vector<ParticleSpot> m_spots;
};

// The explosion ("PART") and, reversed, the implosion ("PAR3"): 3000 ms.
class TransitionParticle final : public ParticleEffectBase {
public:
    struct Particle {
        float x;
        float y;
        float vx;
        float vy;
        uint32_t colour;
    };

    TransitionParticle(bool reversed, int workers);

    void SetTo(TImage* incoming, IParameter* param) override;
    const std::vector<Particle>& Particles() const { return m_particles; }

private:
    const TImage* Background() const override;
    float TimeOf(float progress) const override;
    size_t StoredCount() const override { return m_particles.size(); }
    void ResetParticles(size_t count) override { m_particles.assign(count, Particle{}); }
    void Place(size_t first, size_t last, float t, float scale, ParticleSpot* spots) const override;

    bool m_reversed;
    std::vector<Particle> m_particles;
};

// The carousel ("PAR2"): 2000 ms.
class TransitionParticle2 final : public ParticleEffectBase {
public:
    struct Particle {
        int32_t cx;    // 16.16
        int32_t y0;    // 16.16
        int32_t r;     // pixels
        int32_t spare; // drawn, not read
        int32_t a0;    // 1/4096 turns
        int32_t speed; // 1/4096 turns per unit of T
        uint32_t colour;
        int32_t active;
    };

    explicit TransitionParticle2(int workers);

    void SetTo(TImage* incoming, IParameter* param) override;
    const std::vector<Particle>& Particles() const { return m_particles; }

private:
    const TImage* Background() const override { return Incoming(); }
    float TimeOf(float progress) const override { return progress; }
    size_t StoredCount() const override { return m_particles.size(); }
    void ResetParticles(size_t count) override { m_particles.assign(count, Particle{}); }
    void Place(size_t first, size_t last, float t, float scale, ParticleSpot* spots) const override;

    std::vector<Particle> m_particles;
};

// The effect of `index` (0 "PART", 1 "PAR2", 2 "PAR3") with `workers` workers; null for another index.
TransitionBase* CreateParticleEffect(int index, int workers);

} // namespace Velmora
