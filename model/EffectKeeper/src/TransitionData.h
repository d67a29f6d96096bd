// TransitionData and TransitionDataSceneChange: the catalogue entries, and the one way effects are made.
#pragma once

#include "EffectKeeper/ILTransitionDataSceneChange.h"
#include "CoreKit/LString.h"
#include "TransitionInterface/TransitionInfo.h"

namespace Velmora {

class ILDvdStructManager;

// Makes an effect of `kind` through a plug-in's CreateInstance for the current video system, sets its
// frame rate (25000/1000 PAL, 30000/1001 otherwise) and hands a movie shake the structure `host`.
// Null when `create` is null or the plug-in refuses.
ITransition* CreateEffect(CreateInstanceFunction create, const GUID* kind, ILDvdStructManager* host);

// An entry for one plug-in library: its display name, GUID and CreateInstance.
class TransitionData : public virtual ILTransitionData {
public:
    TransitionData(ILDvdStructManager* host, LString name, const GUID& pluginId,
                   CreateInstanceFunction create);
    ~TransitionData() override;

    const GUID* GetGuid() const override { return &m_pluginId; }
    const LString& GetName() const override { return m_name; }
    ITransition* CreateTransition(const GUID* kind) override;

private:
    ILDvdStructManager* m_host;
    LString m_name;
    GUID m_pluginId;
    CreateInstanceFunction m_create;
};

// A scene-change entry: answers for the effects through the manager's shared scene-change object
// (not owned; may be null).
class TransitionDataSceneChange final : public TransitionData, public ILTransitionDataSceneChange {
public:
    TransitionDataSceneChange(ILDvdStructManager* host, ITransition* sceneChange, LString name,
                              const GUID& pluginId, CreateInstanceFunction create);
    ~TransitionDataSceneChange() override;

    int GetEffectCount() override;
    ITransition* CreateEffect(int index) override;
    ITransition* CreateTransition(const GUID* kind) override {
        return TransitionData::CreateTransition(kind);
    }
    LString GetEffectName(int index) override;
    GUID GetEffectGuid(int index) override;
    int GetEffectDuration(int index) override;

private:
    ITransition* m_sceneChange;
};

} // namespace Velmora
