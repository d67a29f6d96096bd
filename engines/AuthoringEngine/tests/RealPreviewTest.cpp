// The real back end's preview: the disc built into a private folder, played with libdvdnav and
// presented into a headless window; its pictures compared with the ffmpeg program's decode of the
// disc's own VOB files.
#include "EngineTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

using namespace EngineTest;
namespace fs = std::filesystem;
namespace Ui = Velmora;

namespace {

// The tests build a project on the real back end, load its disc through StartPreview and drive the
// player by calling AS_Preview_Idle in IdleUntil. The window is then read back pixel by pixel.
// Where a picture is expected, Best finds the closest frame among those ffmpeg decodes from the
// VOB, so the test need not know which frame is on show. The fixture's helpers share one window,
// one project and one preview, and the window is painted a known colour first, so a test can also
// prove that nothing was drawn.
constexpr int kWidth = 480, kHeight = 360;
// A COLORREF is 0x00BBGGRR, so this is blue 0x30, green 0x50 and red 0x70, the bytes the last test
// looks for.
constexpr Ui::COLORREF kBackground = 0x00305070;

// BGRA pixels, rows top-down.
using Pixels = std::vector<uint8_t>;

// The PSNR in dB of the colour channels of two pictures of one size.
double Psnr(const uint8_t* a, const uint8_t* b, size_t pixels) {
    double squares = 0.0;
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = static_cast<double>(a[i * 4 + c]) - static_cast<double>(b[i * 4 + c]);
            squares += d * d;
        }
    }
    const double mse = squares / static_cast<double>(pixels * 3);
    // Equal pictures would divide by zero, so they score a fixed 99. An error of 8 in every
    // channel gives an mse of 64 and 10 * log10(65025 / 64), about 30.1 dB; an error of 20 gives
    // about 22.1 dB.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The frames of `vob` decoded and scaled to the window's size by the ffmpeg program (bilinear).
std::vector<Pixels> FfmpegFrames(const std::string& vob, int frames) {
    const std::string raw = TestSupport::MakeScratchFolder("decoded") + "/frames.bgra";
    // The size in the scale filter is written out and has to match kWidth and kHeight, because the
    // raw output has no header and is cut into frames by size alone.
    CaptureOutput(u"ffmpeg",
                  {u"-v", u"error", u"-y", u"-i", U16(vob), u"-frames:v", U16(std::to_string(frames)), u"-vf",
                   u"scale=480:360:flags=bilinear", u"-pix_fmt", u"bgra", u"-f", u"rawvideo", U16(raw)});
    const std::string bytes = TestSupport::ReadFileBytes(raw);
    const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
    std::vector<Pixels> result;
    // Only whole frames of 480 * 360 * 4 = 691200 bytes are taken. A short tail is dropped, and an
    // empty file gives no frames.
    for (size_t at = 0; at + size <= bytes.size(); at += size) {
        result.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                            bytes.begin() + static_cast<ptrdiff_t>(at + size));
    }
    return result;
}

// The best PSNR of `shown` against any of `frames`, and that frame.
std::pair<double, const Pixels*> Best(const Pixels& shown, const std::vector<Pixels>& frames) {
    // The frame stays null when `frames` is empty or no frame scores above 0 dB. Otherwise it
    // points into the caller's vector, which must outlive the result.
    std::pair<double, const Pixels*> best{0.0, nullptr};
    for (const Pixels& frame : frames) {
        const double psnr = Psnr(shown.data(), frame.data(), shown.size() / 4);
        if (psnr > best.first) {
            best = {psnr, &frame};
        }
    }
    return best;
}

// How many pixels of the rectangle differ between two pictures by more than 48 in a channel.
int DifferingPixels(const Pixels& a, const Pixels& b, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
            for (size_t c = 0; c < 3; ++c) {
                // The bytes are promoted to int before the subtraction, so the difference can be
                // negative and abs sees its true size.
                if (std::abs(a[at + c] - b[at + c]) > 48) {
                    ++count;
                    // One channel is enough; going on would count the same pixel up to three
                    // times.
                    break;
                }
            }
        }
    }
    return count;
}

