// A scene-change effect and an effect keeper that hands it out, for the tests of slide transitions.
#pragma once

#include "CoreKit/LString.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "Utility/LVideoTime.h"

#include <cstring>
#include <map>
#include <string>

namespace LayoutTest {

// Offers one effect per GUID given, named as given.
class FakeSceneChange : public Velmora::ITransitionSceneChange {
public:
    // The counter is held by reference and must outlive the effect; FakeEffectKeeper passes its
    // own.
    explicit FakeSceneChange(std::map<std::string, Velmora::LString> names, int& released)
        : names_(std::move(names)), released_(released) {}
    // Counts the release, then destroys the object, so it must come from new and not be used
    // afterwards.
    void Release() override {
        ++released_;
        delete this;
    }
    Velmora::ITransition* Clone() override { return nullptr; }
    const Velmora::GUID* GetKind() override { return nullptr; }
    void SetFrameRate(int, int) override {}
    TImage* RenderFrameMode0(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode1(int, int, int) override { return nullptr; }
    TImage* RenderFrameMode2(int, int, int) override { return nullptr; }
    int GetLength() override { return 0; }
    void SetClips(std::shared_ptr<Velmora::ILAssetItem>, int, std::shared_ptr<Velmora::ILAssetItem>, int) override {}
    void SetLength(const Velmora::LVideoTime&) override {}
    void SelectEffect(int) override {}
    int GetEffectCount() override { return static_cast<int>(names_.size()); }
    Velmora::GUID GetEffectGuid(int) override { return Velmora::GUID{}; }
    Velmora::LString GetEffectName(int) override { return Velmora::LString(); }
    // The GUID must not be null. One that is not in the map gives an empty name.
    Velmora::LString GetEffectNameByGuid(const Velmora::GUID* guid) override {
        auto found = names_.find(Key(*guid));
        return found != names_.end() ? found->second : Velmora::LString();
    }
    int GetEffectDuration(int) override { return 0; }
    int GetEffectId(int) override { return 0; }

    // Uses the GUID's raw bytes as the map key. The length is passed explicitly because the bytes
    // may include zeros, which would otherwise end the string early.
    static std::string Key(const Velmora::GUID& guid) {
        return std::string(reinterpret_cast<const char*>(&guid), sizeof guid);
    }

protected:
    // Protected, so outside code cannot delete the effect and has to go through Release, which
    // keeps the count right.
    ~FakeSceneChange() override = default;

private:
    std::map<std::string, Velmora::LString> names_;
    int& released_;
};

// Makes a scene change naming the effects of `names` for the plug-in `plugin`; none for others.
class FakeEffectKeeper : public Velmora::ILEffectKeeper {
public:
    FakeEffectKeeper(const Velmora::GUID& plugin, std::map<std::string, Velmora::LString> names)
        : plugin_(plugin), names_(std::move(names)) {}
    ~FakeEffectKeeper() override = default;
    // Does nothing, so the keeper and its counters stay readable for the test that owns it.
    void Release() override {}
    Velmora::ITransition* CreateTransition(const Velmora::GUID* pluginId, const Velmora::GUID*) override {
        // Counted before the plug-in check, so refused requests are included: one match and one
        // refusal give created 2 but at most one release.
        ++created;
        if (pluginId == nullptr || std::memcmp(pluginId, &plugin_, sizeof plugin_) != 0) {
            return nullptr;
        }
        // The effect gets a copy of the names but shares the release counter.
        return new FakeSceneChange(names_, released);
    }
    Velmora::ILTransitionContainer* GetTransitionContainer(int) override { return nullptr; }

    int created = 0;
    int released = 0;

private:
    Velmora::GUID plugin_;
    std::map<std::string, Velmora::LString> names_;
};

// Only the first field varies, so equal values give equal GUIDs and different values different
// ones.
inline Velmora::GUID TestGuid(uint32_t value) {
    return Velmora::GUID{value, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
}

} // namespace LayoutTest
