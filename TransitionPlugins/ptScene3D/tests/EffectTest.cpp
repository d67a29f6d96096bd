// The effect on the library's render thread: surfaces kept per size and made in memory when pbuffers
// are forbidden, the answers of Render before Prepare, outside its time and without a scene, what
// SetFrom copies, a request nothing can be drawn for, and a scene resource cut short.
#include "Scene3DFixture.h"

#include "SceneManager.h"
#include "TransitionXSIBase.h"
#include "XSIRenderThread.h"

#include "TBaseU/TResource.h"
#include "os/ResourceNames.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// The sizes are compared first, so memcmp never reads past the end of the shorter picture. The
// size is a byte count: only the bytes are compared, not width against width.
bool SameBytes(const TImage& a, const TImage& b) {
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetBits(), b.GetBits(), a.GetSize()) == 0;
}

// Each effect dies at the end of its pass through the loop, and the check on Current() after the
// loop depends on that: an effect still alive would keep its reference to the render thread.
TEST_F(Scene3DTest, TheTableGivesEightEffectsOfFiveSecondsAndNothingElse) {
    const uint32_t ids[] = {0x20434658, 0x52534D58, 0x54534D58, 0x42534D58,
                            0x31435258, 0x32435258, 0x20545358, 0x20575358};
    for (int index = 0; index < 8; ++index) {
        const std::unique_ptr<TransitionBase> effect = Make(index);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetId(), ids[index]);
        EXPECT_EQ(effect->GetDuration(), 5000);
        // The cast is unchecked, so each entry of the table has to make a class derived from
        // TransitionXSIBase. Scene ids and name ids run in step with the index: index 3 has scene
        // 153 and name 15004.
        EXPECT_EQ(static_cast<TransitionXSIBase&>(*effect).GetSceneId(), 150 + index);
        EXPECT_EQ(kScene3DEffects[index].namesFileId, 15001 + index);
    }
    EXPECT_EQ(Make(8), nullptr);
    EXPECT_EQ(Make(-1), nullptr);
    EXPECT_EQ(XSIRenderThread::Current(), nullptr) << "the last effect ended the render thread";
}