class RealPreview : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Ui::StartUiRuntime(Ui::UiRuntimeOptions{}));
        window = Ui::CreateTopLevelWindow(u"Preview", 10, 10, kWidth, kHeight);
        ASSERT_TRUE(window);
        FillBackground();
        // The back end is named before AS_Init, and TearDown clears the name only after AS_Quit.
        Velmora::AsEngineTest::SetBackendName("real");
        ASSERT_EQ(AS_Init(&In(u"Real preview tests")), AS_OK);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
    }
    void TearDown() override {
        // A test that deletes the preview itself clears `created`, so it is not deleted a second
        // time here.
        if (created) {
            AS_Preview_Delete(&preview);
        }
        AS_Project_Close(&project, 1);
        AS_Quit();
        Velmora::AsEngineTest::SetBackendName(nullptr);
        Ui::StopUiRuntime();
    }
    void FillBackground() {
        Ui::HDC dc = Ui::GetDC(window);
        const Ui::RECT all{0, 0, kWidth, kHeight};
        Ui::HBRUSH brush = Ui::CreateSolidBrush(kBackground);
        Ui::FillRect(dc, &all, brush);
        Ui::DeleteObject(Ui::HGDIOBJ(brush));
        Ui::ReleaseDC(window, dc);
    }
    // Puts the whole first stream of the file on a new movie and returns its length in seconds.
    // The checks are EXPECTs because googletest's ASSERT macros need a function that returns void.
    double AddMovie(const std::string& path, AS_Movie& movie) {
        AS_Session session{};
        EXPECT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
        AS_Stream video{};
        EXPECT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
        AS_Time duration{};
        EXPECT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
        EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        AS_Track track{};
        EXPECT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
        const AS_Segment whole{video, Seconds(0.0), Seconds(duration.value)};
        EXPECT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
        return duration.value;
    }
    void StartPreview() {
        ASSERT_EQ(AS_Project_CreatePreview(&project, &preview), AS_OK);
        created = true;
        // AS_Rect runs top, left, bottom, right, so the height comes before the width, unlike the
        // RECT in FillBackground.
        const AS_Rect area{0, 0, kHeight, kWidth};
        ASSERT_EQ(AS_Preview_SetWindow(
                      &preview, reinterpret_cast<void*>(static_cast<uintptr_t>(window.Value())), &area),
                  AS_OK);
        ASSERT_EQ(AS_Preview_Load(&preview), AS_OK);
    }
    // Idles the player (each call 100 ms of its clock) until `done`, for at most a minute.
    bool IdleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            lastIdle = AS_Preview_Idle(&preview);
            // A failed Idle ends the wait without asking `done`. A false result therefore means
            // either an error, left in lastIdle, or a timeout with lastIdle still AS_OK.
            if (lastIdle != AS_OK || done()) {
                return lastIdle == AS_OK;
            }
            std::this_thread::yield();
        }
        return false;
    }
    // True when the player shows `program`, `seconds` or more into it.
    bool Shows(const void* program, double seconds) {
        AS_Program current{};
        AS_Time position{};
        // The program is compared by the first four bytes of its handle, which lets callers pass a
        // movie or a menu. The position is read only once the program matches.
        return AS_Preview_GetProgram(&preview, &current) == AS_OK && std::memcmp(&current, program, 4) == 0 &&
               AS_Preview_GetPosition(&preview, &position) == AS_OK && position.value >= seconds;
    }
    Pixels WindowPixels() {
        Ui::HDC dc = Ui::GetDC(window);
        Pixels pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Ui::COLORREF colour = Ui::GetPixel(dc, x, y);
                uint8_t* at = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
                // The COLORREF is unpacked into the byte order of ffmpeg's bgra output, so both
                // pictures can be compared index by index. Alpha is a constant that no comparison
                // reads.
                at[0] = static_cast<uint8_t>(colour >> 16);
                at[1] = static_cast<uint8_t>(colour >> 8);
                at[2] = static_cast<uint8_t>(colour);
                at[3] = 255;
            }
        }
        Ui::ReleaseDC(window, dc);
        return pixels;
    }
    // Keeps the window's picture as a PNG in the scratch folder, or in $VELMORA_KEEP_SNAPSHOTS.
    void KeepPicture(const char* name) {
        const char* keep = std::getenv("VELMORA_KEEP_SNAPSHOTS");
        const std::string folder = keep ? keep : TestSupport::MakeScratchFolder("pictures");
        EXPECT_TRUE(Ui::SnapshotWindow(window, U16(folder + "/" + name + ".png").c_str()));
    }
    std::string Vob(const char* name) const {
        return U8(Velmora::AsEngineTest::GetLastPreviewFolder()) + "/VIDEO_TS/" + name;
    }

    Ui::HWND window;
    AS_Project project{};
    AS_Preview preview{};
    bool created = false;
    AS_Error lastIdle = AS_OK;
};

} // namespace

