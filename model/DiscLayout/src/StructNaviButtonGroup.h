// StructNaviButtonGroup: the top, previous and next buttons of a menu page and their transitions.
#pragma once

#include "StructBase.h"

#include "Utility/LGuid.h"

#include <memory>

namespace Velmora {

class GlyphButton;
class ILGlyphButton;
class StructMenu;

// Owns the three buttons but is not their parent (the menu is). Remembers for each the plug-in and
// transition identifiers its link plays. Modified when its own mark or any button's is set.
class StructNaviButtonGroup : public StructBase {
public:
    explicit StructNaviButtonGroup(StructBase* parent);
    StructNaviButtonGroup(const StructNaviButtonGroup&) = delete;
    StructNaviButtonGroup& operator=(const StructNaviButtonGroup&) = delete;
    ~StructNaviButtonGroup() override;

    // Next, previous, top.
    void Accept(ILStructVisitor& visitor) override;
    bool IsModified() override;

    // Each deletes the button it replaces, takes `button` (null allowed) and the two identifiers and
    // marks the group modified.
    void SetTopButton(GlyphButton* button, const LGuid& pluginGuid, const LGuid& transitionGuid);
    void SetPreviousButton(GlyphButton* button, const LGuid& pluginGuid, const LGuid& transitionGuid);
    void SetNextButton(GlyphButton* button, const LGuid& pluginGuid, const LGuid& transitionGuid);
    ILGlyphButton* GetTopButton();
    ILGlyphButton* GetPreviousButton();
    ILGlyphButton* GetNextButton();
    // Links the button to `menu`: plainly when either kept identifier is null, else with new transition
    // data of both; marks the group. Nothing without the button.
    void LinkTopButton(StructMenu* menu);
    // Keeps the identifiers first, only when there is a top button.
    void LinkTopButton(StructMenu* menu, const LGuid& pluginGuid, const LGuid& transitionGuid);
    void LinkNextButton(StructMenu* menu);

private:
    struct Slot {
        std::unique_ptr<GlyphButton> button;
        LGuid pluginGuid;
        LGuid transitionGuid;
    };
    void setButton(Slot& slot, GlyphButton* button, const LGuid& pluginGuid, const LGuid& transitionGuid);
    void linkButton(Slot& slot, StructMenu* menu);

    Slot m_top;
    Slot m_previous;
    Slot m_next;
};

} // namespace Velmora
