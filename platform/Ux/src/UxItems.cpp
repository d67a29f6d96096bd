// Commands, modes, the library's item classes, the command sender hook and the class factory.
#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include "UiRuntime/Messages.h"
#include "os/Text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>

namespace Velmora {

namespace {

// A lighter (amount > 0) or darker (amount < 0) shade of `colour`, `amount` in 1/256.
COLORREF ShadeUxColour(COLORREF colour, int amount) {
    auto shade = [amount](int value) {
        const int target = amount > 0 ? 255 : 0;
        return value + (target - value) * std::abs(amount) / 256;
    };
    return RGB(shade(GetRValue(colour)), shade(GetGValue(colour)), shade(GetBValue(colour)));
}

} // namespace

CUxCommand::CUxCommand(LPCTSTR sender, LPCTSTR name, LPCTSTR text1, LPCTSTR text2, int number, CItem* item)
    : m_sender(sender ? sender : u""), m_name(name ? name : u""), m_text1(text1 ? text1 : u""),
      m_text2(text2 ? text2 : u""), m_number(number), m_item(item) {}

CUxCommandObserver::~CUxCommandObserver() = default;

UINT CUxAttachModeManager::GetMSGID_ModeChanged() {
    static const UINT id = RegisterWindowMessageW(u"Ux.ModeChanged");
    return id;
}

CUxItem::CUxItem() = default;
CUxItem::~CUxItem() = default;

BOOL CUxItem::HasItemMode(LPCTSTR mode) const {
    const CString wanted(mode ? mode : u"");
    return std::any_of(m_modes.begin(), m_modes.end(),
                       [&](const Mode& known) { return known.name.CompareNoCase(wanted) == 0; });
}

BOOL CUxItem::SetItemMode(LPCTSTR mode) {
    const CString wanted(mode ? mode : u"");
    auto found = std::find_if(m_modes.begin(), m_modes.end(),
                              [&](const Mode& known) { return known.name.CompareNoCase(wanted) == 0; });
    if (found == m_modes.end()) {
        return FALSE;
    }
    CItem* item = GetItem();
    m_mode = found->name;
    // A mode's look is the item's attributes of the same names.
    CNodeData look(u"Mode", u"", 0);
    for (const auto& [name, value] : found->looks) {
        look.AddAttribute(name, value);
    }
    item->ApplyLook(look);
    item->UpdateItem();
    item->OnNotifyMessage(CUxAttachModeManager::GetMSGID_ModeChanged(), 0, 0);
    return TRUE;
}

void CUxItem::AttachToStage(CUxStage* stage) {
    m_stage = stage;
    CItem* item = GetItem();
    item->AddFormat(XMLFORMAT{u"Mode",
                              [this](CNodeData& node) { ReadMode(node); },
                              XMLNODE_VALUE,
                              {u"name", u"fill", u"color", u"border", u"text", u"font", u"picture", u"rect", u"visible"}});
    item->AddFormat(XMLFORMAT{u"Command",
                              [this](CNodeData& node) { ReadCommand(node); },
                              XMLNODE_VALUE,
                              {u"event", u"sender", u"name", u"text1", u"text2", u"number"}});
    item->AddFormat(
        XMLFORMAT{u"Hook", [this](CNodeData& node) { ReadHook(node); }, XMLNODE_VALUE, {u"name"}});
}

void CUxItem::ReadMode(CNodeData& node) {
    Mode mode;
    if (!node.GetAttributeString(u"name", mode.name) || mode.name.IsEmpty()) {
        node.Report(u"a mode without a name skipped");
        return;
    }
    for (const auto& [name, value] : node.GetAttributes()) {
        if (!(name == u"name")) {
            mode.looks.emplace_back(name, value);
        }
    }
    m_modes.push_back(std::move(mode));
}

void CUxItem::ReadCommand(CNodeData& node) {
    const CString event = node.GetAttributeString(u"event");
    const CString name = node.GetAttributeString(u"name");
    if (event.IsEmpty() || name.IsEmpty()) {
        node.Report(u"a command without an event or a name skipped");
        return;
    }
    int number = 0;
    if (node.HasAttribute(u"number") && !node.GetNumber(u"number", number)) {
        return;
    }
    if (name.CompareNoCase(u"ChangeScene") == 0 && m_stage != nullptr &&
        !m_stage->CheckSceneName(node, node.GetAttributeString(u"text1"))) {
        return;
    }
    CUxHookCommandSender* sender = CUxHookCommandSender::CreateModule(this);
    sender->SetCommand(event, node.GetAttributeString(u"sender"), name, node.GetAttributeString(u"text1"),
                       node.GetAttributeString(u"text2"), number);
}

void CUxItem::ReadHook(CNodeData& node) {
    const CString name = node.GetAttributeString(u"name");
    CUxClassFactory* factory = m_stage != nullptr ? m_stage->GetClassFactory() : nullptr;
    if (name.IsEmpty() || factory == nullptr || factory->CreateHook(name, this) == nullptr) {
        node.Report(CString(u"unknown hook \"") + name + u"\" skipped");
    }
}

void CUxItemPlain::GetClassNames(std::vector<CString>& names) {
    CItem::GetClassNames(names);
    names.emplace_back(u"CUxItemPlain");
}

BOOL CUxItemPlain::ExistClassName(LPCTSTR className) {
    return CItem::ExistClassName(className);
}

CUxItemButton::CUxItemButton() {
    AddFormat(XMLFORMAT{u"TextDraw",
                        [this](CNodeData& node) {
                            int x = 0;
                            int y = 0;
                            if (node.GetNumber(u"offset", x, y)) {
                                CUxHookTextDraw::GetModule(this)->SetOffset(CPoint(x, y));
                            }
                        },
                        XMLNODE_VALUE,
                        {u"offset"}});
}

void CUxItemButton::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"CUxItemButton");
}

