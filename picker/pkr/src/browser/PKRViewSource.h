// The contents of one location as a view shows them. What the controls ask of it so far: whether the
// location offers the pane's extra command (32848 of its context menu).
#pragma once

namespace Velmora {

class PKRViewSource {
public:
    virtual ~PKRViewSource() = default;
    // Non-zero enables command 32848 of the contents pane's context menu.
    virtual bool QueryCapability() = 0;
};

} // namespace Velmora
