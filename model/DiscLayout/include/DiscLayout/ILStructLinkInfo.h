// ILStructLinkInfo: the link of a button: the node it plays and the transition data on the way.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

namespace Velmora {

class ILStructMediaUnit;
class ILStructMenu;

// The link owns its transition data, never its target. It keeps the target weakly: once the target
// node is destroyed the link reads as having none (GetLinkedStruct null, the index questions and the
// title throw NoSuchElementException). A link is never selected. No operation locks.
class DISCLAYOUT_API ILStructLinkInfo : public virtual ILStructBase {
public:
    virtual ILStructBase* GetLinkedStruct() = 0;
    // Takes ownership of `unit` (a unit not made by this model is dropped and null stored), deletes the
    // old data and marks the link modified.
    virtual void SetTransitionData(ILStructMediaUnit* unit) = 0;
    // Deletes the data; marks nothing.
    virtual void DeleteTransitionData() = 0;
    virtual ILStructMediaUnit* GetTransitionData() = 0;
    // The target's answers about itself: its title or album index, its position in its list, its menu
    // group index and its menu index. A question the target cannot answer throws its
    // NoSuchElementException; without target NoSuchElementException "StructLinkInfo::<operation>".
    virtual unsigned GetLinkedListIndex() = 0;
    virtual unsigned GetLinkedContentIndex() = 0;
    virtual unsigned GetLinkedMenuGroupIndex() = 0;
    virtual unsigned GetLinkedMenuIndex() = 0;
    // The menu of the owning button; NoSuchElementException "StructLinkInfo::GetAncestorMenu" when the
    // parent is not a button (or "GlyphButton::GetAncestorMenu" when no menu is above it).
    virtual ILStructMenu* GetAncestorMenu() = 0;
    ~ILStructLinkInfo() override;
};

} // namespace Velmora