BOOL CUxItemButton::ExistClassName(LPCTSTR className) {
    return CUxItemPlain::ExistClassName(className);
}

void CUxItemButton::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    const COLORREF fill = GetFillColor() == ITEM_NOCOLOR ? RGB(212, 208, 200) : GetFillColor();
    COLORREF face = fill;
    switch (GetItemState()) {
    case ITEMSTATE_HOT:
        face = ShadeUxColour(fill, 48);
        break;
    case ITEMSTATE_PRESSED:
        face = ShadeUxColour(fill, -64);
        break;
    case ITEMSTATE_DISABLED:
        face = RGB(215, 221, 224);
        break;
    default:
        break;
    }
    const COLORREF border = GetBorderColor() == ITEM_NOCOLOR ? ShadeUxColour(fill, -96) : GetBorderColor();
    DrawFillAndBorder(dib, item, clip, face, border);
    CRect text = item;
    if (GetItemState() == ITEMSTATE_PRESSED) {
        const auto* draw = dynamic_cast<CUxHookTextDraw*>(GetHookModule(CUxHookTextDraw::GetModuleName()));
        const CPoint offset = draw != nullptr ? draw->GetOffset() : CPoint(1, 1);
        text.OffsetRect(offset.x, offset.y);
    }
    CItemTextBox::DrawItemText(*this, dib, text, clip, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CUxItemTextBox::GetClassNames(std::vector<CString>& names) {
    CItemTextBox::GetClassNames(names);
    names.emplace_back(u"CUxItemTextBox");
}

BOOL CUxItemTextBox::ExistClassName(LPCTSTR className) {
    return CItemTextBox::ExistClassName(className);
}

CUxHookCommandSender::CUxHookCommandSender() : CItemHookModule(GetModuleName()) {}

CUxHookCommandSender* CUxHookCommandSender::CreateModule(CUxItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    CItem* owner = item->GetItem();
    if (auto* existing = dynamic_cast<CUxHookCommandSender*>(owner->GetHookModule(GetModuleName()))) {
        return existing;
    }
    return static_cast<CUxHookCommandSender*>(owner->AddHookModule(std::make_unique<CUxHookCommandSender>()));
}

void CUxHookCommandSender::SetCommand(LPCTSTR event, const CUxCommand& command) {
    m_bindings.push_back(Binding{CString(event ? event : u""), command});
}

void CUxHookCommandSender::SetCommand(LPCTSTR event, LPCTSTR sender, LPCTSTR name, LPCTSTR text1,
                                      LPCTSTR text2, int number) {
    SetCommand(event, CUxCommand(sender, name, text1, text2, number));
}

void CUxHookCommandSender::SetCommand(LPCTSTR event, LPCTSTR text, const std::vector<CUxCommand>& commands) {
    const CString first(text ? text : u"");
    for (const CUxCommand& command : commands) {
        SetCommand(event, first.IsEmpty() ? command
                                          : CUxCommand(command.GetSender(), command.GetName(), first,
                                                       command.GetText2(), command.GetNumber(), command.GetItem()));
    }
}

CString CUxHookCommandSender::ItemPtr2String(CItem* item) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(item));
    return CString(Os::Utf8ToUtf16(text));
}

