// A tour of the disc preview: a movie becomes the one title of a disc that the authoring engine's
// real back end builds into a private folder and plays; its pictures are drawn into the burn page's
// preview window, whose idle timer drives the player.
//
//   disc_preview_tour MOVIE                  shows the window on SDL2 (with a display) until it closes
//   disc_preview_tour MOVIE --snapshot FILE  plays headless until half a second of the movie is shown,
//                                            writes the window as FILE (PNG) and ends
//
// scripts/ui-screenshot.sh runs it under Xvfb and keeps the last frame. Exit 1 with one line on
// standard error when the disc cannot be built or played.
#include "ReelcraftPages/DVDPreviewWnd.h"

#include "AuthoringEngine/AsEngine.h"
#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include "UiTourStart.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using namespace Velmora;

namespace {

// Turns a movie into a one-title engine project in a temporary folder, then runs a message loop
// that shows the engine's player in a window. main starts the UI runtime, the resource module and
// the engine before calling Tour, and undoes them in reverse. Tour owns the project, the player
// and the windows, and tears them down from the inside out. Engine errors in playback travel as a
// stored code: EnginePlayer keeps it and Tour reads it. Snapshot and interactive runs share this
// path and differ in window style, in what ends the loop and in what counts as success.
constexpr int kWidth = 480;
constexpr int kHeight = 360;

class TourApp : public CWinApp {
public:
    TourApp() : CWinApp(u"Disc preview tour") {}
};

// An engine string record over its own text.
class EngineText {
public:
    // The record points into m_text, so what the engine receives is valid only while this object
    // lives.
    explicit EngineText(const std::string& utf8) : m_text(Os::Utf8ToUtf16(utf8)) {
        m_record.kind = AS_STRING_UTF16;
        // The length counts the terminating zero too: "abc" gives 4.
        m_record.length = static_cast<uint32_t>(m_text.size() + 1);
        m_record.text = m_text.data();
    }
    // Overloaded so that &EngineText(x) works on a temporary. The pointer holds until the end of
    // the full expression, which covers the engine call it is passed to.
    const AS_String* operator&() const { return &m_record; }

private:
    std::u16string m_text;
    AS_String m_record{};
};

// The remote control over the engine's player of the project, as the disc previewer's player is.
class EnginePlayer : public ILDvdPreviewPlayer {
public:
    explicit EnginePlayer(const AS_Project& project) {
        m_made = AS_Project_CreatePreview(&project, &m_preview) == AS_OK;
    }
    ~EnginePlayer() override {
        // A preview that was never created must not be deleted.
        if (m_made) {
            AS_Preview_Delete(&m_preview);
        }
    }
    bool Made() const { return m_made; }
    // Empty because Tour keeps the player on its stack; the destructor frees the preview.
    void Release() override {}
    // Observers are not kept and hear nothing; Tour polls Position and Failure instead.
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void SetWindowHandle(HWND window) override {
        m_window = window;
        RefreshWindow();
    }
    // Replaces any earlier error, so a successful load lets Idle work again, while a failed one
    // keeps it still.
    void Play() override { m_failure = AS_Preview_Load(&m_preview); }
    // The remote's keys reach the engine as button numbers. Their results are dropped, so a
    // refused key does not count as a playback failure.
    void Stop() override { AS_Preview_Button(&m_preview, 13); }
    void Pause() override { AS_Preview_Button(&m_preview, 8); }
    void TopMenu() override { AS_Preview_Button(&m_preview, 15); }
    void Menu() override { AS_Preview_Button(&m_preview, 6); }
    void Up() override { AS_Preview_Button(&m_preview, 16); }
    void Down() override { AS_Preview_Button(&m_preview, 2); }
    void Left() override { AS_Preview_Button(&m_preview, 5); }
    void Right() override { AS_Preview_Button(&m_preview, 12); }
    void Enter() override { AS_Preview_Button(&m_preview, 4); }
    void Next() override { AS_Preview_Button(&m_preview, 7); }
    void Previous() override { AS_Preview_Button(&m_preview, 10); }
    void SwitchSubtitle() override {}
    void SwitchAudio() override {}
    void MouseMove(uint32_t x, uint32_t y) override { AS_Preview_MouseMove(&m_preview, x, y); }
    void MouseClick(uint32_t x, uint32_t y) override { AS_Preview_MouseClick(&m_preview, x, y); }
    void RefreshWindow() override {
        // Stays all zero without a window, so the engine then gets an empty area.
        RECT client{};
        if (m_window) {
            GetClientRect(m_window, &client);
        }
        // Filled top first, unlike RECT, which starts with left: a 480 by 360 client area becomes
        // 0, 0, 360, 480.
        const AS_Rect area{client.top, client.left, client.bottom, client.right};
        // The handle's value itself is widened into the pointer; it is not the address of
        // m_window.
        AS_Preview_SetWindow(&m_preview, reinterpret_cast<void*>(static_cast<uintptr_t>(m_window.Value())),
                             &area);
    }
    void Idle() override {
        // The first error sticks: later ticks leave the engine alone, and the code survives for
        // Tour to report.
        if (m_failure == AS_OK) {
            m_failure = AS_Preview_Idle(&m_preview);
        }
    }
    AS_Error Failure() const { return m_failure; }
    // Seconds of the shown program; -1 while nothing is shown.
    double Position() {
        AS_Time time{};
        return AS_Preview_GetPosition(&m_preview, &time) == AS_OK ? time.value : -1.0;
    }

private:
    AS_Preview m_preview{};
    bool m_made = false;
    HWND m_window;
    AS_Error m_failure = AS_OK;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "disc_preview_tour: %s\n", what.c_str());
    return 1;
}