// The worker keeps one surface, the last one used. Going 640, 720, 640 wide therefore makes three
// surfaces, where a cache holding both sizes would have made two.
TEST_F(Scene3DTest, ASurfaceIsKeptPerSizeAndMemorySurfacesDrawTheSameFrame) {
    const std::unique_ptr<TransitionBase> effect = Make(7);
    // A borrowed pointer, taken without AddRef. It stays valid because `effect` lives to the end
    // of the test and keeps the thread alive.
    XSIRenderThread* thread = XSIRenderThread::Current();
    ASSERT_NE(thread, nullptr);
    int result = 0;
    const std::unique_ptr<TImage> first = Frame(*effect, 640, 480, 500, &result);
    EXPECT_EQ(result, 1);
    const std::unique_ptr<TImage> wide = Frame(*effect, 720, 480, 500, &result);
    EXPECT_EQ(result, 1);
    const std::unique_ptr<TImage> again = Frame(*effect, 640, 480, 500, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(thread->GetSurfacesMade(), 3) << "640 x 480, 720 x 480, 640 x 480: three surfaces";
    WriteFrame(*first, "Scene3D-XSW-middle");
    EXPECT_TRUE(SameBytes(*first, *again));
    // 500 ms on the 1000 ms clock is the middle of the change, so both stills must be in view,
    // each on more than a fifth of the sampled pixels.
    const StillShares shares = SharesOf(*first);
    EXPECT_GT(shares.outgoing, 0.2);
    EXPECT_GT(shares.incoming, 0.2);

    // The last surface was 640 x 480, so asking for 720 x 480 forces a new one while the variable
    // is set, and the count goes from 3 to 4. The variable belongs to the whole process and is
    // removed straight after the frame, so later tests get their usual surfaces.
    setenv("VELMORA_GL_NO_PBUFFER", "1", 1);
    const std::unique_ptr<TImage> memory = Frame(*effect, 720, 480, 500, &result);
    unsetenv("VELMORA_GL_NO_PBUFFER");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(thread->GetSurfacesMade(), 4);
    EXPECT_TRUE(SameBytes(*wide, *memory)) << "the memory surface draws the pbuffer's frame";
    EXPECT_EQ(CountSceneFiles(), 0);
}

// One effect is taken through its states in order: not prepared, prepared without pictures, at the
// end of its time, at its start, and prepared again after ReleaseImages. Each step builds on the
// state the one before it left.
TEST_F(Scene3DTest, RenderAnswersOutsideItsTimeBeforePrepareAndForOtherPictures) {
    const std::unique_ptr<TransitionBase> effect = Make(6);
    DummyParameter param;
    TImage target;
    ASSERT_TRUE(target.Create(64, 48, 32));
    // 0x5A is below 128 in each channel, so SharesOf counts this filling for neither still, and
    // any drawing over it shows up in the byte comparison.
    std::memset(target.GetBits(), 0x5A, target.GetSize());
    const TImage untouched = target;
    UpdateRectList updates;
    EXPECT_EQ(effect->Render(&target, &param, nullptr, &updates), -1) << "before Prepare";
    EXPECT_TRUE(SameBytes(target, untouched));

    ASSERT_EQ(effect->Prepare(64, 48, &param), 0);
    auto& xsi = static_cast<TransitionXSIBase&>(*effect);
    // Right height, half the width: one differing dimension is enough for SetFrom to copy nothing.
    const std::unique_ptr<TImage> small = MakeStill(true, 32, 48);
    effect->SetFrom(small.get(), &param);
    EXPECT_EQ(xsi.GetLastCopied(), 0u) << "a picture of another size copies nothing";
    TImage deep;
    ASSERT_TRUE(deep.Create(64, 48, 24));
    effect->SetFrom(&deep, &param);
    EXPECT_EQ(xsi.GetLastCopied(), 0u) << "nor one of 24 bits";
    const std::unique_ptr<TImage> outgoing = MakeStill(true, 64, 48);
    // SetFrom gets a pointer the test goes on owning, and `outgoing` is used again further down.
    // SetTo below gets a released pointer, so the incoming still passes to the effect.
    effect->SetFrom(outgoing.get(), &param);
    EXPECT_EQ(xsi.GetLastCopied(), 64u * 48u * 4u);
    EXPECT_EQ(effect->Render(&target, &param, nullptr, &updates), -1) << "no textures before SetTo";
    effect->SetTo(MakeStill(false, 64, 48).release(), &param);

    effect->UseNoTimeKeeper(1000, 2997);
    const RECT clip{10, 10, 30, 20};
    // 1000 ms is the end of the clock, and progress has to stay below 1. Render then answers 0 and
    // leaves the target alone, but still reports the clip rectangle as the one update.
    for (uint32_t ms : {1000u}) {
        ASSERT_TRUE(effect->GetTimeKeeper()->Seek(ms));
        EXPECT_EQ(effect->Render(&target, &param, &clip, &updates), 0) << ms;
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].left, 10);
        EXPECT_EQ(updates[0].right, 30);
        EXPECT_TRUE(SameBytes(target, untouched));
    }
    ASSERT_TRUE(effect->GetTimeKeeper()->Seek(0));
    // The clip covers only 20 x 10 of the 64 x 48 pixels, yet more than 99 % of the whole target
    // must show the outgoing still. Render thus draws the full picture whatever the clip.
    EXPECT_EQ(effect->Render(&target, &param, &clip, &updates), 1);
    EXPECT_GT(SharesOf(target).outgoing, 0.99) << "progress 0 is the outgoing picture";
    EXPECT_EQ(effect->RenderLast(&target, &param, nullptr, &updates), 0);
    EXPECT_GT(SharesOf(target).incoming, 0.99);

    // Prepared again at that size, the kept work pictures read as cleared wherever nothing overwrote
    // them: the incoming one through RenderLast, the outgoing one (no SetFrom, then a SetFrom of
    // another size) through its texture at progress 0.
    effect->ReleaseImages();
    ASSERT_EQ(effect->Prepare(64, 48, &param), 0);
    // Filled with a value other than zero, so that the zeros counted below can only have been
    // written by RenderLast. All 12288 bytes must be zero, alpha included.
    std::memset(target.GetBits(), 0x5A, target.GetSize());
    EXPECT_EQ(effect->RenderLast(&target, &param, nullptr, &updates), 0);
    EXPECT_EQ(std::count(target.GetBits(), target.GetBits() + target.GetSize(), 0), 64 * 48 * 4);
    // The first half of each pass puts real stills into the work pictures, so that a Prepare which
    // did not clear them would show red at the end. The second half gives no outgoing still at all
    // (false) or one of the wrong size, which copies nothing (true).
    for (const bool copyNothing : {false, true}) {
        effect->ReleaseImages();
        ASSERT_EQ(effect->Prepare(64, 48, &param), 0);
        effect->SetFrom(outgoing.get(), &param);
        effect->SetTo(MakeStill(false, 64, 48).release(), &param);
        effect->ReleaseImages();
        ASSERT_EQ(effect->Prepare(64, 48, &param), 0);
        if (copyNothing) {
            effect->SetFrom(small.get(), &param);
        }
        // Render answered -1 above while SetTo had not been called, so the incoming still has to
        // be given before the outgoing texture can be looked at.
        effect->SetTo(MakeStill(false, 64, 48).release(), &param);
        effect->UseNoTimeKeeper(1000, 2997);
        ASSERT_TRUE(effect->GetTimeKeeper()->Seek(0));
        EXPECT_EQ(effect->Render(&target, &param, nullptr, &updates), 1);
        // At progress 0 only the outgoing picture is seen. Black has no channel of 128 or more, so
        // the share is exactly 0, while any red left over would raise it.
        EXPECT_EQ(SharesOf(target).outgoing, 0.0) << "the outgoing picture is Prepare's black; " << copyNothing;
    }
}