CItem* CUxHookCommandSender::String2ItemPtr(LPCTSTR text) {
    const CString value(text ? text : u"");
    if (value.GetLength() < 3 || value.GetLength() > 18 || value[0] != u'0' ||
        (value[1] != u'x' && value[1] != u'X')) {
        return nullptr;
    }
    uintptr_t address = 0;
    for (int i = 2; i < value.GetLength(); ++i) {
        const char16_t c = value[i];
        uintptr_t digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = static_cast<uintptr_t>(c - u'0');
        } else if (c >= u'a' && c <= u'f') {
            digit = static_cast<uintptr_t>(c - u'a' + 10);
        } else if (c >= u'A' && c <= u'F') {
            digit = static_cast<uintptr_t>(c - u'A' + 10);
        } else {
            return nullptr;
        }
        address = address * 16 + digit;
    }
    // Only an item that exists now: the text may be stale or made up.
    const void* pointer = reinterpret_cast<const void*>(address);
    return CItem::IsLiveItem(pointer) ? reinterpret_cast<CItem*>(address) : nullptr;
}

void CUxHookCommandSender::OnItemEvent(CItem* item, LPCTSTR event, CPoint) {
    SendCommands(item, event);
}

void CUxHookCommandSender::SendCommands(CItem* item, LPCTSTR event, LPCTSTR text1, LPCTSTR text2) {
    auto* scene = dynamic_cast<CUxItem*>(item);
    CUxStage* stage = scene != nullptr ? scene->GetUxStage() : nullptr;
    if (stage == nullptr) {
        return;
    }
    const CString name(event ? event : u"");
    // A command may change what the hook holds (or end the item): send from a copy.
    std::vector<CUxCommand> commands;
    for (const Binding& binding : m_bindings) {
        if (binding.event.CompareNoCase(name) == 0) {
            const CUxCommand& bound = binding.command;
            commands.emplace_back(bound.GetSender(), bound.GetName(),
                                  text1 ? text1 : bound.GetText1().GetString(),
                                  text2 ? text2 : bound.GetText2().GetString(), bound.GetNumber(), item);
        }
    }
    for (const CUxCommand& command : commands) {
        stage->OnCommand(command);
    }
}

CUxViewSceneChanger::~CUxViewSceneChanger() = default;
bool CUxViewSceneChanger::OnLeaveScene(LPCTSTR) {
    return true;
}
void CUxViewSceneChanger::OnEnterScene(LPCTSTR) {}

CUxClassFactory::~CUxClassFactory() = default;

CUxItem* CUxClassFactory::NewItem(LPCTSTR className) {
    const CString name(className ? className : u"");
    if (name.CompareNoCase(u"CUxItemPlain") == 0) {
        return new CUxItemPlain;
    }
    if (name.CompareNoCase(u"CUxItemButton") == 0) {
        return new CUxItemButton;
    }
    if (name.CompareNoCase(u"CUxItemTextBox") == 0) {
        return new CUxItemTextBox;
    }
    if (name.CompareNoCase(u"CUxItemListView") == 0) {
        return new CUxItemListView;
    }
    if (name.CompareNoCase(u"CUxItemTreeView") == 0) {
        return new CUxItemTreeView;
    }
    if (name.CompareNoCase(u"CUxItemTreeScrollView") == 0) {
        return new CUxItemTreeScrollView;
    }
    if (name.CompareNoCase(u"CUxItemCheckBox") == 0) {
        return new CUxItemCheckBox;
    }
    if (name.CompareNoCase(u"CUxItemComboBox") == 0) {
        return new CUxItemComboBox;
    }
    if (name.CompareNoCase(u"CUxItemSlider") == 0) {
        return new CUxItemSlider;
    }
    if (name.CompareNoCase(u"CUxItemSpinBox") == 0) {
        return new CUxItemSpinBox;
    }
    return nullptr;
}

CItemHookModule* CUxClassFactory::CreateHook(LPCTSTR name, CUxItem* item) {
    if (item != nullptr &&
        CString(name ? name : u"").CompareNoCase(CUxHookCommandSender::GetModuleName()) == 0) {
        return CUxHookCommandSender::CreateModule(item);
    }
    if (item != nullptr && CString(name ? name : u"").CompareNoCase(CUxHookTextDraw::GetModuleName()) == 0) {
        return CUxHookTextDraw::GetModule(item->GetItem());
    }
    return nullptr;
}

} // namespace Velmora