TEST_F(RealPreview, AMoviePictureIsTheTitlesOwnDecodedAndScaled) {
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.5), movie);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &movie), AS_OK);
    StartPreview();
    // The path is copied while the preview exists, since its removal is checked after the preview
    // is deleted.
    const std::u16string folder = Velmora::AsEngineTest::GetLastPreviewFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(IdleUntil([&] { return Shows(&movie, 0.5); })) << lastIdle;
    int32_t state = 0;
    ASSERT_EQ(AS_Preview_GetState(&preview, &state), AS_OK);
    EXPECT_EQ(state, 2);
    uint32_t chapter = 0;
    ASSERT_EQ(AS_Preview_GetChapter(&preview, &chapter), AS_OK);
    EXPECT_EQ(chapter, 1u);
    const Pixels shown = WindowPixels();
    KeepPicture("preview_movie");
    // At 30 frames a second, 45 frames cover the whole 1.5 second clip, so the frame on show is
    // among them wherever the player stopped.
    const std::vector<Pixels> frames = FfmpegFrames(Vob("VTS_01_1.VOB"), 45);
    const auto [psnr, frame] = Best(shown, frames);
    EXPECT_GT(psnr, 30.0);
    // The player's folder goes with it.
    ASSERT_EQ(AS_Preview_Delete(&preview), AS_OK);
    created = false;
    EXPECT_FALSE(fs::exists(fs::path(U8(folder)).parent_path()));
}

