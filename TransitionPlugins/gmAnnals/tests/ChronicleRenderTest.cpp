// Rendered frames: pixel hashes with stub texts, real texts against the stub boxes, the background
// movie's frames, and the same frames whatever the render order.
#include "ChronicleTestSupport.h"

#include "ChroniclePages.h"

#include "ChronicleMovieCast.h"
#include "SharedBackgrounds.h"

#include "TBaseU/TEffectImage.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace Velmora::Testing {
namespace {

using namespace Chronicle;

class ChronicleRenderTest : public ChronicleMenuTest {
protected:
    // A menu with a synthetic movie background whose span runs from frame `in` to frame `out`.
    ILStructMenu& MovieMenu(int buttons, long long in, long long out,
                            const char16_t* path = u"/synthetic.mpg") {
        auto video = std::make_shared<FakeVideo>(path, out);
        LVideoTime first;
        first.SetFrameIndex(in);
        LVideoTime last;
        last.SetFrameIndex(out);
        video->SetSpan(LVideoTimeSpan(first, last));
        ILStructMenu& menu = *TopGroup().CreateStructMenu(nullptr, nullptr, video, Box(0, 0, 100, 40), style);
        menu.GetTitle()->SetText(u"Moving");
        for (int i = 0; i < buttons; ++i) {
            menu.AddButton(Box(0, 0, 10, 10), Box(0, 0, 10, 10), nullptr, nullptr, Box(0, 0, 10, 10), nullptr,
                           u"Go", Box(0, 0, 10, 10), style, nullptr);
        }
        return menu;
    }

    // The middle pixel of the "movie" cast's frame (blue, green, red) after `frame`.
    static uint32_t MoviePixel(ITransition& page, int frame) {
        page.RenderFrameMode0(frame, 32, 24);
        auto* cast =
            dynamic_cast<ChronicleMovieCast*>(dynamic_cast<Transition&>(page).GetStage().FindCast("movie"));
        if (cast == nullptr || !cast->GetFrame().IsValid()) {
            return 0xFFFFFFFF;
        }
        const TImage& picture = cast->GetFrame();
        const uint8_t* pixel =
            picture.GetLine(picture.GetHeight() / 2) + (picture.GetBitCount() / 8) * (picture.GetWidth() / 2);
        return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16);
    }
};

uint32_t Mean(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
    }
    return out;
}

TEST_F(ChronicleRenderTest, TheBackgroundPlaysAtHalfSpeedWithInBetweenFrames) {
    int decodes = 0;
    auto* page = new TestPage<ChronicleTop>(false, &decodes);
    page->SetMenus(&MovieMenu(1, 10, 14), nullptr);
    EXPECT_EQ(MoviePixel(*page, 1), MovieColour(10));
    EXPECT_EQ(MoviePixel(*page, 2), Mean(MovieColour(10), MovieColour(11)));
    EXPECT_EQ(MoviePixel(*page, 3), MovieColour(11));
    EXPECT_EQ(MoviePixel(*page, 4), Mean(MovieColour(11), MovieColour(12)));
    EXPECT_EQ(decodes, 3) << "in order, each source frame is read once";
    EXPECT_EQ(MoviePixel(*page, 9), MovieColour(14)) << "a chosen frame is sought";
    EXPECT_EQ(MoviePixel(*page, 10), Mean(MovieColour(14), MovieColour(15)));
    EXPECT_EQ(MoviePixel(*page, 12), MovieColour(14)) << "past the out point the out point's picture stays";
    EXPECT_EQ(MoviePixel(*page, 40), MovieColour(14));
    EXPECT_EQ(MoviePixel(*page, 13), MovieColour(14));
    page->Release();
}

