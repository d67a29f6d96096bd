// The plug-in as the effect loader meets it: its record, CreateInstance by kind and by effect GUID, and
// the scene-change object's listing, naming and selection.
#include "ScWipeHostFixture.h"

#include "CoreKit/LString.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "TransitionInterface/TransitionKind.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora {
namespace {

// Loads the plug-in over a probe library and a two-line name file, then reaches it through
// m_getInfo and m_create. Each created object arrives as a raw ITransition pointer, is held by a
// smart pointer that releases it, and is cast to ITransitionSceneChange when a test needs the
// listing or selection calls. The tests share no objects: what one selects cannot reach the next.
// A zero GUID from GetKind is the sign that no effect is chosen.
constexpr GUID kPluginGuid = {0x7C6B604E, 0x73F4, 0x442A, {0xB7, 0x19, 0x9C, 0x3F, 0x15, 0xDD, 0x8D, 0x0C}};
constexpr GUID kCutGuid = {0x44C30813, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x9F}};
// Agrees with kCutGuid except in the first field and the last byte (0x00 against 0x9F), so a check
// of the middle fields alone would wrongly accept it.
constexpr GUID kForeign = {0x088E475D, 0x059C, 0x4735, {0xAD, 0xE2, 0xCB, 0x23, 0x05, 0x00, 0xA4, 0x00}};

// Ends an object through its own Release instead of delete. unique_ptr does not call the deleter
// for null, so a refused creation needs no special case.
struct Released {
    void operator()(ITransition* object) const { object->Release(); }
};
using Object = std::unique_ptr<ITransition, Released>;

// The object must be non-null and implement the interface, because the cast's result is
// dereferenced unchecked. The reference is valid only while the Object lives.
ITransitionSceneChange& Face(const Object& object) {
    return *dynamic_cast<ITransitionSceneChange*>(object.get());
}

bool IsZero(const GUID& guid) {
    return TransitionKind::SameGuid(guid, GUID{});
}

class ScenePlugin : public ScWipeHostTest {
protected:
    void SetUp() override {
        ScWipeHostTest::SetUp();
        // The probe and its name file are put in place before LoadPlugin, so they are there
        // whenever the plug-in looks for its effects.
        InstallProbe("ptProbe.so");
        WriteText("ptProbe.txt", "7101 Probe wipe\n7102 Probe fade\n");
        LoadPlugin();
    }
    Object Make(const GUID& kind, bool pal = false) { return Object(m_create(&kind, pal)); }
};

TEST_F(ScenePlugin, TheRecordCarriesTheCategoryTheClassNameAndTheGuidOnly) {
    TransitionInfo info;
    // The 0xAB fill makes every byte that the call leaves alone recognisable afterwards.
    std::memset(&info, 0xAB, sizeof info);
    // 408 is the size the plug-in accepts; 407 further down is one byte short and is refused.
    info.size = 408;
    void* answer = m_getInfo(&info);
    // Success is answered with the address of pluginId inside the record, refusal with the address
    // of the record itself, so callers can tell them apart.
    EXPECT_EQ(answer, static_cast<void*>(&info.pluginId));
    EXPECT_EQ(info.category, 3);
    // Eleven letters and the NUL make 12 bytes, which leaves name[12] as the first byte that must
    // still hold the fill.
    EXPECT_EQ(std::memcmp(info.name, "SceneChange", 12), 0) << "the name and its NUL";
    EXPECT_EQ(static_cast<uint8_t>(info.name[12]), 0xAB) << "the rest of the field as it was";
    EXPECT_EQ(static_cast<uint16_t>(info.displayName[0]), 0xABAB) << "no display name";
    EXPECT_TRUE(TransitionKind::SameGuid(info.pluginId, kPluginGuid));

    TransitionInfo small;
    std::memset(&small, 0xCD, sizeof small);
    small.size = 407;
    EXPECT_EQ(m_getInfo(&small), static_cast<void*>(&small));
    EXPECT_EQ(small.category, static_cast<int32_t>(0xCDCDCDCD));
    EXPECT_EQ(m_getInfo(nullptr), nullptr);
}

