// The particle effects of ptDrift.
#include "Particles.h"

#include "ptCommon/PictureRoutines.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TMath.h"
#include "Utility/LRandom.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>

namespace Velmora {

namespace {

// Turns one picture into a particle for each 2 x 2 block and computes every frame directly from
// the clock's progress, so frames can be drawn in any order. Prepare makes the work pictures and
// zeroed particles; SetFrom fills B, and SetTo must follow it because it reads block colours from
// the work pictures, then restarts the clock. Render places the particles into a shared spot list
// on several threads, joins them, and only then paints, one band of rows per thread.
constexpr uint32_t kExplosionId = 0x54524150; // "PART"
constexpr uint32_t kCarouselId = 0x32524150;  // "PAR2"
constexpr uint32_t kImplosionId = 0x33524150; // "PAR3"
// Added to vy as T x kFall, so the drop grows with the square of T: at T = 30 it is 30 x
// 0.19140625 x 30, about 172 pixels at scale 1.
constexpr float kFall = 0.19140625f;
constexpr float kTimeScale = 30.0f;

std::unique_ptr<TImage> MakeWorkPicture(int width, int height) {
    auto picture = std::unique_ptr<TImage>(new (std::nothrow) TImage());
    if (picture == nullptr || !picture->Create(width, height, 32)) {
        return nullptr;
    }
    return picture;
}

// Runs work(k) for k = 0 ... count - 1, each on a thread of its own, and waits for all of them. A
// thread that cannot be started has its work done on the calling thread. Each thread rounds to
// nearest.
template <typename Work> void RunWorkers(int count, const Work& work) {
    auto rounded = [&work](int k) {
        // The rounding mode belongs to a thread, so it is set in each; where work runs on the
        // calling thread, Render's NearestRounding restores the mode.
        std::fesetround(FE_TONEAREST);
        work(k);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        try {
            threads.emplace_back(rounded, k);
        } catch (const std::system_error&) {
            rounded(k);
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// One channel moved towards `to` by o / 256, rounded down.
uint8_t Towards(uint8_t from, int to, int opacity) {
    return static_cast<uint8_t>(from + (((to - from) * opacity) >> 8));
}

void PaintPixel(uint8_t* pixel, uint32_t colour) {
    const int opacity = static_cast<int>(colour >> 24);
    if (opacity == 0) {
        return;
    }
    // Full opacity needs its own copy, since blending by 255 / 256 stops short: 0 towards 200
    // would give 199.
    if (opacity == 255) {
        pixel[0] = static_cast<uint8_t>(colour);
        pixel[1] = static_cast<uint8_t>(colour >> 8);
        pixel[2] = static_cast<uint8_t>(colour >> 16);
        pixel[3] = static_cast<uint8_t>(colour >> 24);
        return;
    }
    for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = Towards(pixel[channel], static_cast<int>(colour >> (8 * channel) & 0xFF), opacity);
    }
    pixel[3] = Towards(pixel[3], 255, opacity);
}

uint32_t PixelAt(const TImage* picture, int x, int y) {
    const uint8_t* pixel = picture->GetLine(y) + static_cast<size_t>(x) * 4;
    return PackPixel(pixel[0], pixel[1], pixel[2], pixel[3]);
}

// The fade byte of time t: the integer part of (1 - t) x 255, kept in 8 bits.
uint32_t FadeByte(float t) {
    const float fade = (1.0f - t) * 255.0f;
    // Written as a negated range so that NaN also gives 0 and the cast to int stays in range; t =
    // 0 gives 255, t = 0.5 gives 127.
    if (!(fade > -1.0f && fade < 256.0f)) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<int>(fade)) & 0xFF;
}

// Pictures are fitted and frames computed rounding to nearest, whatever mode the caller set (the
// slide-show host rounds toward zero); the caller's mode is given back.
class NearestRounding {
public:
    NearestRounding() : m_mode(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;
    ~NearestRounding() { std::fesetround(m_mode); }

private:
    int m_mode;
};

bool IsPicture32(const TImage* picture) {
    return picture != nullptr && picture->IsValid() && picture->GetBitCount() == 32;
}

} // namespace

// A worker count below 1 becomes 1, because Draw divides by it.
ParticleEffectBase::ParticleEffectBase(int duration, uint32_t id, int workers)
    : TransitionBase(duration), m_id(id), m_workers(workers > 0 ? workers : 1) {}

ParticleEffectBase::~ParticleEffectBase() = default;

int ParticleEffectBase::Prepare(int width, int height, IParameter*) {
    ParticleEffectBase::ReleaseImages();
    m_incoming = MakeWorkPicture(width, height);
    m_outgoing = MakeWorkPicture(width, height);
    // ParticleCount reads the new m_incoming, so this must follow its creation; a 7 x 5 picture
    // gives 3 x 2 = 6 particles, a failed one none.
    ResetParticles(ParticleCount());
    return m_incoming != nullptr && m_outgoing != nullptr ? 0 : -1;
}

void ParticleEffectBase::ReleaseImages() {
    m_incoming.reset();
    m_outgoing.reset();
    m_spots.clear();
    m_spots.shrink_to_fit();
    ResetParticles(0);
}

size_t ParticleEffectBase::ParticleCount() const {
    if (m_incoming == nullptr) {
        return 0;
    }
    return static_cast<size_t>(m_incoming->GetWidth() / 2) * static_cast<size_t>(m_incoming->GetHeight() / 2);
}

// Without a work picture the incoming one is deleted here, as the caller has handed it over. The
// clock restart is left to SetTo.
bool ParticleEffectBase::FitIncoming(TImage* incoming, IParameter* param) {
    const NearestRounding rounding;
    if (m_incoming == nullptr) {
        delete incoming;
        return false;
    }
    FitPictureIntoFrame(m_incoming.get(), incoming, param);
    return true;
}

void ParticleEffectBase::SetFrom(TImage* outgoing, IParameter*) {
    if (m_outgoing != nullptr) {
        CopyOverlap(m_outgoing.get(), outgoing);
    }
}

int ParticleEffectBase::RenderLast(TImage* target, IParameter*, const RECT* clip, UpdateRectList* updates) {
    const RECT rect = ReportWorkingRect(m_incoming.get(), clip, updates);
    if (m_incoming != nullptr) {
        CopyImageRect(target, m_incoming.get(), rect);
    }
    return 0;
}

int ParticleEffectBase::Render(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) {
    const NearestRounding rounding;
    return Draw(target, param, clip, updates);
}

int ParticleEffectBase::Draw(TImage* target, IParameter* param, const RECT* clip, UpdateRectList* updates) {
    ReportWorkingRect(m_incoming.get(), clip, updates);
    const float progress = GetTimeKeeper()->GetProgress();
    // The negated test also turns away a NaN progress. At progress 1 the target stays untouched
    // and the result is 0; the finished picture comes from RenderLast.
    if (!(progress >= 0.0f && progress < 1.0f) || !IsPicture32(target) || m_incoming == nullptr ||
        m_outgoing == nullptr) {
        return 0;
    }
    const TImage* background = Background();
    CopyImageRect(target, background, RECT{0, 0, background->GetWidth(), background->GetHeight()});

    const float t = TimeOf(progress);
    const float scale = static_cast<float>(param != nullptr ? param->GetHorizontalScale() : 65536) / 65536.0f;
    const size_t count = std::min(ParticleCount(), StoredCount());
    // Sized before the threads start, so they write separate elements of a vector that does not
    // move, and every spot begins as not drawn.
    m_spots.assign(count, ParticleSpot{});
    const size_t workers = static_cast<size_t>(m_workers);
    // With 10 particles and 3 workers the share is 3, giving [0, 3), [3, 6) and [6, 10); with
    // fewer particles than workers it is 0 and the last worker takes them all.
    const size_t share = count / workers;
    // Each worker places its share; the last one also the remainder.
    RunWorkers(m_workers, [&](int k) {
        const size_t first = static_cast<size_t>(k) * share;
        const size_t last = static_cast<size_t>(k) + 1 == workers ? count : first + share;
        Place(first, last, t, scale, m_spots.data());
    });
    // Then each paints the rows of its band with every particle, in index order.
    const int width = target->GetWidth();
    const int height = target->GetHeight();
    RunWorkers(m_workers, [&](int k) {
        // Bands meet without gap or overlap, so two threads never paint the same row: height 50 on
        // 3 workers gives [0, 16), [16, 33) and [33, 50). The 64-bit product keeps height x k from
        // overflowing.
        const int top = static_cast<int>(static_cast<int64_t>(height) * k / m_workers);
        const int bottom = static_cast<int>(static_cast<int64_t>(height) * (k + 1) / m_workers);
        for (const ParticleSpot& spot : m_spots) {
            // A block whose two rows straddle a band edge passes this test in both bands, and each
            // worker paints only its own row.
            if (!spot.drawn || spot.y + 1 < top || spot.y >= bottom) {
                continue;
            }
            for (int row = spot.y; row <= spot.y + 1; ++row) {
                if (row < top || row >= bottom || row >= height) {
                    continue;
                }
                uint8_t* line = target->GetLine(row);
                for (int column = spot.x; column <= spot.x + 1 && column < width; ++column) {
                    PaintPixel(line + static_cast<size_t>(column) * 4, spot.colour);
                }
            }
        }
    });
    return 1;
}

TransitionParticle::TransitionParticle(bool reversed, int workers)
    : ParticleEffectBase(3000, reversed ? kImplosionId : kExplosionId, workers), m_reversed(reversed) {}

void TransitionParticle::SetTo(TImage* incoming, IParameter* param) {
    if (FitIncoming(incoming, param) && Outgoing() != nullptr) {
        // The implosion's blocks carry the incoming picture, which FitIncoming has just filled;
        // the explosion's carry B, so SetFrom must have run.
        const TImage* source = m_reversed ? Incoming() : Outgoing();
        const int w = Incoming()->GetWidth();
        const int h = Incoming()->GetHeight();
        // The effect's own generator, seeded alike at every call: the pattern is the same every time and
        // nobody else's sequence moves.
        LRandom random(0);
        ForEachBlock([&](int j, int i, size_t index) {
            Particle& particle = m_particles[index];
            particle.x = static_cast<float>(j);
            particle.y = static_cast<float>(i);
            // Velocity points away from the centre, plus noise: with w = 640, j = 0 and a
            // remainder of 127, (0 - 320) x 5120 / 65536 = -25 pixels per unit of T. The order of
            // the two draws is part of the pattern.
            particle.vx = static_cast<float>((random.Next() % 256 - 127 + j - w / 2) * 5120) / 65536.0f;
            particle.vy = static_cast<float>((random.Next() % 256 - 127 + i - h / 2) * 5120) / 65536.0f;
            particle.colour = PixelAt(source, j, i);
        });
    }
    GetTimeKeeper()->Reset();
}

const TImage* TransitionParticle::Background() const {
    return m_reversed ? Outgoing() : Incoming();
}

float TransitionParticle::TimeOf(float progress) const {
    return m_reversed ? 1.0f - progress : progress;
}

void TransitionParticle::Place(size_t first, size_t last, float t, float scale, ParticleSpot* spots) const {
    // A block covers x and x + 1, so x must stay below width - 1 for both columns to fit.
    const float limitX = static_cast<float>(Incoming()->GetWidth() - 1);
    const float limitY = static_cast<float>(Incoming()->GetHeight() - 1);
    const uint32_t fade = FadeByte(t) << 24;
    const float time = t * kTimeScale;
    const float fall = time * kFall;
    for (size_t n = first; n < last; ++n) {
        const Particle& particle = m_particles[n];
        const float x = std::nearbyint(time * particle.vx * scale + particle.x);
        const float y = std::nearbyint((fall + particle.vy) * time * scale + particle.y);
        ParticleSpot& spot = spots[n];
        spot.drawn = x >= 0.0f && x < limitX && y >= 0.0f && y < limitY;
        if (spot.drawn) {
            spot.x = static_cast<int>(x);
            spot.y = static_cast<int>(y);
            // The fade is ORed into the colour's own fourth byte: a block with 0 there takes the
            // fade as its opacity, one with 255 stays opaque.
            spot.colour = fade | particle.colour;
        }
    }
}

TransitionParticle2::TransitionParticle2(int workers) : ParticleEffectBase(2000, kCarouselId, workers) {}

void TransitionParticle2::SetTo(TImage* incoming, IParameter* param) {
    if (FitIncoming(incoming, param) && Outgoing() != nullptr) {
        const int w = Incoming()->GetWidth();
        LRandom random(0);
        ForEachBlock([&](int j, int i, size_t index) {
            Particle& particle = m_particles[index];
            const int k = j - w / 2;
            particle.cx = (w / 2) * 65536;
            particle.y0 = i * 65536;
            // Radius and starting angle together put a block at home at t = 0: with w = 8 and j =
            // 0, k = -4, so r = 4 at half a turn, and x = 4 - 4 = 0.
            particle.r = k < 0 ? -k : k;
            particle.a0 = k < 0 ? TMath::kTurn / 2 : 0;
            // The value is not read, but its draw advances the generator; without it the speeds
            // would change.
            particle.spare = random.Next() % 8 + 7;
            particle.speed = random.Next() % 128 + 31;
            particle.colour = PixelAt(Outgoing(), j, i);
            particle.active = 1;
        });
    }
    GetTimeKeeper()->Reset();
}

void TransitionParticle2::Place(size_t first, size_t last, float t, float, ParticleSpot* spots) const {
    const int64_t limitX = static_cast<int64_t>(Incoming()->GetWidth() - 1) * 65536;
    const int64_t limitY = static_cast<int64_t>(Incoming()->GetHeight() - 1) * 65536;
    const uint32_t fade = FadeByte(t) << 24;
    const float time = t * kTimeScale;
    for (size_t n = first; n < last; ++n) {
        const Particle& particle = m_particles[n];
        ParticleSpot& spot = spots[n];
        spot.drawn = false;
        // Particles stay at active 0 until SetTo fills them, so a frame before that shows the
        // background alone.
        if (particle.active != 1) {
            continue;
        }
        const float turned =
            std::nearbyint(static_cast<float>(particle.speed) * time + static_cast<float>(particle.a0));
        const int angle = static_cast<int>(turned);
        const int64_t x = static_cast<int64_t>(TMath::cosfx(angle)) * particle.r + particle.cx;
        // An eighth of the radius flattens the circle: a block 320 pixels out moves at most 40
        // pixels up or down.
        const int64_t y = static_cast<int64_t>(TMath::sinfx(angle)) * particle.r / 8 + particle.y0;
        if (x >= 0 && x < limitX && y >= 0 && y < limitY) {
            spot.drawn = true;
            spot.x = static_cast<int>(x / 65536);
            spot.y = static_cast<int>(y / 65536);
            spot.colour = fade | particle.colour;
        }
    }
}

// The caller owns the effect; null also means that its allocation failed.
TransitionBase* CreateParticleEffect(int index, int workers) {
    switch (index) {
    case 0:
        return new (std::nothrow) TransitionParticle(false, workers);
    case 1:
        return new (std::nothrow) TransitionParticle2(workers);
    case 2:
        return new (std::nothrow) TransitionParticle(true, workers);
    default:
        return nullptr;
    }
}

} // namespace Velmora
