// StructButtonGroup: adding, finding and walking the ordinary buttons.
#include "StructButtonGroup.h"

#include "GlyphButton.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

// Holds a page's buttons in the order they arrive and lends out plain pointers to them, by index,
// by selection or through a visitor, while the group keeps ownership.
StructButtonGroup::StructButtonGroup(StructBase* parent) : StructBase(parent) {}

StructButtonGroup::~StructButtonGroup() = default;

void StructButtonGroup::Accept(ILStructVisitor& visitor) {
    for (auto& button : m_buttons) {
        button->Accept(visitor);
    }
}

void StructButtonGroup::AddButton(GlyphButton* button) {
    if (button == nullptr) {
        return;
    }
    button->SetParent(this);
    // From here the vector deletes the button, so the caller must not.
    m_buttons.emplace_back(button);
}

ILGlyphButton* StructButtonGroup::GetButton(unsigned index) {
    if (index >= m_buttons.size()) {
        throw ArrayIndexOutOfBoundsException("StructButtonGroup::GetButton");
    }
    return m_buttons[index].get();
}

ILGlyphButton* StructButtonGroup::GetSelectedButton() {
    // The scan follows insertion order: with buttons 1 and 3 both selected, button 1 is returned.
    for (auto& button : m_buttons) {
        if (button->IsSelected()) {
            return button.get();
        }
    }
    return nullptr;
}

} // namespace Velmora
