// IAsStructCreator: the five steps that turn a DVD structure into an engine project.
#pragma once

#include <functional>
#include <memory>

class LAsProject;

namespace Velmora {

class AssetItemConversionList;
class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;
struct AudioTimelineResults;

// What a structure creator is made from: the structure, the effects, the media catalogue, the
// project to fill and the run's conversion results (borrowed).
struct AsStructCreatorContext {
    ILDvdStructManager& structure;
    ILEffectKeeper& effects;
    ILAssetItemManager& items;
    LAsProject& project;
    AssetItemConversionList* visualList;
    const AudioTimelineResults* audioTimelines;
    AssetItemConversionList* audioList;
};

// One creator per run; it owns the run's intermediate structure, which goes with it. The project
// generator calls the steps in this order, each only while no abort was asked for.
class IAsStructCreator {
public:
    virtual ~IAsStructCreator() = default;
    // (1) The movie objects of the cut lists.
    virtual void CreateMovieStructs() = 0;
    // (2) The slide-show objects of the still lists.
    virtual void CreateSlideshowStructs(bool forBurning) = 0;
    // (3) The menu objects.
    virtual void CreateMenuStructs() = 0;
    // (4) The opening-movie stream.
    virtual void CreateAttackStruct() = 0;
    // (5) Everything into the engine project.
    virtual void GenerateAsProject(bool forBurning) = 0;
};

using AsStructCreatorFactory = std::function<std::unique_ptr<IAsStructCreator>(const AsStructCreatorContext&)>;

} // namespace Velmora