TEST(ChronicleMovieCast, TheFrameIsFittedWithBlackBordersAndTinted) {
    TImage frame;
    ASSERT_TRUE(frame.Create(90, 60, TPixelFormatRGB24));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 90; ++x) {
            uint8_t* pixel = frame.GetLine(y) + 3 * x;
            pixel[0] = static_cast<uint8_t>(x * 2);
            pixel[1] = static_cast<uint8_t>(y * 4);
            pixel[2] = static_cast<uint8_t>(255 - x);
        }
    }
    // What the framework's way gives: the frame scaled into the fitted box by TBaseU, then tinted.
    TImage expected;
    ASSERT_TRUE(expected.Create(160, 107, TPixelFormatRGB24));
    ASSERT_TRUE(TEffectImage::Resize(&expected, &frame));
    GrainGenerator grain;
    grain.Seed(1);
    TintOldPhoto(&expected, 1.0, -30.0, grain);

    MdStage stage;
    stage.SetSize(640, 480);
    GrainGenerator drawn;
    auto cast = std::make_unique<ChronicleMovieCast>("movie", drawn, 1.0, -30.0);
    TImage handed = frame;
    cast->TakeFrame(handed);
    EXPECT_FALSE(handed.IsValid());
    stage.AddCast(std::move(cast));
    auto sprite = std::make_unique<MdSprite>(&stage, "movie");
    sprite->SetSize(640, 480);
    sprite->AddTween(std::make_unique<MdTween>(1, 1));
    stage.AddSprite(std::move(sprite));
    drawn.Seed(1);
    stage.Render(1, 160, 120);
    const TImage& output = *stage.GetPicture();
    int worst = 0;
    for (int y = 0; y < 107; ++y) {
        for (int x = 0; x < 160; ++x) {
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(output.GetLine(y + 6)[3 * x + c] - expected.GetLine(y)[3 * x + c]));
            }
        }
    }
    EXPECT_LE(worst, 3) << "the same picture but for rounding";
    for (const int row : {0, 5, 113, 119}) {
        EXPECT_EQ(output.GetLine(row)[3 * 80 + 2], 0) << "black border row " << row;
    }
}

TEST_F(ChronicleRenderTest, StubTextFramesHashAsRecorded) {
    struct Case {
        const char* name;
        ITransition* page;
        ILStructMenu* menu;
        std::vector<int> frames;
    } cases[] = {
        {"top", new TestPage<ChronicleTop>(), top4, {1, 31, 890}},
        {"chapter", new TestPage<ChronicleChapter>(), chapter6, {31}},
        {"free", new TestPage<ChronicleFree>(), free3, {31}},
        {"attack", new TestPage<ChronicleAttack>(), top2, {1, 350, 450}},
    };
    std::ostringstream hashes;
    for (Case& c : cases) {
        dynamic_cast<ITransitionMenu*>(c.page)->SetMenus(c.menu, nullptr);
        for (int frame : c.frames) {
            const TImage* picture = c.page->RenderFrameMode0(frame, 160, 120);
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->GetWidth(), 160);
            hashes << c.name << " " << frame << " " << std::hex << HashPicture(*picture) << std::dec << "\n";
        }
        c.page->Release();
    }
    ExpectGolden("stub_text_hashes", hashes.str());
}

TEST_F(ChronicleRenderTest, RealTextStaysInsideItsBox) {
    auto* stub = new TestPage<ChronicleTop>(false);
    auto* real = new TestPage<ChronicleTop>(true);
    stub->SetMenus(top2, nullptr);
    real->SetMenus(top2, nullptr);
    const TImage stubbed = *stub->RenderFrameMode0(31, 320, 240);
    const TImage lettered = *real->RenderFrameMode0(31, 320, 240);
    // The title's box at half size is (20, 25) to (300, 43), the two buttons' (96, 160) to (224, 201); a
    // stub box fills its box, letters cover part of it.
    int inside = 0;
    int outside = 0;
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t* a = stubbed.GetLine(y) + 3 * x;
            const uint8_t* b = lettered.GetLine(y) + 3 * x;
            const bool differs = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 6;
            differing += differs ? 1 : 0;
            // Boxes at half size, a pixel of scaling slack around each.
            const bool inTitle = x >= 19 && x < 301 && y >= 24 && y < 44;
            const bool inButtons = x >= 95 && x < 225 && y >= 159 && y < 202;
            if (inTitle || inButtons) {
                inside += differs ? 0 : 1;
            } else {
                outside += differs ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(outside, 0) << "text draws only inside its sprite's box";
    EXPECT_GT(inside, 200) << "letters leave much of the box to the stage behind";
    EXPECT_GT(differing, 0);
    stub->Release();
    real->Release();
}

// Renders `frames` in the given order and returns each frame's hash by frame number.
std::map<int, uint64_t> Hashes(ITransition& page, const std::vector<int>& frames) {
    std::map<int, uint64_t> hashes;
    for (int frame : frames) {
        hashes[frame] = HashPicture(*page.RenderFrameMode0(frame, 48, 36));
    }
    return hashes;
}

std::vector<int> Shuffled(int count) {
    std::vector<int> frames(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        frames[static_cast<size_t>(i)] = i + 1;
    }
    std::shuffle(frames.begin(), frames.end(), std::mt19937(36));
    return frames;
}

TEST_F(ChronicleRenderTest, AShuffledCloneRendersTheSameFrames) {
    // A whole page, frames 1 to its length.
    auto* page = new TestPage<ChronicleNextChapter>();
    page->SetMenus(chapter6, LinkOf(chapter6->GetNextButton()));
    std::vector<int> inOrder = Shuffled(page->GetLength());
    std::sort(inOrder.begin(), inOrder.end());
    const std::map<int, uint64_t> expected = Hashes(*page, inOrder);
    ITransition* clone = page->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Hashes(*clone, Shuffled(page->GetLength())), expected);
    clone->Release();
    page->Release();

    // A page with a moving, grained background: the fade-in with its in-between frames, past the out
    // point of a short movie (source frame 5 is reached on page frame 11).
    auto* moving = new TestPage<ChronicleTopPal>();
    moving->SetFrameRate(25000, 1000);
    moving->SetMenus(&MovieMenu(3, 0, 5), nullptr);
    std::vector<int> first = Shuffled(14);
    std::sort(first.begin(), first.end());
    const std::map<int, uint64_t> opening = Hashes(*moving, first);
    EXPECT_NE(opening.at(12), opening.at(13)) << "the grain changes from frame to frame";
    ITransition* movingClone = moving->Clone();
    ASSERT_NE(movingClone, nullptr);
    EXPECT_EQ(Hashes(*movingClone, Shuffled(14)), opening);
    movingClone->Release();
    moving->Release();
}

