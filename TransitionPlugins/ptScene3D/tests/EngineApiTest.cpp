// The engine's flat interface: its users' count starting and stopping the engine, and the entries'
// answers to null objects and to values they refuse.
#include "EngineApi.h"

#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Velmora {
namespace {

// The count belongs to the whole process, so the test can only begin with the engine stopped; a
// holder left unreleased elsewhere would show in the first assertion.
TEST(EngineApi, TwoAcquiresAndOneReleaseKeepTheEngineAndTheSecondReleaseStopsIt) {
    ARInitializer holder;
    ASSERT_EQ(GetEngineStartCount(), 0u);
    EXPECT_EQ(holder.Acquire(), 1);
    EXPECT_EQ(holder.Acquire(), 2);
    EXPECT_EQ(GetEngineStartCount(), 1u) << "only the first user starts the engine";
    const EngineApi& api = holder.GetApi();
    EXPECT_EQ(&api, &GetEngineApi());
    ARBufferedImageTexture* texture = api.CreateBufferedImageTexture("TEXTURE_0", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(api.GetObjectName(texture)), "TEXTURE_0");
    EXPECT_EQ(holder.Release(), 1);
    EXPECT_EQ(GetEngineStartCount(), 1u);
    // The pointer can still be looked up here, as the first release left one user. After the
    // second release the object is gone and `texture` must not be used.
    EXPECT_TRUE(ARObjectManager::Instance()->IsRegistered(texture)) << "the engine still runs";
    EXPECT_EQ(holder.Release(), 0);
    EXPECT_EQ(GetEngineStartCount(), 0u);
    // The object manager outlives the engine's stop, which is why it can still be asked for its
    // count; DestroyInstance at the end removes the manager itself.
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 0u) << "the stop destroyed every object";
    EXPECT_EQ(holder.Release(), 0) << "a release too many changes nothing";
    EXPECT_EQ(GetEngineStartCount(), 0u);
    ARObjectManager::DestroyInstance();
}

TEST(EngineApi, EntriesLeaveWhatTheyRefuseAsItWas) {
    ARInitializer holder;
    holder.Acquire();
    const EngineApi& api = GetEngineApi();
    ARBufferedImageTexture* texture = api.CreateBufferedImageTexture("TEXTURE_1", nullptr);
    // 16 bytes, enough for 2 x 2 pixels of four bytes.
    const std::vector<uint8_t> pixels(2 * 2 * 4, 0x80);
    // The two calls differ only in the pixel kind, so the width still being 0 after the first is
    // due to the kind and not to the data or the size.
    api.UpdateBufferedImageTexture(texture, pixels.data(), 2, 2, 4, 0);
    EXPECT_EQ(texture->GetPicture().GetImageSize().width, 0) << "pixel kind 4 changes nothing";
    api.UpdateBufferedImageTexture(texture, pixels.data(), 2, 2, 3, 0);
    EXPECT_EQ(texture->GetPicture().GetImageSize().width, 2);

    // The test never deletes the scene or the timer itself. DeleteObject and the last Release
    // below have to leave the manager with a count of 0.
    auto* scene = new ARScene();
    ARObjectManager::Instance()->Register(scene);
    auto* timer = new ARTimer();
    timer->SetPeriod(2000.0f);
    scene->AddObject(timer);
    scene->SetTimer(timer);
    EXPECT_EQ(api.GetSceneTimer(scene), timer);
    api.SetTimerPeriod(timer, 0);
    EXPECT_EQ(api.GetTimerPeriod(timer), 2000) << "period 0 changes nothing";
    api.SetTimerPeriod(timer, 1500);
    EXPECT_EQ(api.GetTimerPeriod(timer), 1500);
    // No frame rate has been set yet, and the answer is 0 instead of the result of a division by
    // zero.
    EXPECT_EQ(api.GetTimerFrameDuration(timer), 0) << "frame rate 0";
    timer->SetFrameRate(30.0f);
    // 1000 / 30 is 33.3 ms, cut to 33. A period of 1500 ms holds 45 steps at 30 frames a second,
    // and the expected count is one more, 46.
    EXPECT_EQ(api.GetTimerFrameDuration(timer), 33);
    EXPECT_EQ(api.GetTimerFrameCount(timer), 46);
    // A position past 1 wraps around: 1.25 leaves a progress of 0.25, and 0.25 of the 1500 ms
    // period is 375 ms.
    api.SetTimerPosition(timer, 1.25f);
    EXPECT_FLOAT_EQ(api.GetTimerProgress(timer), 0.25f);
    EXPECT_EQ(api.GetTimerTime(timer), 375);
    api.SetSceneInteger(scene, -3);
    EXPECT_EQ(GetSceneInteger(scene), 0);
    // The integer is 1000 x 0.5 = 500. The real value is 1000 / 0.03, about 33333.3, so the
    // tolerance of 0.5 leaves ample room for float rounding.
    api.SetSceneTiming(scene, 1000, 0.5f);
    EXPECT_EQ(GetSceneInteger(scene), 500);
    EXPECT_NEAR(GetSceneReal(scene), 1000.0f / (30.0f * 0.001f), 0.5f);

    ARMaterial loose;
    loose.SetUnregistered(true);
    api.SetMaterialTexture(&loose, texture);
    EXPECT_EQ(loose.GetTexture(0), nullptr) << "a material of no scene changes nothing";

    // Null objects: nothing done, null, 0 or "".
    EXPECT_STREQ(api.GetObjectName(nullptr), "");
    EXPECT_EQ(api.GetSceneTimer(nullptr), nullptr);
    EXPECT_EQ(api.GetTimerPeriod(nullptr), 0);
    EXPECT_EQ(api.GetTimerProgress(nullptr), 0.0f);
    EXPECT_EQ(api.FindMaterial(nullptr, "VIDEO_0_mat"), nullptr);
    EXPECT_EQ(api.FindModel(scene, nullptr), nullptr);
    EXPECT_EQ(api.LoadScene(nullptr), nullptr);
    // These three calls give no answer to check; the test is that they return with the objects
    // above intact.
    api.UpdateBufferedImageTexture(nullptr, pixels.data(), 2, 2, 2, 0);
    api.SetSceneOpacity(nullptr, 0.5f);
    api.DeleteObject(nullptr, nullptr);
    EXPECT_EQ(api.Reserved30(), 0);
    EXPECT_EQ(api.Reserved47, api.Reserved48);

    // Deleted while the holder still keeps the engine running.
    api.DeleteObject(scene, nullptr);
    holder.Release();
    EXPECT_EQ(ARObjectManager::Instance()->GetCount(), 0u);
    ARObjectManager::DestroyInstance();
}

} // namespace
} // namespace Velmora
