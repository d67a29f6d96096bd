// AttackMovieApplier and ShakeListGenerator: the opening before the top menu (a movie, a movie shake
// of random clips or an effect page) and the random clip list of a shake.
#pragma once


#include "StyleKeeper/ILShakeListGenerator.h"

#include "AssetItem/ILAssetItemList.h"
#include "Utility/LRandom.h"

namespace Velmora {

class ILDvdStructManager;
class ILDvdTheme;
class LVideoTime;
struct DvdInformation;

// Random clips of the structure's stills and movie units: each starts at a random position (12-bit
// resolution over the total duration) and runs to the end of its unit's span. The manager is lent; the
// generator keeps its own random sequence (seed 1 unless given). One thread.
class ShakeListGenerator : public ILShakeListGenerator {
public:
    explicit ShakeListGenerator(ILDvdStructManager& manager, uint32_t seed = 1u);
    ILAssetItemList MakeShakeList(ILAssetItemList& list, LVideoTime& duration, unsigned count) override;
    LRandom& GetRandom() { return m_random; }

private:
    ILDvdStructManager& m_manager;
    LRandom m_random;
};

// Puts a theme's opening into the structure as the root's first-play unit and hands effect pages their
// material. The manager (and the shake generator, when given) are lent. Without a media catalogue the
// openings are skipped. One thread.
class AttackMovieApplier {
public:
    // Without `shakes` a ShakeListGenerator of its own (seed 1) picks the clips.
    explicit AttackMovieApplier(ILDvdStructManager& manager, ILShakeListGenerator* shakes = nullptr);

    void Apply(const ILDvdTheme& theme, const DvdInformation& layout);
    void ApplyMaterial(const DvdInformation& layout);
    // The current background material handed back to the manager with an empty opening clip and the
    // root's material flag and numbers.
    static void HandMaterialBack(ILDvdStructManager& manager);

private:
    ILDvdStructManager& m_manager;
    ILShakeListGenerator* m_shakes;
};

} // namespace Velmora