// Pages over one movie file (here a file standing for the synthetic movie) show its frames alike: the
// first page prepares each background frame, a second one open at the same time takes it without
// decoding, and both show what a page that shares nothing shows. Once no page is open the frames are
// dropped; a file written again is a new movie.
TEST_F(ChronicleRenderTest, PagesOverOneMovieFilePrepareEachBackgroundFrameOnce) {
    const std::string file = TestSupport::MakeScratchFolder("shared") + "/movie.dv";
    TestSupport::WriteFileBytes(file, "one");
    const std::u16string path = Os::FromNativePath(file);
    SharedBackgrounds::Instance().Clear();
    const std::vector<int> frames = {1, 2, 3, 29, 30, 31, 32, 899};
    struct Rendered {
        ITransition* page;
        std::map<int, uint64_t> hashes;
        int decodes = 0;
    };
    const auto render = [&](const char16_t* moviePath) {
        auto rendered = std::make_unique<Rendered>();
        auto* page = new TestPage<ChronicleTop>(false, &rendered->decodes);
        page->SetMenus(&MovieMenu(2, 10, 400, moviePath), nullptr);
        rendered->page = page;
        rendered->hashes = Hashes(*page, frames);
        return rendered;
    };
    const auto unshared = render(u"/synthetic.mpg");
    unshared->page->Release();
    const uint64_t taken = SharedBackgrounds::Instance().GetTakenCount();
    const auto first = render(path.c_str());
    EXPECT_EQ(first->hashes, unshared->hashes);
    EXPECT_EQ(first->decodes, unshared->decodes);
    const auto second = render(path.c_str());
    EXPECT_EQ(second->hashes, unshared->hashes);
    EXPECT_EQ(second->decodes, 0);
    EXPECT_EQ(SharedBackgrounds::Instance().GetTakenCount(), taken + frames.size());
    first->page->Release();
    second->page->Release();
    const auto after = render(path.c_str());
    EXPECT_EQ(after->decodes, unshared->decodes) << "no page held the frames";
    TestSupport::WriteFileBytes(file, "written again");
    const auto rewritten = render(path.c_str());
    EXPECT_EQ(rewritten->decodes, unshared->decodes);
    after->page->Release();
    rewritten->page->Release();
}

std::shared_ptr<const PreparedBackground> Picture(int width) {
    auto prepared = std::make_shared<PreparedBackground>();
    prepared->picture.Create(width, 2, TPixelFormatRGB24);
    return prepared;
}

TEST(SharedBackgrounds, AFrameBeingMadeIsWaitedForAFailedOneIsMadeAgainAndTheOldestGoFirst) {
    SharedBackgrounds& shared = SharedBackgrounds::Instance();
    shared.Clear();
    // A second renderer asking while the first makes the frame gets the first's picture.
    std::promise<void> making;
    std::promise<void> release;
    const auto made = Picture(4);
    std::thread first([&] {
        shared.Take("busy", [&] {
            making.set_value();
            release.get_future().wait();
            return made;
        });
    });
    making.get_future().wait();
    int secondMakes = 0;
    std::thread second([&] {
        EXPECT_EQ(shared.Take("busy",
                              [&] {
                                  ++secondMakes;
                                  return Picture(5);
                              }),
                  made);
    });
    release.set_value();
    first.join();
    second.join();
    EXPECT_EQ(secondMakes, 0);
    // Nothing made is nothing kept.
    EXPECT_EQ(shared.Take("failed", [] { return SharedBackgrounds::Prepared(); }), nullptr);
    int makes = 0;
    const auto count = [&] {
        ++makes;
        return Picture(6);
    };
    shared.Take("failed", count);
    shared.Take("failed", count);
    EXPECT_EQ(makes, 1);
    // Past kKept frames the least recently used one goes.
    const int kept = static_cast<int>(SharedBackgrounds::kKept);
    for (int i = 0; i < kept; ++i) {
        shared.Take("frame " + std::to_string(i), count);
    }
    EXPECT_EQ(makes, 1 + kept);
    shared.Take("frame 0", count);
    EXPECT_EQ(makes, 1 + kept) << "kept";
    shared.Take("failed", count);
    EXPECT_EQ(makes, 2 + kept) << "\"failed\" was the oldest";
    shared.Take("frame 1", count);
    EXPECT_EQ(makes, 3 + kept) << "\"frame 1\" was the oldest once \"frame 0\" was used";
    shared.Take("frame 0", count);
    EXPECT_EQ(makes, 3 + kept);
    shared.Clear();
}