TEST_F(Scene3DTest, ARequestNothingCanBeDrawnForIsAnsweredAsFailed) {
    // A thread of the test's own, not one from Share. Its destructor stops the worker and waits
    // for it when the test ends.
    XSIRenderThread thread(GetLibraryScenes());
    // Only the width is bad, the height of 480 would do, and still both output sizes must come
    // back as 0. Each pass makes a new request, because nothing public sets an answered one back
    // to unanswered.
    for (const int size : {0, -5}) {
        RenderRequest request;
        request.sceneId = 157;
        request.outputWidth = size;
        request.outputHeight = 480;
        ASSERT_TRUE(thread.Post(&request));
        request.Wait();
        EXPECT_TRUE(request.failed);
        EXPECT_EQ(request.outputWidth, 0);
        EXPECT_EQ(request.outputHeight, 0);
        EXPECT_EQ(request.result, nullptr);
    }
    RenderRequest unknown;
    // One below the first scene id, with a size that could be drawn, so the failure comes from the
    // scene alone; noScene is what tells the two kinds of failure apart.
    unknown.sceneId = 149;
    unknown.outputWidth = 16;
    unknown.outputHeight = 12;
    ASSERT_TRUE(thread.Post(&unknown));
    unknown.Wait();
    EXPECT_TRUE(unknown.failed);
    EXPECT_TRUE(unknown.noScene);
    EXPECT_FALSE(thread.Post(nullptr));
}

// Does nothing; only its address matters, as a point inside this program's module for dladdr to
// look up.
void Anchor() {}

// The test program's resource module, the one its embedded scenes are registered under.
const void* ThisModule() {
    Dl_info info{};
    // dladdr answers 0 when it finds no module for the address; otherwise dli_fbase is the address
    // the module is loaded at.
    return dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 ? info.dli_fbase : nullptr;
}

// The order matters: the whole scenes are read while the first table is still registered, then a
// table with one cut scene takes its place, and at the end the whole scene goes back in for the
// tests that follow.
TEST_F(Scene3DTest, ASceneResourceCutShortGivesMinusOneAndTheOthersStillDraw) {
    // The module's table again, with scene 150 cut to 60 % of its bytes.
    static std::vector<std::vector<uint8_t>> bytes(8);
    // Static, since the entries point into these strings and byte vectors and stay registered
    // after the test returns. The outer vectors get their eight elements here and never grow, so
    // the strings do not move and their c_str() pointers hold.
    static std::vector<std::string> names(8);
    static std::vector<TResourceEntry> entries(8);
    // Makes this module the one Load searches, until PopResource.
    TResource::PushResource(ThisModule());
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(TResource::Load(u"XSI", MAKEINTRESOURCEW(150 + i), bytes[static_cast<size_t>(i)]));
    }
    TResource::PopResource();
    // Copied before the cut, as the resize below throws away the tail of bytes[0].
    const std::vector<std::vector<uint8_t>> whole = bytes;
    // Multiplied before dividing: 1000 bytes become 600, while 6 / 10 on its own would be 0 in
    // whole numbers.
    bytes[0].resize(bytes[0].size() * 6 / 10);
    for (size_t i = 0; i < 8; ++i) {
        names[i] = "#" + std::to_string(150 + i);
        entries[i] = TResourceEntry{"XSI", names[i].c_str(), bytes[i].data(), bytes[i].size()};
    }
    TResource::RegisterModule(ThisModule(), entries.data(), entries.size());
    {
        // The enclosing block ends both effects before bytes[0] is written again and the table
        // replaced.
        const std::unique_ptr<TransitionBase> cut = Make(0);
        const std::unique_ptr<TransitionBase> other = Make(6);
        int result = 0;
        const std::unique_ptr<TImage> untouched = Frame(*cut, 160, 120, 500, &result);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(SharesOf(*untouched).outgoing + SharesOf(*untouched).incoming, 0.0) << "the target stays black";
        Frame(*other, 160, 120, 500, &result);
        EXPECT_EQ(result, 1);
        Frame(*cut, 160, 120, 500, &result);
        EXPECT_EQ(result, -1) << "tried again, refused again";
        EXPECT_EQ(CountSceneFiles(), 0);
    }
    // The whole scenes back in place of the cut one.
    bytes[0] = whole[0];
    // The assignment changes the length of bytes[0] and may move its storage, so the entry's
    // pointer and size are both set again. The other seven entries still point at bytes that never
    // changed.
    entries[0].bytes = bytes[0].data();
    entries[0].size = bytes[0].size();
    TResource::RegisterModule(ThisModule(), entries.data(), entries.size());
}

} // namespace
} // namespace Velmora
