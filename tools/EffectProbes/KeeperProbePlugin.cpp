// A configurable probe plug-in for the loader's tests: a menu theme, a movie shake or a scene change,
// chosen by PROBE_CATEGORY, with the plug-in GUID's first field PROBE_ID.
#include "CoreKit/LString.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionKind.h"

#include <cstdint>

namespace {

using namespace Velmora;

// What every probe object shares: GetLength reports the frame rate it was given as
// numerator x 10000 + denominator (0 before SetFrameRate); GetKind the kind it was made for.
class ProbeBase : public virtual ITransition {
public:
    explicit ProbeBase(const GUID& kind) : m_kind(kind) {}
    void Release() override { delete this; }
    const GUID* GetKind() override { return &m_kind; }
    void SetFrameRate(int numerator, int denominator) override { m_rate = numerator * 10000 + denominator; }
    TImage* RenderFrameMode0(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode1(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode2(int, int, int) override { return nullptr; }
    int GetLength() override { return m_rate; }

protected:
    GUID m_kind;
    int m_rate = 0;
};

class ProbeMenu final : public ProbeBase, public ITransitionMenu {
public:
    explicit ProbeMenu(const GUID& kind) : ProbeBase(kind) {}
    ITransition* Clone() override { return new ProbeMenu(m_kind); }
    void SetMenus(ILStructMenu*, ILStructLinkInfo*) override {}
    int GetStillFrame() override { return PROBE_MARKER; }
    void SetOption(int) override {}
};

// GetSoundFile tells what it was given: "R" when the frame rate came before the structure manager,
// then the manager's address.
class ProbeShake final : public ProbeBase, public ITransitionShake {
public:
    explicit ProbeShake(const GUID& kind) : ProbeBase(kind) {}
    ITransition* Clone() override { return new ProbeShake(m_kind); }
    void SetStructManager(ILDvdStructManager* manager) override {
        m_report.Format(u"%s%p", m_rate != 0 ? u"R" : u"-", static_cast<const void*>(manager));
    }
    void SetMediaList(const ILAssetItemList*) override {}
    LString GetSoundFile() override { return m_report; }

private:
    LString m_report;
};

constexpr int EFFECT_IDS[] = {0x4C525053, 0x57495045};
constexpr int EFFECT_COUNT = 2;

class ProbeSceneChange final : public ProbeBase, public ITransitionSceneChange {
public:
    explicit ProbeSceneChange(const GUID& kind) : ProbeBase(kind) {}
    ITransition* Clone() override { return new ProbeSceneChange(m_kind); }
    void SetClips(std::shared_ptr<ILAssetItem>, int, std::shared_ptr<ILAssetItem>, int) override {}
    void SetLength(const LVideoTime&) override {}
    void SelectEffect(int) override {}
    int GetEffectCount() override { return EFFECT_COUNT; }
    GUID GetEffectGuid(int index) override {
        int id = GetEffectId(index);
        return id != 0 ? TransitionKind::SceneChangeEffectGuid(static_cast<uint32_t>(id)) : LGuid::m_nullGuid;
    }
    LString GetEffectName(int index) override {
        LString name;
        if (GetEffectId(index) != 0) {
            name.Format(u"Effect %d", index);
        }
        return name;
    }
    LString GetEffectNameByGuid(const GUID*) override { return LString(); }
    int GetEffectDuration(int index) override { return GetEffectId(index) != 0 ? 1500 + index : 0; }
    int GetEffectId(int index) override { return index >= 0 && index < EFFECT_COUNT ? EFFECT_IDS[index] : 0; }
};

[[maybe_unused]] ITransition* CreateMenu() {
    return new ProbeMenu(TransitionKind::Top);
}
[[maybe_unused]] ITransition* CreateShake() {
    return new ProbeShake(TransitionKind::Shake);
}
[[maybe_unused]] ITransition* CreateSceneChange() {
    return new ProbeSceneChange(TransitionKind::SceneChange);
}
[[maybe_unused]] ITransition* CreateDefaultSlideShowTransition() {
    return new ProbeSceneChange(TransitionKind::SceneChangeEffectGuid(0x4C525053));
}

#if PROBE_CATEGORY == 2
const TransitionClassEntry g_rows[] = {{TransitionKind::Top, &CreateMenu, 1, 1}};
#elif PROBE_CATEGORY == 4
const TransitionClassEntry g_rows[] = {{TransitionKind::Shake, &CreateShake, 1, 1}};
#elif PROBE_MARKER == 6 // a scene change that refuses the kind of the shared object
const TransitionClassEntry g_rows[] = {
    {TransitionKind::SceneChangeEffectGuid(0x4C525053), &CreateDefaultSlideShowTransition, 1, 1},
};
#else
const TransitionClassEntry g_rows[] = {
    {TransitionKind::SceneChange, &CreateSceneChange, 1, 1},
    {TransitionKind::SceneChangeEffectGuid(0x4C525053), &CreateDefaultSlideShowTransition, 1, 1},
};
#endif

const TransitionPluginDefinition g_definition = {
    static_cast<TransitionCategory>(PROBE_CATEGORY),
    "Probe",
    {PROBE_ID, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}},
    PROBE_DISPLAY_NAME,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

const TransitionPluginRegistration g_registration(g_definition);

} // namespace
