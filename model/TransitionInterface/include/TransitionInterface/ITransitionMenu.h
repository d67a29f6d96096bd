// ITransitionMenu: the menu-page face of an effect object of a menu-theme plug-in.
#pragma once

#include "TransitionInterface/ITransition.h"

namespace Velmora {

class ILStructLinkInfo;
class ILStructMenu;

// Reached from an ITransition by dynamic_cast. For a link transition the host calls SetOption with the
// 0-based index of the button (in the link's menu) that owns the link, then SetMenus(menu, link); for a
// menu page of its own, or a menu's background still, SetMenus(menu, null). SetOption comes first,
// because SetMenus copies the option into the menu information. Threads as ITransition.
class TRANSITIONINTERFACE_API ITransitionMenu : public virtual ITransition {
public:
    // The menu the page shows and, for the ten transition kinds, the link whose destination menu the
    // page leads to (may be null). Neither is owned; both must outlive the object's rendering.
    virtual void SetMenus(ILStructMenu* source, ILStructLinkInfo* link) = 0;
    // The frame (from 1) that the authoring side renders as the menu's background still.
    virtual int GetStillFrame() = 0;
    // The 0-based index of the button whose link is played (used by the PlayChapter kind).
    virtual void SetOption(int option) = 0;

protected:
    ~ITransitionMenu() override;
};

} // namespace Velmora