TEST_F(RealPreview, AMenuShowsItsHighlightDownMovesItAndEnterStartsTheMovie) {
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(ColumnStyleFolder(2))), AS_OK);
    AS_Styleset set{};
    ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    AS_Style style{};
    ASSERT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
    AS_Stylemenu menu{};
    ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
    AS_Session session{};
    AS_Stream background{};
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(DvdClip("background.mpg", 2.0)), &session), AS_OK);
    ASSERT_EQ(AS_Session_GetStream(&session, 0, &background), AS_OK);
    ASSERT_EQ(AS_Stylemenu_SetBackground(&menu, &background), AS_OK);
    const AS_Time loop = Seconds(2.0);
    ASSERT_EQ(AS_Stylemenu_SetMotion(&menu, &loop, 1, 0), AS_OK);
    AS_Movie movies[2]{};
    for (AS_Movie& movie : movies) {
        AddMovie(DvdClip("movie.mpg", 1.0), movie);
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
        // Each movie returns to the menu when it ends.
        ASSERT_EQ(AS_Program_SetPostLink(&movie, &menu), AS_OK);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    StartPreview();
    ASSERT_TRUE(IdleUntil([&] { return Shows(&menu, 0.5); })) << lastIdle;
    const Pixels first = WindowPixels();
    KeepPicture("preview_menu");
    const std::vector<Pixels> frames = FfmpegFrames(Vob("VTS_01_0.VOB"), 60);
    const auto [psnr, frame] = Best(first, frames);
    // The limit is lower than for the movie because the player draws the highlight over the video,
    // and ffmpeg's decode of the VOB does not contain it.
    EXPECT_GT(psnr, 22.0);
    // `frame` is dereferenced below, and Best returns null when ffmpeg produced no frames.
    ASSERT_NE(frame, nullptr);
    // The column style's buttons: (100, 40)-(300, 80) and (100, 90)-(300, 130) of the 720 x 480 picture.
    const int rows[2][2] = {{30, 60}, {67, 97}};
    // Against the decoded video, only the highlighted button may differ. Its rectangle holds 133 *
    // 30 = 3990 pixels, of which more than 100 must change, while the other button is allowed
    // fewer than 20.
    EXPECT_GT(DifferingPixels(first, *frame, 67, rows[0][0], 200, rows[0][1]), 100);
    EXPECT_LT(DifferingPixels(first, *frame, 67, rows[1][0], 200, rows[1][1]), 20);

    ASSERT_EQ(AS_Preview_Button(&preview, 2), AS_OK); // down
    // The condition is true at once, so this is exactly one Idle, enough for the key press to show
    // in the window.
    ASSERT_TRUE(IdleUntil([&] { return true; }));
    const Pixels second = WindowPixels();
    KeepPicture("preview_menu_down");
    // The highlight left the first button for the second.
    EXPECT_GT(DifferingPixels(first, second, 67, rows[0][0], 200, rows[0][1]), 100);
    EXPECT_GT(DifferingPixels(first, second, 67, rows[1][0], 200, rows[1][1]), 100);
    // The window must still match a menu frame, so the changes above cannot come from a different
    // picture.
    EXPECT_GT(Best(second, frames).first, 22.0);

    ASSERT_EQ(AS_Preview_Button(&preview, 4), AS_OK); // enter
    // The second button is selected by now, and it belongs to the movie that was linked second.
    EXPECT_TRUE(IdleUntil([&] { return Shows(&movies[1], 0.2); })) << lastIdle;
}

TEST_F(RealPreview, AnUnreadableTitleFailsTheIdleAndLeavesTheWindowAlone) {
    const std::string clip = DvdClip("broken.mpg", 1.0);
    AS_Movie movie{};
    AddMovie(clip, movie);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &movie), AS_OK);
    // The clip's packets turn to noise after it was imported.
    std::string bytes = TestSupport::ReadFileBytes(clip);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The noise follows from the index alone, so every run breaks the clip in the same way:
        // byte 1 is 7919 >> 3 = 989, cut to 0xDD. The file keeps its length.
        bytes[i] = static_cast<char>((i * 7919u) >> 3);
    }
    TestSupport::WriteFileBytes(clip, bytes);
    // Loading still has to succeed with the broken clip; the error is expected from Idle.
    StartPreview();
    // The condition never holds, so a timeout would return false as well. The check of lastIdle
    // below tells a real error from a timeout.
    EXPECT_FALSE(IdleUntil([&] { return false; }));
    EXPECT_NE(lastIdle, AS_OK);
    int32_t state = 0;
    ASSERT_EQ(AS_Preview_GetState(&preview, &state), AS_OK);
    EXPECT_EQ(state, 4);
    const Pixels shown = WindowPixels();
    size_t background = 0;
    for (size_t at = 0; at < shown.size(); at += 4) {
        background += shown[at] == 0x30 && shown[at + 1] == 0x50 && shown[at + 2] == 0x70 ? 1 : 0; // BGR
    }
    // All 172800 pixels must keep the exact colour from SetUp; a single presented pixel fails the
    // test.
    EXPECT_EQ(background, static_cast<size_t>(kWidth) * kHeight);
}