// Renderers of pages over one background keep within kLead frames of each other: the one ahead waits
// for one that is behind within the kept frames and not near its page's end; it does not wait for one
// further behind, near its end, of another family, gone, or one that stands still. While a check runs
// the slow renderer keeps moving on the spot, so that only what is checked can end a wait.
TEST(SharedBackgrounds, RenderersOfOneBackgroundKeepPaceWithEachOther) {
    SharedBackgrounds& shared = SharedBackgrounds::Instance();
    const int64_t lead = SharedBackgrounds::kLead;
    const int64_t kept = static_cast<int64_t>(SharedBackgrounds::kKept);
    const int slow = 0;
    const int fast = 0;
    int64_t slowFrame = 1;
    int64_t slowLength = 900;
    const auto step = [&](int64_t frame, int64_t length = 900) {
        slowFrame = frame;
        slowLength = length;
        shared.Arrive(&slow, "movie", frame, length);
    };
    const auto arrive = [&](const std::string& family, int64_t frame) {
        return std::async(std::launch::async,
                          [&shared, &fast, family, frame] { shared.Arrive(&fast, family, frame, 900); });
    };
    // Whether the arrival is done within `looks` twentieths of a second, the slow renderer standing
    // where it is and moving on the spot meanwhile; still waiting after a tenth, done within ten.
    const auto doneWithin = [&](std::future<void>& arrival, int looks) {
        for (int look = 0; look < looks; ++look) {
            step(slowFrame, slowLength);
            if (arrival.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
                return true;
            }
        }
        return false;
    };
    const auto waiting = [&](std::future<void>& arrival) { return !doneWithin(arrival, 2); };
    const auto done = [&](std::future<void>& arrival) { return doneWithin(arrival, 200); };
    step(1);
    // Within the lead, further behind than the kept frames, or of another family: no wait.
    struct Case {
        const char* family;
        int64_t frame;
    };
    for (const Case& each : {Case{"movie", 1 + lead}, Case{"movie", 2 + kept}, Case{"other", 1 + lead + 1}}) {
        SCOPED_TRACE(std::string(each.family) + " " + std::to_string(each.frame));
        auto arrival = arrive(each.family, each.frame);
        EXPECT_TRUE(done(arrival));
        shared.Leave(&fast);
    }
    // Ahead by more than the lead: waits until the slow one comes within it.
    auto ahead = arrive("movie", 2 + lead);
    EXPECT_TRUE(waiting(ahead));
    step(2);
    EXPECT_TRUE(done(ahead));
    // One near the end of its page holds no one back.
    step(120 - kept, 120);
    auto past = arrive("movie", 120 - kept + lead + 1);
    EXPECT_TRUE(done(past));
    // Or one gone.
    step(10);
    auto gone = arrive("movie", 11 + lead);
    EXPECT_TRUE(waiting(gone));
    shared.Leave(&slow);
    // At once: well before the slow one, had it stayed, would have stood still for long enough.
    EXPECT_EQ(gone.wait_for(std::chrono::milliseconds(300)), std::future_status::ready);
    // One that stands still holds the other back a while only (here the arrival waits on this thread
    // until the slow one has stood still for half a second); once it moves again it is waited for.
    const auto before = std::chrono::steady_clock::now();
    shared.Arrive(&slow, "movie", 10, 900);
    shared.Arrive(&fast, "movie", 11 + lead, 900);
    EXPECT_GE(std::chrono::steady_clock::now() - before, SharedBackgrounds::kPatience);
    step(11);
    auto moved = arrive("movie", 12 + lead);
    EXPECT_TRUE(waiting(moved));
    step(12);
    EXPECT_TRUE(done(moved));
    shared.Leave(&slow);
    shared.Leave(&fast);
}

} // namespace
} // namespace Velmora::Testing
