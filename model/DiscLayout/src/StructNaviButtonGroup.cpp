// StructNaviButtonGroup: replacing and linking the navigation buttons.
#include "StructNaviButtonGroup.h"

#include "GlyphButton.h"
#include "StructMenu.h"

namespace Velmora {

StructNaviButtonGroup::StructNaviButtonGroup(StructBase* parent) : StructBase(parent) {}

StructNaviButtonGroup::~StructNaviButtonGroup() = default;

void StructNaviButtonGroup::Accept(ILStructVisitor& visitor) {
    for (Slot* slot : {&m_next, &m_previous, &m_top}) {
        if (slot->button) {
            slot->button->Accept(visitor);
        }
    }
}

bool StructNaviButtonGroup::IsModified() {
    if (StructBase::IsModified()) {
        return true;
    }
    for (Slot* slot : {&m_top, &m_previous, &m_next}) {
        if (slot->button && slot->button->IsModified()) {
            return true;
        }
    }
    return false;
}

void StructNaviButtonGroup::setButton(Slot& slot, GlyphButton* button, const LGuid& pluginGuid,
                                      const LGuid& transitionGuid) {
    slot.button.reset(button);
    slot.pluginGuid = pluginGuid;
    slot.transitionGuid = transitionGuid;
    SetModified();
}

void StructNaviButtonGroup::SetTopButton(GlyphButton* button, const LGuid& pluginGuid,
                                         const LGuid& transitionGuid) {
    setButton(m_top, button, pluginGuid, transitionGuid);
}

void StructNaviButtonGroup::SetPreviousButton(GlyphButton* button, const LGuid& pluginGuid,
                                              const LGuid& transitionGuid) {
    setButton(m_previous, button, pluginGuid, transitionGuid);
}

void StructNaviButtonGroup::SetNextButton(GlyphButton* button, const LGuid& pluginGuid,
                                          const LGuid& transitionGuid) {
    setButton(m_next, button, pluginGuid, transitionGuid);
}

ILGlyphButton* StructNaviButtonGroup::GetTopButton() {
    return m_top.button.get();
}

ILGlyphButton* StructNaviButtonGroup::GetPreviousButton() {
    return m_previous.button.get();
}

ILGlyphButton* StructNaviButtonGroup::GetNextButton() {
    return m_next.button.get();
}

void StructNaviButtonGroup::linkButton(Slot& slot, StructMenu* menu) {
    if (!slot.button) {
        return;
    }
    if (slot.pluginGuid.IsNullGuid() || slot.transitionGuid.IsNullGuid()) {
        slot.button->SetLink(menu);
    } else {
        slot.button->SetLinkWithTransition(menu, nullptr, nullptr, slot.pluginGuid, slot.transitionGuid);
    }
    SetModified();
}

void StructNaviButtonGroup::LinkTopButton(StructMenu* menu) {
    linkButton(m_top, menu);
}

void StructNaviButtonGroup::LinkTopButton(StructMenu* menu, const LGuid& pluginGuid,
                                          const LGuid& transitionGuid) {
    if (!m_top.button) {
        return;
    }
    m_top.pluginGuid = pluginGuid;
    m_top.transitionGuid = transitionGuid;
    linkButton(m_top, menu);
}

void StructNaviButtonGroup::LinkNextButton(StructMenu* menu) {
    linkButton(m_next, menu);
}

} // namespace Velmora
