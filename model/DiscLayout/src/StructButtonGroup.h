// StructButtonGroup: the ordinary buttons of a menu page, in the order they were added.
#pragma once

#include "StructBase.h"

#include <memory>
#include <vector>

namespace Velmora {

class GlyphButton;
class ILGlyphButton;

// Owns its buttons and becomes their parent. Calls no visitor operation of its own.
class StructButtonGroup : public StructBase {
public:
    explicit StructButtonGroup(StructBase* parent);
    StructButtonGroup(const StructButtonGroup&) = delete;
    StructButtonGroup& operator=(const StructButtonGroup&) = delete;
    ~StructButtonGroup() override;

    void Accept(ILStructVisitor& visitor) override;
    // Takes `button` (null is ignored) and becomes its parent; marks nothing modified.
    void AddButton(GlyphButton* button);
    unsigned GetButtonCount() const { return static_cast<unsigned>(m_buttons.size()); }
    // ArrayIndexOutOfBoundsException "StructButtonGroup::GetButton" at or beyond the count.
    ILGlyphButton* GetButton(unsigned index);
    // The first selected button, or null.
    ILGlyphButton* GetSelectedButton();

private:
    std::vector<std::unique_ptr<GlyphButton>> m_buttons;
};

} // namespace Velmora
