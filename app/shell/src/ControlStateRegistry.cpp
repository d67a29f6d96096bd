// The control-state values over TRegistry (the current user's hive only).
#include "ReelcraftShell/ControlStateRegistry.h"

#include "TBaseU/TSystemInfo.h"

namespace Velmora {
namespace {

int ControlIdOf(CWnd* control) {
    return static_cast<int>(GetWindowLongW(control->m_hWnd, GWL_ID));
}

} // namespace

CString ControlStateRegistry::MakeValueName(int controlId, int subIndex) const {
    CString name;
    if (subIndex < 0) {
        name.Format(u"%04x-%04x", m_dialogId, controlId);
    } else {
        name.Format(u"%04x-%04x-%02x", m_dialogId, controlId, subIndex);
    }
    return name;
}

bool ControlStateRegistry::WriteUInt32(const char16_t* name, uint32_t value) {
    TRegistry registry;
    return registry.Open(TRegistry::Root::CurrentUser, Reelcraft::kControlStateKey, true) &&
           registry.WriteUInt32(name, value);
}

bool ControlStateRegistry::WriteString(const char16_t* name, const CString& text) {
    TRegistry registry;
    return registry.Open(TRegistry::Root::CurrentUser, Reelcraft::kControlStateKey, true) &&
           registry.WriteString(name, text.Str());
}

bool ControlStateRegistry::ReadUInt32(const char16_t* name, uint32_t& value) {
    TRegistry registry;
    return registry.Open(TRegistry::Root::CurrentUser, Reelcraft::kControlStateKey, false) &&
           registry.FindItem(name, Os::REG_DWORD, 4) && registry.FindUInt32(name, value);
}

bool ControlStateRegistry::ReadString(const char16_t* name, CString& text) {
    TRegistry registry;
    std::u16string found;
    if (!registry.Open(TRegistry::Root::CurrentUser, Reelcraft::kControlStateKey, false) ||
        !registry.FindItem(name, Os::REG_SZ, 512) || !registry.FindString(name, found)) {
        return false;
    }
    text = CString(found);
    return true;
}

bool ControlStateRegistry::SaveCheck(CWnd* button) const {
    if (!button) {
        return false;
    }
    return WriteUInt32(MakeValueName(ControlIdOf(button)),
                       static_cast<uint32_t>(button->SendMessage(BM_GETCHECK)));
}

bool ControlStateRegistry::RestoreCheck(CWnd* button) const {
    uint32_t state = 0;
    if (!button || !ReadUInt32(MakeValueName(ControlIdOf(button)), state)) {
        return false;
    }
    button->SendMessage(BM_SETCHECK, state);
    return true;
}

bool ControlStateRegistry::SaveListSelection(CWnd* listBox) const {
    if (!listBox) {
        return false;
    }
    const auto index = static_cast<int32_t>(listBox->SendMessage(LB_GETCURSEL));
    return WriteUInt32(MakeValueName(ControlIdOf(listBox)), static_cast<uint32_t>(index));
}

bool ControlStateRegistry::RestoreListSelection(CWnd* listBox) const {
    uint32_t index = 0;
    if (!listBox || !ReadUInt32(MakeValueName(ControlIdOf(listBox)), index)) {
        return false;
    }
    listBox->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<int32_t>(index)));
    return true;
}

bool ControlStateRegistry::SaveComboText(CWnd* comboBox) const {
    if (!comboBox) {
        return false;
    }
    CString text;
    const auto selected = static_cast<int>(comboBox->SendMessage(CB_GETCURSEL));
    if (selected >= 0) {
        const auto length =
            static_cast<int>(comboBox->SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(selected)));
        if (length > 0) {
            comboBox->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(selected),
                                  reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
            text.ReleaseBuffer();
        }
    } else {
        comboBox->GetWindowText(text);
    }
    return WriteString(MakeValueName(ControlIdOf(comboBox)), text);
}

bool ControlStateRegistry::RestoreComboText(CWnd* comboBox) const {
    CString text;
    if (!comboBox || !ReadString(MakeValueName(ControlIdOf(comboBox)), text)) {
        return false;
    }
    if (static_cast<int>(comboBox->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text.GetString()))) < 0) {
        comboBox->SetWindowText(text);
    }
    return true;
}

bool ControlStateRegistry::SaveSliderPos(CWnd* slider) const {
    if (!slider) {
        return false;
    }
    const auto position = static_cast<int32_t>(slider->SendMessage(TBM_GETPOS));
    return WriteUInt32(MakeValueName(ControlIdOf(slider)), static_cast<uint32_t>(position));
}

bool ControlStateRegistry::RestoreSliderPos(CWnd* slider) const {
    uint32_t position = 0;
    if (!slider || !ReadUInt32(MakeValueName(ControlIdOf(slider)), position)) {
        return false;
    }
    slider->SendMessage(TBM_SETPOS, TRUE, static_cast<LPARAM>(static_cast<int32_t>(position)));
    return true;
}

bool ControlStateRegistry::SaveIndexedValue(CWnd* control, int subIndex, uint32_t value) const {
    return control && WriteUInt32(MakeValueName(ControlIdOf(control), subIndex), value);
}

bool ControlStateRegistry::RestoreIndexedValue(CWnd* control, int subIndex, uint32_t& value) const {
    return control && ReadUInt32(MakeValueName(ControlIdOf(control), subIndex), value);
}

bool ControlStateRegistry::RestoreIndexedFlag(CWnd* control, int subIndex, bool& flag) const {
    uint32_t value = 0;
    if (!RestoreIndexedValue(control, subIndex, value)) {
        return false;
    }
    flag = value != 0;
    return true;
}

bool ControlStateRegistry::SaveRect(const char16_t* name, const RECT& rect) const {
    const CString base = CString(name) + u"-";
    bool all = WriteUInt32(base + u"left", static_cast<uint32_t>(rect.left));
    all = WriteUInt32(base + u"top", static_cast<uint32_t>(rect.top)) && all;
    all = WriteUInt32(base + u"right", static_cast<uint32_t>(rect.right)) && all;
    all = WriteUInt32(base + u"bottom", static_cast<uint32_t>(rect.bottom)) && all;
    return all;
}

bool ControlStateRegistry::LoadRect(const char16_t* name, RECT& rect) const {
    const CString base = CString(name) + u"-";
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!ReadUInt32(base + u"left", left) || !ReadUInt32(base + u"top", top) ||
        !ReadUInt32(base + u"right", right) || !ReadUInt32(base + u"bottom", bottom)) {
        return false;
    }
    rect.left = static_cast<int32_t>(left);
    rect.top = static_cast<int32_t>(top);
    rect.right = static_cast<int32_t>(right);
    rect.bottom = static_cast<int32_t>(bottom);
    return true;
}

} // namespace Velmora
