// The project generator as the writer jobs use it, and the factory the jobs make it with.
#pragma once

#include "AsLayoutBuilder/ILAsProjectSession.h"

#include <cstdint>
#include <memory>

class QelObserver;

namespace Velmora {

class ILAssetItemManager;
class ILDvdStructManager;
class ILEffectKeeper;

// The generator manager's operations in their order; results reach the observers as
// LGenerationResult records.
class ILAsLayoutBuilderManager {
public:
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual void CreateDvdBurnProject(int32_t targetBitrate) = 0;
    virtual void CreateSnugfitDvdBurnProject(int32_t targetBitrate) = 0;
    virtual void CreateQuickPreviewProject(int32_t targetBitrate) = 0;
    virtual void CreateElaboratePreviewProject(int32_t targetBitrate) = 0;
    virtual uint32_t EstimateDvdBurnTime() = 0;
    virtual uint32_t EstimateSnugfitDvdBurnTime(int32_t targetBitrate) = 0;
    virtual uint32_t EstimateQuickPreviewTime() = 0;
    virtual uint32_t EstimateElaboratePreviewTime() = 0;
    virtual uint64_t AddBurnMargin(uint64_t first, uint64_t second) = 0;
    virtual uint64_t AddSnugfitBurnMargin(uint64_t first, uint64_t second) = 0;
    virtual void AbortConversion() = 0;
    virtual std::shared_ptr<ILAsProjectSession> DetachAsProjectSession() = 0;

protected:
    virtual ~ILAsLayoutBuilderManager() = default;
};

} // namespace Velmora

namespace Velmora::DiscScribe {

using GeneratorFactory = ILAsLayoutBuilderManager* (*)(ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&,
                                                       std::shared_ptr<ILAsProjectSession>);
// The factory the jobs make their generator with (the library's own unless a test replaced it).
GeneratorFactory CurrentGeneratorFactory();
// Null gives the library's own back.
void SetGeneratorFactory(GeneratorFactory factory);

} // namespace Velmora::DiscScribe
