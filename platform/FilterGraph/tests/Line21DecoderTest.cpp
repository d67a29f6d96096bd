// The Line 21 decoder: byte pairs in, a caption picture out for each sample that changes what is
// shown (counted at a dump sink), by the caption commands of the chosen channel; and the captions
// drawn through the windowless mixing renderer into a window (snapshot filtergraph_line21.png).
#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"
#include "PictureTestSupport.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Line21DecoderTests {
namespace {

using Pairs = std::vector<BYTE>;

// Caption channel 1's commands and a text as pairs; channel 2's commands have 0x1C first.
Pairs Command(BYTE code, BYTE first = 0x14) { return {first, code}; }
// Captions travel two bytes at a time, so an odd text gets a 0 at the end: "HELLO" becomes 6
// bytes, three pairs, while "AB" stays as it is.
Pairs Text(const std::string& text) {
    Pairs pairs(text.begin(), text.end());
    if (pairs.size() % 2 != 0) {
        pairs.push_back(0);
    }
    return pairs;
}
// Puts several parts into one sample. Each part must have an even length, or the pairs after it
// would be split in the wrong places; Command and Text see to that.
Pairs Join(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A push source of line-21 pairs into a new decoder, its output into `sink`.
struct DecoderGraph {
    explicit DecoderGraph(IBaseFilter* sink, const char16_t* sinkPin) {
        const AM_MEDIA_TYPE type = SimpleMediaType(MEDIATYPE_AUXLine21Data, GUID_NULL);
        // The chain stops at the first step that fails, and made then stays false for the test to
        // assert on. Both filters must be in the graph before they are connected, and the source
        // is connected first so that the decoder has its input type when its output is joined to
        // the sink.
        made = CreatePushSource(type, source.Out()) == S_OK &&
               CoCreateInstance(CLSID_Line21Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                decoder.OutVoid()) == S_OK &&
               graph.Add(source.get(), u"Source") == S_OK && graph.Add(decoder.get(), u"Line21 Decoder Filter") == S_OK &&
               graph.Add(sink, u"Sink") == S_OK && graph.Connect(source.get(), decoder.get(), u"Output", u"Line21 In") == S_OK &&
               graph.Connect(decoder.get(), sink, u"XForm Out", sinkPin) == S_OK;
        if (made) {
            control = decoder.As<IAMLine21Decoder>(IID_IAMLine21Decoder);
            push = source.As<IPushSource>(IID_IPushSource);
            // Also false when either interface is lacking, so a test that has checked made can use
            // control and push without a null check.
            made = control && push;
        }
    }
    // Each sample from the stream's own thread, `step` apart.
    void Deliver(const std::vector<Pairs>& samples, REFERENCE_TIME step = 333667) {
        // The thread uses the arguments by reference, which holds because it is joined before the
        // function returns. After the call every sample has therefore been through the decoder.
        std::thread([&] {
            REFERENCE_TIME at = 0;
            for (const Pairs& sample : samples) {
                // Each sample lasts 333667 units. With the default step one ends where the next
                // begins; with a step of 0 they all start at time 0.
                push->Deliver(sample.data(), static_cast<LONG>(sample.size()), at, at + 333667, 0);
                at += step;
            }
        }).join();
    }
    // The graph is declared first and so destroyed last, after the pointers to its filters and
    // their interfaces have been released.
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> decoder;
    ComPtr<IAMLine21Decoder> control;
    ComPtr<IPushSource> push;
    bool made = false;
};

TEST(Line21Decoder, APictureForEachSampleThatChangesWhatIsShown) {
    // Loading and showing are separate samples, so a case can stop between them: the text by
    // itself must give no picture, and only the second sample brings it on screen. Each command is
    // doubled, as caption streams repeat them, and the repeat must not count again.
    const Pairs load = Join({Command(0x20), Command(0x20), Text("HELLO")});
    const Pairs show = Join({Command(0x2F), Command(0x2F)});
    struct Case {
        const char* what;
        std::vector<Pairs> samples;
        DWORD service;
        // Pictures expected over all samples of the case, not for each: loading, showing and
        // erasing are three samples but two pictures, since loading changes nothing on screen.
        size_t pictures;
    } cases[] = {
        {"pop-on text loaded, not yet shown", {load}, AM_L21_CCSERVICE_Caption1, 0},
        {"end of caption shows it (the repeated command counts once)", {load, show}, AM_L21_CCSERVICE_Caption1, 1},
        {"erasing an empty screen changes nothing", {Command(0x2C)}, AM_L21_CCSERVICE_Caption1, 0},
        {"shown, then erased", {load, show, Command(0x2C)}, AM_L21_CCSERVICE_Caption1, 2},
        {"roll-up text goes straight on screen", {Join({Command(0x25), Text("AB")}), Text("CD")},
         AM_L21_CCSERVICE_Caption1, 2},
        {"paint-on text too", {Join({Command(0x29), Text("AB")})}, AM_L21_CCSERVICE_Caption1, 1},
        {"the other channel's captions", {Join({Command(0x20, 0x1C), Text("HELLO")}), Command(0x2F, 0x1C)},
         AM_L21_CCSERVICE_Caption1, 0},
        {"the second channel chosen", {Join({Command(0x20, 0x1C), Text("HELLO")}), Command(0x2F, 0x1C)},
         AM_L21_CCSERVICE_Caption2, 1},
        {"padding only", {Pairs{0x80, 0x80}}, AM_L21_CCSERVICE_Caption1, 0},
    };
    const std::string folder = TestSupport::MakeScratchFolder("line21");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file of its own for each case, so that one case's lines can't be counted in another.
        const std::string path = folder + "/dump" + std::to_string(index++);
        ComPtr<IBaseFilter> sink;
        ASSERT_EQ(CreateDumpSink(std::u16string(path.begin(), path.end()), sink.Out()), S_OK);
        DecoderGraph decoding(sink.get(), u"Input");
        ASSERT_TRUE(decoding.made);
        // Set before the graph runs, so the very first pair is already judged by the chosen
        // channel.
        ASSERT_EQ(decoding.control->SetCurrentService(c.service), S_OK);
        ASSERT_EQ(decoding.graph.Run(), S_OK);
        decoding.Deliver(c.samples);
        decoding.graph.Stop();
        const std::string lines = TestSupport::ReadFileBytes(path + ".txt");
        // The sink's log has a line for each sample it receives. No segment or end of stream is
        // sent here, which would add lines of their own, so the number of line ends is the number
        // of pictures.
        EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')), c.pictures) << lines;
    }
}

TEST(Line21Decoder, SettingsAndTheOutputFormat) {
    ComPtr<IAMLine21Decoder> decoder;
    ASSERT_EQ(CoCreateInstance(CLSID_Line21Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAMLine21Decoder,
                               decoder.OutVoid()),
              S_OK);
    // Starts at a value none of the checks expects, so a getter that returned S_OK without writing
    // would be noticed.
    DWORD value = 9;
    EXPECT_EQ(decoder->GetCurrentService(&value), S_OK);
    EXPECT_EQ(value, static_cast<DWORD>(AM_L21_CCSERVICE_Caption1));
    EXPECT_EQ(decoder->SetCurrentService(AM_L21_CCSERVICE_None), S_OK);
    EXPECT_EQ(decoder->GetCurrentService(&value), S_OK);
    EXPECT_EQ(value, static_cast<DWORD>(AM_L21_CCSERVICE_None));
    // Out of range values are refused with an error instead of being clamped.
    EXPECT_EQ(decoder->SetCurrentService(6), E_INVALIDARG);
    EXPECT_EQ(decoder->SetServiceState(2), E_INVALIDARG);
    EXPECT_EQ(decoder->GetCurrentService(nullptr), E_POINTER);
    VideoBitmapHeader format{};
    // Asked of a decoder that is in no graph and has no input, so this is its format by default.
    ASSERT_EQ(decoder->GetOutputFormat(&format), S_OK);
    EXPECT_EQ(format.biWidth, 320);
    EXPECT_EQ(format.biHeight, 240);
    EXPECT_EQ(format.biBitCount, 32);
}

TEST(Line21Decoder, CaptionsShownThroughTheMixingRenderer) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Line21Window";
    RegisterClassW(&windowClass);
    // As large as the decoder's picture, 320 by 240, so that a point in the window is the same
    // point in the picture.
    const HWND window = CreateWindowExW(0, u"Line21Window", u"Captions", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                        HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(window);
    UpdateWindow(window);
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               renderer.OutVoid()),
              S_OK);
    ComPtr<IVMRWindowlessControl> control = renderer.As<IVMRWindowlessControl>(IID_IVMRWindowlessControl);
    // The mode is chosen before the window is given and before DecoderGraph connects the
    // renderer's input.
    ASSERT_EQ(renderer.As<IVMRFilterConfig>(IID_IVMRFilterConfig)->SetRenderingMode(VMRMode_Windowless), S_OK);
    ASSERT_EQ(control->SetVideoClippingWindow(static_cast<OAHWND>(window.Value())), S_OK);
    DecoderGraph decoding(renderer.get(), u"VMR Input0");
    ASSERT_TRUE(decoding.made);
    // A colour that neither the window nor the letters have, set before the run so that the first
    // picture already carries it. Its arrival in the window is the sign that the caption was
    // drawn.
    ASSERT_EQ(decoding.control->SetBackgroundColor(RGB(0x10, 0x30, 0x60)), S_OK);
    ASSERT_EQ(decoding.graph.Run(), S_OK);
    // Both due at once: the session's clock stands still.
    decoding.Deliver({Join({Command(0x20), Text("CAPTIONS ON LINE 21")}), Command(0x2F)}, 0);
    // The window's messages have to be handled for the drawing to happen, so the test pumps while
    // it waits. The point 4, 4 is in the top left corner, away from the caption.
    ASSERT_TRUE(PictureTestSupport::PumpUntil([&] {
        return PictureTestSupport::ColourAt(window, 4, 4) == RGB(0x10, 0x30, 0x60);
    })) << "the caption picture's background";
    BYTE* image = nullptr;
    ASSERT_EQ(control->GetCurrentImage(&image), S_OK);
    // The image is one block, the header followed directly by the pixels at 4 bytes each.
    const BYTE* rows = image + sizeof(VideoBitmapHeader);
    // Bright pixels of the letters: in the bottom quarter (the first rows of the bottom-up picture).
    size_t bright[2] = {0, 0};
    for (size_t i = 0; i < 320u * 240u; ++i) {
        // All three colours must be above 0xC0. The background's strongest is 0x60, so it is never
        // counted as a letter.
        const bool letter = rows[i * 4] > 0xC0 && rows[i * 4 + 1] > 0xC0 && rows[i * 4 + 2] > 0xC0;
        // The rows run from the bottom up, so the first 320 * 60 = 19200 pixels are the lowest 60
        // of the 240 rows. They are counted in bright[0], everything above in bright[1].
        bright[i < 320u * 60u ? 0 : 1] += letter ? 1 : 0;
    }
    // GetCurrentImage leaves the block to the caller. The counts are complete by now, and rows
    // points into it, so it mustn't be used after this.
    CoTaskMemFree(image);
    EXPECT_GT(bright[0], 50u) << "the caption's letters, near the bottom";
    EXPECT_EQ(bright[1], 0u) << "nothing above them";
    EXPECT_FALSE(session.Snapshot(window, u"filtergraph_line21.png").empty());
    decoding.graph.Stop();
    // Only after the graph has stopped, since the renderer draws into this window.
    DestroyWindow(window);
}

} // namespace
} // namespace Velmora::Line21DecoderTests
