// AsLayoutBuilderManager: the one implementation of the project generator manager.
#pragma once

#include "ConvertManager.h"
#include "ConvertNotifier.h"
#include "ConvertObservable.h"

#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"

#include <memory>

namespace Velmora {

// The manager's observable: the notifier sends through it, callers register with it.
class AsLayoutBuilderObservable : public ConvertObservable {
public:
    ~AsLayoutBuilderObservable() override;
};

// See ILAsLayoutBuilderManager.
class AsLayoutBuilderManager : public ILAsLayoutBuilderManager {
public:
    AsLayoutBuilderManager(ILDvdStructManager& structure, ILAssetItemManager& items, ILEffectKeeper& effects,
                           std::shared_ptr<ILAsProjectSession> session,
                           const ConvertStageFactory& makeStages = MakeEngineConvertStages);
    ~AsLayoutBuilderManager() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void CreateDvdBurnProject(int32_t targetBitrate) override;
    void CreateSnugfitDvdBurnProject(int32_t targetBitrate) override;
    void CreateQuickPreviewProject(int32_t targetBitrate) override;
    void CreateElaboratePreviewProject(int32_t targetBitrate) override;
    uint32_t EstimateDvdBurnTime() override;
    uint32_t EstimateSnugfitDvdBurnTime(int32_t targetBitrate) override;
    uint32_t EstimateQuickPreviewTime() override;
    uint32_t EstimateElaboratePreviewTime() override;
    uint64_t AddBurnMargin(uint64_t first, uint64_t size) override;
    uint64_t AddSnugfitBurnMargin(uint64_t first, uint64_t size) override;
    void AbortConversion() override;
    std::shared_ptr<ILAsProjectSession> DetachAsProjectSession() override;

private:
    // Closes the session's project and hands it a new empty one; false when that cannot be done.
    bool prepareProject();
    void create(ConvertKind kind, int32_t targetBitrate, const char* operation);

    ILDvdStructManager& m_structure;
    AsLayoutBuilderObservable m_observable;
    ConvertNotifier m_notifier;
    // Declared before the conversion manager, so a running thread has ended before the session (and
    // with it, maybe, the project the thread generates into) goes.
    std::shared_ptr<ILAsProjectSession> m_session;
    ConvertManager m_convertManager;
};

} // namespace Velmora