// The one-title disc of `movie` in a project of `work`.
bool MakeProject(const std::string& movie, const std::string& work, AS_Project& project) {
    if (AS_CreateProject(&EngineText(work), 1, 1, &project) != AS_OK) {
        return false;
    }
    AS_Session session{};
    AS_Stream video{};
    AS_Time duration{};
    AS_Movie title{};
    AS_Track track{};
    // Each call uses a handle filled by an earlier one, so the chain must keep its order; the
    // first failure skips the rest.
    if (AS_Project_ImportMedia(&project, &EngineText(movie), &session) != AS_OK ||
        AS_Session_GetStream(&session, 0, &video) != AS_OK ||
        AS_Stream_GetDuration(&video, &duration) != AS_OK ||
        AS_Project_CreateMovie(&project, &title) != AS_OK ||
        AS_Program_GetTrack(&title, 4, 0, &track) != AS_OK) {
        return false;
    }
    // Covers the whole stream: a 90 second movie gives 0.0 and 90.0.
    const AS_Segment whole{video, AS_Time{1, 0, 0.0}, AS_Time{1, 0, duration.value}};
    return AS_Track_AppendSegment(&track, &whole) == AS_OK &&
           AS_Project_SetFirstPlay(&project, &title) == AS_OK;
}

int Tour(const std::string& movie, const char* snapshot) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The process id keeps runs at the same time in separate folders.
    const fs::path work = fs::temp_directory_path(error) / ("disc_preview_tour-" + std::to_string(getpid()));
    fs::create_directories(work, error);
    AS_Project project{};
    if (!MakeProject(movie, work.string(), project)) {
        fs::remove_all(work, error);
        return Fail(movie + ": no disc can be made of it");
    }
    int result = 1;
    {
        // Lives in an inner scope so that its preview is deleted before the project it was made
        // from is closed.
        EnginePlayer player(project);
        if (!player.Made()) {
            result = Fail("the engine made no player");
        } else {
            CWnd frame;
            const DWORD style = snapshot ? WS_POPUP | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
            RECT outer{0, 0, kWidth, kHeight};
            // Grows the rectangle by the borders and caption so that the client area keeps 480 by
            // 360. Left and top may turn negative, hence the subtractions below.
            AdjustWindowRectEx(&outer, style, FALSE, 0);
            frame.CreateEx(0, AfxRegisterWndClass(0), u"Reelcraft disc preview", style, 60, 40,
                           outer.right - outer.left, outer.bottom - outer.top, HWND(), HMENU());
            DVDPreviewWnd preview(&player);
            preview.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &frame);
            preview.MoveWindow(0, 0, kWidth, kHeight, TRUE); // sized: the player hears of its area
            preview.StartIdleTimer();
            preview.Play();
            // Limits snapshot runs only; an interactive run may last as long as its window.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            MSG message{};
            bool running = true;
            while (running) {
                // Position is -1 until something is shown, so waiting for 0.5 also covers the time
                // before the first picture.
                if (snapshot && (player.Position() >= 0.5 || player.Failure() != AS_OK ||
                                 std::chrono::steady_clock::now() > deadline)) {
                    break;
                }
                // Zero means a quit message and a negative value an error; both end the loop.
                if (GetMessageW(&message, HWND(), 0, 0) <= 0) {
                    running = false;
                    break;
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
                if (!snapshot && !IsWindow(frame.m_hWnd)) {
                    running = false;
                }
            }
            // Checked first in both modes, so an engine error outranks a snapshot or a normal
            // close.
            if (player.Failure() != AS_OK) {
                result = Fail("the disc could not be played (engine code " +
                              std::to_string(player.Failure()) + ")");
            } else if (snapshot) {
                // Also taken when the deadline ended the loop. At position 0.3 the file is still
                // written, but the result is 1.
                const bool wrote = SnapshotWindow(preview.m_hWnd, Os::Utf8ToUtf16(snapshot).c_str());
                std::printf("%s %s\n", wrote ? "wrote" : "could not write", snapshot);
                result =
                    wrote && player.Position() >= 0.5 ? 0 : Fail("no picture of the movie was shown in time");
            } else {
                result = 0;
            }
            preview.StopIdleTimer();
            // Closing the frame may already have taken the child window with it, so each handle is
            // tested first.
            if (preview.m_hWnd) {
                preview.DestroyWindow();
            }
            if (frame.m_hWnd) {
                frame.DestroyWindow();
            }
        }
    }
    AS_Project_Close(&project, 1);
    // Comes after the close, as the project works in this folder.
    fs::remove_all(work, error);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const bool snapshot = argc == 4 && std::strcmp(argv[2], "--snapshot") == 0;
    // MOVIE --snapshot without a FILE makes argc 3 and ends here too, with exit code 2 rather than
    // the 1 of a failed run.
    if (argc != 2 && !snapshot) {
        std::fprintf(stderr, "usage: disc_preview_tour MOVIE [--snapshot FILE]\n");
        return 2;
    }
    if (const int failed = StartUiTour("disc_preview_tour", snapshot); failed != 0) {
        return failed;
    }
    int result = 1;
    {
        // This scope ends the application object before the UI runtime stops.
        TourApp app;
        const HINSTANCE module = AfxLoadLibrary(u"ReelcraftRes");
        if (!module) {
            result = Fail("the resource module ReelcraftRes was not found");
        } else if (AS_Init(&EngineText("Disc preview tour")) != AS_OK) {
            result = Fail("the authoring engine did not start");
            AfxFreeLibrary(module);
        } else {
            AfxSetResourceHandle(module);
            TResource::PushResource(module);
            result = Tour(argv[1], snapshot ? argv[3] : nullptr);
            // The module must leave the resource list before it is unloaded.
            TResource::PopResource();
            AS_Quit();
            AfxFreeLibrary(module);
        }
    }
    StopUiRuntime();
    return result;
}
