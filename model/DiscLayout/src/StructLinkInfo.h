// StructLinkInfo: a button's link to the node it plays, and the factories of links and transition data.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructLinkInfo.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class LGuid;
class LString;
class StructMediaUnit;

// Owns its transition data (whose parent is the button, not the link); holds the target weakly
// through the target's liveness token, so a target deleted elsewhere reads as no target.
class StructLinkInfo : public StructBase, public virtual ILStructLinkInfo {
public:
    StructLinkInfo(StructBase* parent, StructBase* target);
    StructLinkInfo(StructBase* parent, StructBase* target, StructMediaUnit* transitionData);
    StructLinkInfo(const StructLinkInfo&) = delete;
    StructLinkInfo& operator=(const StructLinkInfo&) = delete;
    ~StructLinkInfo() override;

    void Accept(ILStructVisitor& visitor) override;
    // A link is never selected.
    void SetSelected() override {}
    void ClearSelected() override {}
    bool IsSelected() override { return false; }

    ILStructBase* GetLinkedStruct() override { return GetTarget(); }
    void SetTransitionData(ILStructMediaUnit* unit) override;
    void DeleteTransitionData() override;
    ILStructMediaUnit* GetTransitionData() override;
    unsigned GetLinkedListIndex() override;
    unsigned GetLinkedContentIndex() override;
    unsigned GetLinkedMenuGroupIndex() override;
    unsigned GetLinkedMenuIndex() override;
    ILStructMenu* GetAncestorMenu() override;

    // The target while it lives, else null.
    StructBase* GetTarget() const;
    // The target's title: a title's name, a slide show's album name, a chapter's caption title, a
    // still's caption or a menu's group heading. NoSuchElementException "StructLinkInfo::GetLinkedTitle"
    // for any other target or none; SetLinkedTitle throws the same ("StructLinkInfo::SetLinkedTitle").
    const LString& GetLinkedTitle();
    void SetLinkedTitle(const LString& title);

private:
    StructBase& requireTarget(const char* site) const;

    StructBase* m_target;
    std::weak_ptr<void> m_targetAlive;
    std::unique_ptr<StructMediaUnit> m_transitionData;
};

// A plain link from `button` to `target`; null when the target is not a node of this model.
StructLinkInfo* CreateLinkInfo(StructBase* button, ILStructBase* target);
// A link with new transition data (see CreateTransitionData); null when the target is not a node of
// this model or the data cannot be made.
StructLinkInfo* CreateLinkInfoWithTransition(StructBase* button, ILStructBase* target,
                                                            const std::shared_ptr<ILAssetItem>& media,
                                                            std::shared_ptr<ILAssetItem> audio,
                                                            const LGuid& pluginGuid,
                                                            const LGuid& transitionGuid);
// A plain media unit when `pluginGuid` is null, else a transition unit of the two identifiers; both
// with `parent`, the two items and CONVERSION_NONE. Null only when memory runs out; the caller owns it.
StructMediaUnit* CreateTransitionData(StructBase* parent,
                                                     const std::shared_ptr<ILAssetItem>& media,
                                                     std::shared_ptr<ILAssetItem> audio,
                                                     const LGuid& pluginGuid, const LGuid& transitionGuid);

} // namespace Velmora
