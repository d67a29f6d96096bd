// TransitionSceneChange and SceneChange: the scene-change plug-in's effect object. It lists the built-in
// cut and the effects of the pt libraries beside the plug-in, plays the one chosen between two clips,
// and renders the transition frame by frame at 640 x 480.
#pragma once

#include "ptCommon/PtEffectRegistry.h"
#include "ptCommon/TransitionBase.h"

#include "TBaseU/TImage.h"
#include "TransitionFramework/Transition.h"
#include "TransitionInterface/ITransitionSceneChange.h"

#include <memory>
#include <string>

namespace Velmora {

class ILAssetItem;

// The id a GUID names: its first field XOR the scene-change kind's when its last twelve bytes are the
// kind's; 0 otherwise (the kind itself too).
uint32_t DecodeEffectId(const GUID& guid);

// The ITransitionSceneChange side: clips, length, the registry and the selection. Not made alone.
class TransitionSceneChange : public Transition, public virtual ITransitionSceneChange {
public:
    // `folder` holds the pt libraries and ptBlank.txt (the plug-in's own folder).
    explicit TransitionSceneChange(std::u16string folder);
    ~TransitionSceneChange() override;

    void SetClips(std::shared_ptr<ILAssetItem> outgoing, int outgoingRotation,
                  std::shared_ptr<ILAssetItem> incoming, int incomingRotation) override;
    void SetLength(const LVideoTime& time) override;
    void SelectEffect(int value) override;
    int GetEffectCount() override;
    GUID GetEffectGuid(int idOrIndex) override;
    LString GetEffectName(int idOrIndex) override;
    LString GetEffectNameByGuid(const GUID* guid) override;
    int GetEffectDuration(int idOrIndex) override;
    int GetEffectId(int index) override;

    const GUID* GetKind() override { return &m_selection; }
    int GetLength() override { return m_length; }
    // A new object with this one's frame rate, clips, turns, length and selection; it builds its own
    // scene at its first render call.
    ITransition* Clone() override;

protected:
    const std::u16string& GetFolder() const { return m_folder; }

    std::shared_ptr<ILAssetItem> m_outgoing;
    std::shared_ptr<ILAssetItem> m_incoming;
    int m_outgoingRotation = 0;
    int m_incomingRotation = 0;
    int m_selectedId = 0;
    int m_length = 0;
    std::u16string m_folder;
    PtEffectRegistry m_registry;
    TransitionBase* m_current = nullptr; // owned by the registry
    GUID m_selection{};
};

// The drawing side: two picture sources, a work picture the effect draws into, and the opaque copy of
// it the stage shows through its one cast "frame" at frames 1 to the length.
class SceneChange final : public TransitionSceneChange {
public:
    explicit SceneChange(std::u16string folder);
    ~SceneChange() override;

    ITransition* Create() override;
    void BuildScene() override;
    void UpdateFrame(int frame, int width, int height, bool mode1) override;

private:
    // The clip's next picture fitted into the stage (32 bits), or null when the source gave none new.
    std::unique_ptr<TImage> FetchPicture(TImage* source, ILAssetItem& item, int rotation);

    std::unique_ptr<TImage> m_outgoingSource;
    std::unique_ptr<TImage> m_incomingSource;
    std::unique_ptr<TImage> m_work;
    std::unique_ptr<TImage> m_output;
};

} // namespace Velmora
