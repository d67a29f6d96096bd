// The catalogue entries and the making of effect objects at the video system's frame rate.
#include "TransitionData.h"

#include "CoreKit/Log.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"

#include <utility>

namespace Velmora {

namespace {

// Makes effect objects and answers catalogue queries about them. Both entry classes end in the
// free function CreateEffect, which calls the plug-in's entry point and then sets up the new
// object for the current video system. The scene-change entry looks up names, ids and durations by
// index in the shared scene-change object; when that object is null or of another type, the
// queries answer with zero, null or empty values.
ITransitionSceneChange* AsSceneChange(ITransition* effect) {
    return effect != nullptr ? dynamic_cast<ITransitionSceneChange*>(effect) : nullptr;
}

} // namespace

ITransition* CreateEffect(CreateInstanceFunction create, const GUID* kind, ILDvdStructManager* host) {
    if (create == nullptr) {
        return nullptr;
    }
    // Read once, so the flag given to the plug-in and the frame rate set below agree.
    const bool pal = LVideoSystemSetting::IsVideoSystemPal();
    ITransition* effect = create(kind, pal);
    if (effect == nullptr) {
        return nullptr;
    }
    if (pal) {
        effect->SetFrameRate(25000, 1000);
    } else {
        // 30000 / 1001 is about 29.97 frames a second; the PAL pair 25000 / 1000 is exactly 25.
        effect->SetFrameRate(30000, 1001);
    }
    // The cast yields null for effects without this interface, which therefore never receive the
    // host.
    if (auto* shake = dynamic_cast<ITransitionShake*>(effect)) {
        shake->SetStructManager(host);
    }
    return effect;
}

TransitionData::TransitionData(ILDvdStructManager* host, LString name, const GUID& pluginId,
                               CreateInstanceFunction create)
    : m_host(host), m_name(std::move(name)), m_pluginId(pluginId), m_create(create) {}

TransitionData::~TransitionData() = default;

ITransition* TransitionData::CreateTransition(const GUID* kind) {
    return CreateEffect(m_create, kind, m_host);
}

TransitionDataSceneChange::TransitionDataSceneChange(ILDvdStructManager* host, ITransition* sceneChange,
                                                     LString name, const GUID& pluginId,
                                                     CreateInstanceFunction create)
    : TransitionData(host, std::move(name), pluginId, create), m_sceneChange(sceneChange) {}

TransitionDataSceneChange::~TransitionDataSceneChange() = default;

int TransitionDataSceneChange::GetEffectCount() {
    ITransitionSceneChange* sceneChange = AsSceneChange(m_sceneChange);
    return sceneChange != nullptr ? sceneChange->GetEffectCount() : 0;
}

ITransition* TransitionDataSceneChange::CreateEffect(int index) {
    ITransitionSceneChange* sceneChange = AsSceneChange(m_sceneChange);
    if (sceneChange == nullptr) {
        return nullptr;
    }
    const int id = sceneChange->GetEffectId(index);
    // An id of 0 stands for no effect at this index, so no GUID is built from it.
    if (id == 0) {
        return nullptr;
    }
    const GUID effect = TransitionKind::SceneChangeEffectGuid(static_cast<uint32_t>(id));
    // Inside this class the member CreateEffect(int) hides the free function of that name;
    // CreateTransition reaches it from the base class.
    return CreateTransition(&effect);
}

LString TransitionDataSceneChange::GetEffectName(int index) {
    ITransitionSceneChange* sceneChange = AsSceneChange(m_sceneChange);
    return sceneChange != nullptr ? sceneChange->GetEffectName(index) : LString();
}

GUID TransitionDataSceneChange::GetEffectGuid(int index) {
    ITransitionSceneChange* sceneChange = AsSceneChange(m_sceneChange);
    return sceneChange != nullptr ? sceneChange->GetEffectGuid(index) : LGuid::m_nullGuid;
}

int TransitionDataSceneChange::GetEffectDuration(int index) {
    ITransitionSceneChange* sceneChange = AsSceneChange(m_sceneChange);
    return sceneChange != nullptr ? sceneChange->GetEffectDuration(index) : 0;
}

} // namespace Velmora
