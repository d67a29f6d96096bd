// The decoding graph: a program stream put into it shows in a headless window, letterboxed to the
// picture's aspect; the operations on a graph that does not run, and a stream that is not MPEG.
#include "DecodingGraph.h"

#include "LineInGraphKeeper/ILLineInGraphKeeper.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/KeptFiles.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Velmora {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct GraphDeleter {
    void operator()(ILLineInGraphKeeper* graph) const { graph->Release(); }
};
using Graph = std::unique_ptr<ILLineInGraphKeeper, GraphDeleter>;

LineInPictureFormat NtscFull() {
    LineInPictureFormat format;
    format.width = 720;
    format.height = 480;
    format.aspectHorizontal = 4;
    format.aspectVertical = 3;
    format.interlace = true;
    format.videoSystem = 1;
    format.mpeg2 = true;
    return format;
}

class DecodingGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartUiRuntime(UiRuntimeOptions{}));
        m_window = CreateTopLevelWindow(u"preview", 10, 10, 320, 240);
        ASSERT_TRUE(m_window);
    }
    void TearDown() override {
        DestroyWindow(m_window);
        StopUiRuntime();
    }

    COLORREF PixelAt(int x, int y) {
        HDC dc = GetDC(m_window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(m_window, dc);
        return colour;
    }

    // Handles this thread's messages until `done` holds or 20 s have passed.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        }
        return true;
    }

    static void PutFile(ILLineInGraphKeeper& graph, const std::vector<uint8_t>& bytes, size_t block) {
        for (size_t at = 0; at < bytes.size(); at += block) {
            graph.PutData(bytes.data() + at, std::min(block, bytes.size() - at));
        }
    }

    HWND m_window;
};

TEST_F(DecodingGraphTest, PicturesOfTheStreamAppearInTheWindowLetterboxed) {
    const std::vector<uint8_t> stream = TestSupport::ReadFileData(MediaFixtures::FixturePath("dvd.vob"));
    ASSERT_GT(stream.size(), 524288u);
    Graph graph(CreateLineInGraphKeeper());
    ASSERT_TRUE(graph);
    graph->SetVideoWindow(m_window);
    ASSERT_EQ(graph->Open(NtscFull()), 0);
    PutFile(*graph, stream, 4096); // blocks of any size, as the recorder's stream arrives
    ASSERT_EQ(graph->Run(), 0);
    EXPECT_EQ(graph->Run(), 0) << "a running graph runs";

    // The fixture is 16:9: 320 x 180 in the middle of the 320 x 240 window, black bars above and below.
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(160, 120) != kWhite && PixelAt(160, 10) == kBlack; }));
    EXPECT_EQ(PixelAt(160, 229), kBlack);
    EXPECT_NE(PixelAt(160, 40), kBlack);
    const std::string path = TestSupport::ScratchRoot() + "/line_in_preview.png";
    ASSERT_TRUE(SnapshotWindow(m_window, std::u16string(path.begin(), path.end()).c_str()));
    TestSupport::KeepForViewing(path);

    graph->Hide();
    graph->Stop();
    graph->Close();
}

TEST_F(DecodingGraphTest, AGraphThatDoesNotRunRefusesRunAndTakesTheRest) {
    Graph graph(CreateLineInGraphKeeper());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->Run(), -1) << "not open";
    graph->Stop();
    graph->Close();
    graph->Hide();
    const uint8_t bytes[4] = {0, 0, 1, 0xBA};
    graph->PutData(bytes, sizeof bytes);

    LineInPictureFormat noSize = NtscFull();
    noSize.width = 0;
    LineInPictureFormat noAspect = NtscFull();
    noAspect.aspectVertical = 0;
    EXPECT_EQ(graph->Open(noSize), -1);
    EXPECT_EQ(graph->Open(noAspect), -1);
    EXPECT_EQ(graph->Run(), -1) << "a refused format leaves the graph closed";

    // Running without data waits for it; Stop ends the wait.
    ASSERT_EQ(graph->Open(NtscFull()), 0);
    ASSERT_EQ(graph->Run(), 0);
    graph->Stop();
    ASSERT_EQ(graph->Run(), 0) << "a stopped graph runs again";
    graph->Close();
    EXPECT_EQ(graph->Run(), -1) << "closed";
}

TEST_F(DecodingGraphTest, BytesThatAreNoProgramStreamDrawNothingAndStopAtOnce) {
    std::vector<uint8_t> noise(300000);
    uint32_t seed = 12345;
    for (uint8_t& byte : noise) {
        seed = seed * 214013u + 2531011u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    Graph graph(CreateLineInGraphKeeper());
    graph->SetVideoWindow(m_window);
    ASSERT_EQ(graph->Open(NtscFull()), 0);
    PutFile(*graph, noise, 65536);
    ASSERT_EQ(graph->Run(), 0);
    // The decode thread reads all of it and then waits for more; nothing was drawn meanwhile.
    graph->Stop();
    PumpUntil([] { return true; });
    EXPECT_EQ(PixelAt(160, 120), kWhite);
    EXPECT_EQ(PixelAt(160, 10), kWhite);
}

TEST_F(DecodingGraphTest, ReleasingARunningGraphEndsItsDecode) {
    const std::vector<uint8_t> stream = TestSupport::ReadFileData(MediaFixtures::FixturePath("dvd.vob"));
    ILLineInGraphKeeper* graph = CreateLineInGraphKeeper();
    graph->SetVideoWindow(m_window);
    ASSERT_EQ(graph->Open(NtscFull()), 0);
    PutFile(*graph, stream, 65536);
    ASSERT_EQ(graph->Run(), 0);
    graph->Release();
    // A frame message that was on its way finds no painter and is dropped.
    PumpUntil([] { return true; });
}

// A source installed in place of the decoding graph is what the factory asks.
TEST(LineInGraphKeeperSourceTest, TheInstalledSourceMakesTheGraphs) {
    struct CountingSource : LineInGraphKeeperSource {
        ILLineInGraphKeeper* Create() override {
            ++made;
            return nullptr;
        }
        int made = 0;
    } source;
    SetLineInGraphKeeperSource(&source);
    EXPECT_EQ(CreateLineInGraphKeeper(), nullptr);
    EXPECT_EQ(source.made, 1);
    SetLineInGraphKeeperSource(nullptr);
    Graph graph(CreateLineInGraphKeeper());
    EXPECT_TRUE(graph);
    EXPECT_EQ(source.made, 1);
}

} // namespace
} // namespace Velmora
