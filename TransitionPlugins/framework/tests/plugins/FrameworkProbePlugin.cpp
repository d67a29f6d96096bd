// A small menu-theme plug-in built on the framework, which the framework's tests load.
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/TransitionKind.h"

namespace {

using namespace Velmora;

// Every probe object answers GetLength with the row number of the class that made it.
class ProbeEffect : public ITransitionMenu {
public:
    ProbeEffect(const GUID& kind, int row) : m_kind(kind), m_row(row) {}
    void Release() override { delete this; }
    ITransition* Clone() override { return new ProbeEffect(m_kind, m_row); }
    const GUID* GetKind() override { return &m_kind; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode1(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode2(int, int, int) override { return nullptr; }
    int GetLength() override { return m_row; }
    void SetMenus(ILStructMenu*, ILStructLinkInfo*) override {}
    int GetStillFrame() override { return 1; }
    void SetOption(int) override {}

private:
    GUID m_kind;
    int m_row;
};

ITransition* CreateTop() {
    return new ProbeEffect(TransitionKind::Top, 1);
}
ITransition* CreateTopPal() {
    return new ProbeEffect(TransitionKind::Top, 2);
}
ITransition* CreateTopToChapter() {
    return new ProbeEffect(TransitionKind::TopToChapter, 3);
}
ITransition* CreateNothing() {
    return nullptr;
}
ITransition* CreateChapterLater() {
    return new ProbeEffect(TransitionKind::Chapter, 5);
}

const TransitionClassEntry g_rows[] = {
    {TransitionKind::Top, &CreateTop, 1, 0},
    {TransitionKind::Top, &CreateTopPal, 0, 1},
    {TransitionKind::TopToChapter, &CreateTopToChapter, 1, 1},
    {TransitionKind::Chapter, &CreateNothing, 1, 1},
    {TransitionKind::Chapter, &CreateChapterLater, 1, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::MenuTheme,
    "Probe",
    {0x5E1F0A11, 0x2B3C, 0x4D5E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}},
    nullptr,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

const TransitionPluginRegistration g_registration(g_definition);

} // namespace

// The folder the framework found for this library, for the tests to compare (a test probe only).
extern "C" __attribute__((visibility("default"))) const char16_t* ProbeModuleFolder() {
    return Velmora::GetModuleFolder().c_str();
}