TEST_F(ScenePlugin, TheKindGivesAnObjectWithNothingChosenAndAnEffectGuidOneWithItsEffect) {
    for (bool pal : {false, true}) {
        Object listing = Make(TransitionKind::SceneChange, pal);
        ASSERT_NE(listing, nullptr);
        EXPECT_TRUE(IsZero(*listing->GetKind()));
        EXPECT_EQ(listing->GetLength(), 0);
    }
    Object cut = Make(kCutGuid);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(TransitionKind::SameGuid(*cut->GetKind(), kCutGuid));
    Object wipe = Make(TransitionKind::SceneChangeEffectGuid(kProbeWipe));
    EXPECT_TRUE(TransitionKind::SameGuid(*wipe->GetKind(), TransitionKind::SceneChangeEffectGuid(kProbeWipe)));
    Object unknown = Make(TransitionKind::SceneChangeEffectGuid(0x31313131));
    ASSERT_NE(unknown, nullptr) << "an unknown effect still gives an object";
    EXPECT_TRUE(IsZero(*unknown->GetKind()));
    // Unlike an unknown effect id, a GUID outside the scene-change family or another kind gives no
    // object at all.
    EXPECT_EQ(Make(kForeign), nullptr);
    EXPECT_EQ(Make(TransitionKind::Top), nullptr);
    EXPECT_EQ(m_create(nullptr, false), nullptr);
}

TEST_F(ScenePlugin, TheListHasTheCutThenTheLibrarysEffects) {
    Object object = Make(TransitionKind::SceneChange);
    ITransitionSceneChange& face = Face(object);
    // One built-in cut and two probe effects make three, so the valid indexes are 0 to 2; 3 and -1
    // below must answer 0.
    ASSERT_EQ(face.GetEffectCount(), 3);
    EXPECT_TRUE(TransitionKind::SameGuid(face.GetEffectGuid(0), kCutGuid));
    EXPECT_EQ(face.GetEffectId(0), 0x4C4D4F4E);
    EXPECT_EQ(face.GetEffectId(1), kProbeWipe);
    EXPECT_EQ(face.GetEffectId(3), 0);
    EXPECT_EQ(face.GetEffectId(-1), 0);
    // Names and durations can be asked for by index or by effect id; a number that is neither,
    // such as 7 or 9, gives an empty name or a duration of 0.
    EXPECT_EQ(face.GetEffectName(0), LString(u"Cut"));
    EXPECT_EQ(face.GetEffectName(kProbeWipe), LString(u"Probe wipe"));
    EXPECT_EQ(face.GetEffectName(2), LString(u"Probe fade"));
    EXPECT_EQ(face.GetEffectName(7), LString());
    EXPECT_EQ(face.GetEffectDuration(0), 1000);
    EXPECT_EQ(face.GetEffectDuration(kProbeWipe), 1200);
    EXPECT_EQ(face.GetEffectDuration(2), 800);
    EXPECT_EQ(face.GetEffectDuration(9), 0);
    EXPECT_TRUE(IsZero(face.GetEffectGuid(9)));

    const GUID wipe = TransitionKind::SceneChangeEffectGuid(kProbeWipe);
    const GUID unknown = TransitionKind::SceneChangeEffectGuid(0x31313131);
    EXPECT_EQ(face.GetEffectNameByGuid(&wipe), LString(u"Probe wipe"));
    EXPECT_EQ(face.GetEffectNameByGuid(&unknown), LString(u"Cut")) << "an unknown id names the cut";
    // The bare kind names no effect, so it gives an empty name and not the cut's.
    EXPECT_EQ(face.GetEffectNameByGuid(&TransitionKind::SceneChange), LString());
    EXPECT_EQ(face.GetEffectNameByGuid(&kForeign), LString());
    EXPECT_EQ(face.GetEffectNameByGuid(nullptr), LString());
}

TEST_F(ScenePlugin, SelectionTakesAnIdOrAnIndexAndKeepsItsValuesGuid) {
    Object object = Make(TransitionKind::SceneChange);
    ITransitionSceneChange& face = Face(object);
    face.SelectEffect(2); // no id: the index
    // The GUID is built from the number passed in, here 2, and not from the id of the effect found
    // at that index.
    EXPECT_TRUE(TransitionKind::SameGuid(*object->GetKind(), TransitionKind::SceneChangeEffectGuid(2)));
    face.SelectEffect(99); // nothing found: nothing changes
    EXPECT_TRUE(TransitionKind::SameGuid(*object->GetKind(), TransitionKind::SceneChangeEffectGuid(2)));
    face.SelectEffect(0);
    // Index 0 selects the cut but leaves the bare kind GUID, while selecting the cut by its id
    // below gives kCutGuid.
    EXPECT_TRUE(TransitionKind::SameGuid(*object->GetKind(), TransitionKind::SceneChange));
    face.SelectEffect(kProbeWipe);
    // The pointer is kept across the next selection to show that the GUID behind it is rewritten
    // in place; a caller that needs the old value must copy it.
    const GUID* kind = object->GetKind();
    EXPECT_TRUE(TransitionKind::SameGuid(*kind, TransitionKind::SceneChangeEffectGuid(kProbeWipe)));
    face.SelectEffect(0x4C4D4F4E);
    EXPECT_EQ(object->GetKind(), kind) << "the GUID field lives in the object";
    EXPECT_TRUE(TransitionKind::SameGuid(*kind, kCutGuid));
}

} // namespace
} // namespace Velmora
