// A walk through the program from a movie file to a disc, as a person follows it: Reelcraft starts as
// its entry starts it (the application object, the frame, the real workflow core), and a script at
// the UI thread's idle moments works its pages with the pointer and the keys.
//
//   1. the top page: the disc for video players (DVD-Video), then "Edit step by step";
//   2. the capture page: Import, the movie picked in the picker's window (the path of a folder that
//      holds the movie alone typed into its path field, "~/..." below the home folder, and Enter;
//      Ctrl+A and Enter in its list);
//   3. the movie edit page: play, pause, the slider to 30 s, divide;
//   4. the menu theme page: the chronicle theme;
//   5. the menu edit page: a click on the top menu's title on the canvas, "Lake Holiday", Enter;
//   6. File > Save As: "Walkthrough";
//   7. the burn page: the "Disc image file" target chosen in its target list, OUT/disc.iso typed into
//      its save dialog, the disc written, its questions answered, the burn progress to its end (the
//      finished message names the image), closed;
//   8. the program closed.
//
// Each page is written as OUT/screens/<scene>.png. Then the disc image OUT/disc.iso is read back:
// its files into the image folder OUT/DVDVolume/VIDEO_TS (libdvdread), the titles and chapters
// (the movie's title: 2 chapters, as long as the movie within 0.5 s), every menu walked from first
// play pressing every button (libdvdnav), and every menu page rendered with FFmpeg into
// OUT/menus/. The saved project is copied to OUT/Walkthrough.rlq. An earlier walk's disc, image folder
// and project in OUT stay whole until the new ones are: each new one is made beside its place and
// swapped in (a walk killed at any moment leaves them as they were).
//
// With --tuner the movie is recorded from a TV tuner instead: the walk installs a TV platform in OUT
// (OUT/wyra, the simulated tuner of the media platform, its channels "TV 1" and "VIDEO 1", broadcasting
// the DVD stream fixture OUT/stream/dvd.vob, made with the MediaFixtures program beside the walk) with
// OUT/settings as the program's settings folder, and step 2 becomes: the capture page's analog input,
// channel "TV 1", "Start and stop by hand", 10 s recorded by the page's own time, stopped; the movie
// edit page is passed over (the theme page follows the capture page), and the disc's title lasts the
// recording with one chapter. Its picture of the recording is OUT/screens/MovieCapturePage-tuner.png.
//
// Usage: reelcraft_walkthrough MOVIE OUT
//        reelcraft_walkthrough --tuner OUT
//        reelcraft_walkthrough --tuner-platform OUT  (writes the tuner walk's TV platform and settings
//                                                     into OUT and ends: OUT/settings/registry is the
//                                                     settings folder, OUT/wyra/tuners.txt the tuner's)
//        reelcraft_walkthrough --startup       (ends once the top page is first drawn)
//        reelcraft_walkthrough --empty-window  (draws one empty runtime window and ends)
// The walk sets up nothing a user would not have: no drive table, no environment for the program.
// Headless or on SDL2 as the environment says (VELMORA_UI_BACKEND, a display). Exit 0, or 1 with one
// line on standard error naming what failed. It prints "burn seconds S" (the burn button's press to
// the finished disc) before "finished".
#include "DiscWalk.h"
#include "OutputStaging.h"
#include "TourWorkSpace.h"
#include "UiTourStart.h"

#include "ReelcraftFrame/CorvanneApp.h"
#include "ReelcraftFrame/MainFrame.h"
#include "ReelcraftPages/MenuEditWnd.h"
#include "ReelcraftPages/ContentPickers.h"
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"
#include "ReelcraftPages/RlqUxMenuEditPanel.h"
#include "ReelcraftShell/UIInPlaceWnd.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CommonControls/Controls.h"
#include "CommonControls/FileDialogs.h"
#include "FfmpegOnDemand/FfmpegOnDemand.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipPreviewer/ClipPlayInfo.h"
#include "ClipPreviewer/ILClipPreviewerManager.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "GlyphPainter/ILCanvas.h"
#include "GlyphPainter/ILHitTestVisitor.h"
#include "Items/ItemControls.h"
#include "Mfc/AfxWin.h"
#include "PageKeeper/ILPageKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "Utility/LRunRecord.h"
#include "Utility/LVideoSystemSetting.h"
#include "Ux/Ux.h"
#include "Ux/UxControls.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/HeapPolicy.h"
#include "os/Registry.h"
#include "os/Text.h"

extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using namespace Velmora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Velmora::CCorvanneApp theApp;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Ends the walk at once with one line naming what failed (the program's threads go with the process).
[[noreturn]] void Fail(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "reelcraft_walkthrough: %s\n", what.c_str());
    std::fflush(stderr);
    _exit(1);
}

// ---- the program as the walk sees it

CMainFrame* Frame() {
    return GetMainWindow();
}

CUxStageCustom* Stage() {
    CMainFrame* frame = Frame();
    return frame ? frame->GetStage() : nullptr;
}

ILDiscFlowKeeper* Core() {
    CUxStageCustom* stage = Stage();
    return stage ? stage->GetDiscFlowKeeper() : nullptr;
}

CString Scene() {
    CUxStageCustom* stage = Stage();
    return stage && stage->GetSceneChanger() ? stage->GetSceneChanger()->GetCurrentScene() : CString();
}

bool SceneIs(const char16_t* name) {
    return Scene().CompareNoCase(name) == 0;
}

CItem* FindShown(CItem* item, const CString& name) {
    if (item == nullptr) {
        return nullptr;
    }
    if (item->GetName() == name && item->IsVisibleResult()) {
        return item;
    }
    for (int i = 0; i < item->GetChildCount(); ++i) {
        if (CItem* found = FindShown(item->GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// The item of that name the current scene shows (pages share some names), else null.
CItem* Item(const char16_t* name) {
    CUxStageCustom* stage = Stage();
    CItemsWnd* items = stage ? stage->GetItemsWnd(0) : nullptr;
    return items ? FindShown(items->GetRootItem(), CString(name)) : nullptr;
}

bool Enabled(const char16_t* name) {
    CItem* item = Item(name);
    return item != nullptr && item->IsEnable();
}

CString ModeOf(const char16_t* name) {
    auto* item = dynamic_cast<CUxItem*>(Item(name));
    return item ? item->GetItemMode() : CString();
}

INPUT MouseInput(DWORD flags, int dx, int dy) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    return input;
}

INPUT KeyInput(WORD key, char16_t unit, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = unit;
    input.ki.dwFlags = flags;
    return input;
}

// The pointer moved to a client point of the window, pressed and released there.
void ClickAt(HWND window, POINT point) {
    ClientToScreen(window, &point);
    POINT cursor{};
    GetCursorPos(&cursor);
    const INPUT inputs[] = {MouseInput(MOUSEEVENTF_MOVE, point.x - cursor.x, point.y - cursor.y),
                            MouseInput(MOUSEEVENTF_LEFTDOWN, 0, 0), MouseInput(MOUSEEVENTF_LEFTUP, 0, 0)};
    SendInput(3, inputs, sizeof(INPUT));
}

// A click at a point of the stage's items window (where the items' rectangles lie).
void ClickInItems(CPoint at) {
    ClickAt(Stage()->GetItemsWnd(0)->m_hWnd, POINT{at.x, at.y});
}

void ClickItem(const char16_t* name) {
    CItem* item = Item(name);
    if (item == nullptr) {
        Fail("the page shows no " + Os::Utf16ToUtf8(name));
    }
    ClickInItems(item->GetRectResult().CenterPoint());
}

void Type(const std::u16string& text) {
    std::vector<INPUT> inputs;
    for (const char16_t unit : text) {
        inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE));
        inputs.push_back(KeyInput(0, unit, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Press(WORD key, WORD with = 0) {
    std::vector<INPUT> inputs;
    if (with != 0) {
        inputs.push_back(KeyInput(with, 0, 0));
    }
    inputs.push_back(KeyInput(key, 0, 0));
    inputs.push_back(KeyInput(key, 0, KEYEVENTF_KEYUP));
    if (with != 0) {
        inputs.push_back(KeyInput(with, 0, KEYEVENTF_KEYUP));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A choice of the page's menu bar: its command, as the bar sends it to the frame.
void MenuCommand(UINT id) {
    Frame()->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

std::u16string WindowText(HWND window) {
    char16_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

unsigned CutCount() {
    ILDiscFlowKeeper* core = Core();
    if (core == nullptr) {
        return 0;
    }
    ILDvdStructManager& structure = core->GetDvdStructManager();
    unsigned cuts = 0;
    for (unsigned i = 0; i < structure.GetCutListCount(); ++i) {
        cuts += structure.GetCutList(i)->GetCutCount();
    }
    return cuts;
}

// The movie player's place in the play list, in seconds of NTSC pictures (-1 without a player).
double PlaySeconds() {
    ILDiscFlowKeeper* core = Core();
    ILClipPreviewerManager* previewer = core ? core->GetClipKeeper().GetClipPreviewerManager() : nullptr;
    if (previewer == nullptr) {
        return -1;
    }
    ClipPlayInfo info;
    previewer->GetPlayInfo(info);
    return static_cast<double>(info.position.GetFrameIndex()) * 1001.0 / 30000.0;
}

int SliderEnd(CItemSlider& slider) {
    int minimum = 0;
    int maximum = 0;
    slider.GetRange(minimum, maximum);
    return maximum;
}

// ---- the script: steps run at the UI thread's idle moments, each once it is ready

struct Step {
    std::string name;            // what the step waits for, said when it fails
    std::function<bool()> ready; // empty: at once
    std::function<void()> action;
    std::chrono::seconds limit{60}; // how long it may wait
    // What is done while it waits (empty: nothing): a round at an idle moment, 100 ms at least apart.
    std::function<void()> meanwhile{};
};

class Walk final : public UiDriver {
public:
    // What a box that comes up is answered: the answer, or Fail.
    std::function<int(const UiBoxInfo&)> boxes;
    // Where the screen is written when a step fails (empty: nowhere).
    std::string failurePicture;

    void Add(Step step) { m_steps.push_back(std::move(step)); }
    bool Done() const { return m_steps.empty(); }

    bool OnLoopIdle(bool) override {
        if (m_steps.empty()) {
            return false;
        }
        Step& step = m_steps.front();
        const auto now = Clock::now();
        if (!m_since) {
            m_since = now;
        }
        if (step.ready && !step.ready()) {
            if (now - *m_since > step.limit) {
                // The screen as it stood, for the person who reads the failure.
                if (!failurePicture.empty() && Frame()) {
                    SnapshotWindow(Frame()->m_hWnd, Os::Utf8ToUtf16(failurePicture).c_str());
                }
                Fail(step.name + ": not within " + std::to_string(step.limit.count()) + " s on the page \"" +
                     Os::Utf16ToUtf8(Scene().GetString()) + "\"" +
                     (m_lastBox.empty() ? std::string() : " (the last message: \"" + m_lastBox + "\")"));
            }
            if (step.meanwhile && (!m_round || now - *m_round >= std::chrono::milliseconds(100))) {
                m_round = now;
                step.meanwhile();
                return true;
            }
            return false;
        }
        Step current = std::move(step);
        m_steps.pop_front();
        m_since.reset();
        m_round.reset();
        // A step's action may run a nested loop (a dialog); the steps after it run there.
        if (current.action) {
            current.action();
        }
        return true;
    }

    void OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int)> end) override {
        if (box.kind == u"GetSaveFileName") {
            return; // the steps type into the save dialog as a person does
        }
        m_lastBox = Os::Utf16ToUtf8(box.text);
        Say("message: " + m_lastBox + " [" + Os::Utf16ToUtf8(box.kind) + ", " + Os::Utf16ToUtf8(box.caption) +
            "]");
        end(boxes ? boxes(box) : IDOK);
    }

private:
    std::deque<Step> m_steps;
    std::optional<Clock::time_point> m_since;
    std::optional<Clock::time_point> m_round; // the current step's last round while it waits
    std::string m_lastBox;
};

// The answer a person gives a question the program asks on the way: yes, or OK.
int Agree(const UiBoxInfo& box) {
    const UINT buttons = box.style & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

struct Paths {
    fs::path movie; // the movie imported; with a tuner, the recording once it is made
    fs::path out;
    fs::path screens;
    fs::path image;
    bool tuner = false; // the movie recorded from the TV platform's tuner
};

// How long the walk records from the tuner, by the capture page's own time.
constexpr int kTunerSeconds = 10;

void Screenshot(const Paths& paths, const char* scene, HWND window = HWND()) {
    const fs::path picture = paths.screens / (std::string(scene) + ".png");
    if (!SnapshotWindow(window ? window : Frame()->m_hWnd, Os::Utf8ToUtf16(picture.string()).c_str())) {
        Fail("the picture " + picture.string() + " cannot be written");
    }
    Say("screen " + picture.string());
}

// ---- the picker the capture page's Import opens over the page

CString LoadedText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// What the import says of a movie it cannot read, as it reads a picked file before taking it (gone,
// empty, a folder or unreadable); empty for a movie it takes. Such a movie never shows in the picker.
std::string UnreadableMovie(const fs::path& movie) {
    std::ifstream readable(movie, std::ios::binary);
    if (readable.good() && readable.peek() != std::ifstream::traits_type::eof()) {
        return std::string();
    }
    CString text;
    text.Format(LoadedText(45091).GetString(), Os::Utf8ToUtf16(movie.string()).c_str());
    return Os::Utf16ToUtf8(text.GetString());
}

// The folder the picker is sent to, which holds the movie and nothing else, so that choosing all it
// shows picks exactly the movie: the movie's own when it holds nothing else (the check's ~/Videos),
// else OUT/picker with the movie linked into it (a hard link, or a symbolic one across file systems).
fs::path PickerFolder(const fs::path& movie, const fs::path& out) {
    std::error_code error;
    const fs::path own = movie.parent_path();
    const auto entries = std::distance(fs::directory_iterator(own, error), fs::directory_iterator());
    if (!error && entries == 1) {
        return own;
    }
    const fs::path folder = out / "picker";
    const fs::path link = folder / movie.filename();
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    error.clear();
    fs::create_hard_link(movie, link, error);
    if (error) {
        error.clear();
        fs::create_symlink(movie, link, error);
    }
    if (error) {
        Fail("the movie cannot be linked into " + folder.string() + ": " + error.message());
    }
    return folder;
}

// A path as a person types it into the picker's path field: "~/..." below the home folder, else the
// whole path.
std::u16string TypedPath(const fs::path& movie) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        const std::string relative = movie.lexically_normal().lexically_relative(fs::path(home)).generic_string();
        if (!relative.empty() && relative != "." && relative.rfind("..", 0) != 0) {
            return u"~/" + Os::Utf8ToUtf16(relative);
        }
    }
    return Os::Utf8ToUtf16(movie.lexically_normal().string());
}

// The picker's window, titled `title`, or null. (The title is the program's text 1310, read before the
// picker runs: while it runs the texts are the picker library's.)
HWND Picker(const std::u16string& title) {
    return FindWindowW(nullptr, title.c_str());
}

// The first child of the picker's window that `matches`, or null.
HWND PickerChild(const std::u16string& title, const std::function<bool(HWND)>& matches) {
    struct Search {
        const std::function<bool(HWND)>* matches;
        HWND found;
    } search{&matches, HWND()};
    if (const HWND picker = Picker(title)) {
        EnumChildWindows(
            picker,
            [](HWND child, LPARAM data) -> BOOL {
                auto* looking = reinterpret_cast<Search*>(data);
                if ((*looking->matches)(child)) {
                    looking->found = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

// The list of the picker's items: the drawn item view inside its window, or null.
HWND PickerList(const std::u16string& title) {
    return PickerChild(title, [](HWND child) { return WindowText(child) == u"Image Render Window"; });
}

// The picker's path field (the edit box above its list), or null.
HWND PickerPathField(const std::u16string& title) {
    return PickerChild(title, [](HWND child) {
        char16_t kind[32] = {};
        GetClassNameW(child, kind, 32);
        return std::u16string(kind) == u"Edit" && IsWindowVisible(child);
    });
}

// Where the top menu's title stands on the canvas (client coordinates), or false.
bool TopMenuTitlePoint(MenuEditWnd& canvas, CPoint& at) {
    ILStructMenu* menu = canvas.GetMenu();
    const TImage* picture = canvas.GetPreviewPicture();
    if (menu == nullptr || picture == nullptr) {
        return false;
    }
    const CSize size(picture->GetWidth(), picture->GetHeight());
    ILCanvas* glyphs = CreateCanvas(*GetAssetItemManager());
    const CSize space = MenuEditWnd::MenuGlyphSize();
    glyphs->SetScale(space.cx, space.cy, static_cast<float>(size.cx) / space.cx,
                     static_cast<float>(size.cy) / space.cy);
    bool found = false;
    {
        std::unique_ptr<ILHitTestVisitor> visitor(CreateHitTestVisitor(*glyphs));
        visitor->HitTestWithFilter(menu, POINT{0, 0}, MenuEditWnd::kTextFilter);
        const std::vector<RECT> texts = visitor->GetRects();
        for (const RECT& rect : texts) {
            const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            auto* text = dynamic_cast<ILGlyphEffectText*>(
                visitor->HitTestWithFilter(menu, centre, MenuEditWnd::kTextFilter));
            if (text != nullptr && dynamic_cast<ILGlyphButton*>(text->GetParent()) == nullptr) {
                CRect client;
                canvas.GetClientRect(&client);
                at = CPoint(centre.x + (client.Width() - size.cx) / 2,
                            centre.y + (client.Height() - size.cy) / 2);
                found = true;
                break;
            }
        }
    }
    glyphs->Release();
    return found;
}

CString TopMenuTitle() {
    ILDiscFlowKeeper* core = Core();
    try {
        return core ? CString(core->GetPageKeeper().GetTopMenuTitleText().GetUnicodeString()) : CString();
    } catch (const std::exception&) {
        return CString();
    }
}

// The burn page's "Disc image file" row in its target list, else null.
CItemListViewElement* ImageTarget() {
    auto* list = dynamic_cast<CItemListViewBase*>(Item(u"BurnDVD_TargetListView"));
    for (int i = 0; list != nullptr && i < list->GetElementCount(); ++i) {
        if (list->GetElement(i)->GetText(u"Name") == LoadedText(45140)) {
            return list->GetElement(i);
        }
    }
    return nullptr;
}

// The shown top-level window (a dialog) that holds `control`, else null.
HWND DialogWith(int control) {
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window;
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (window != Frame()->m_hWnd && IsWindowVisible(window) && GetDlgItem(window, control)) {
            return window;
        }
    }
    return HWND();
}

struct Times {
    Clock::time_point pressed;
    Clock::time_point finished;
    fs::path project;
    fs::path recording; // the tuner's recording, once the capture page made it
};

void ImportAndEdit(Walk& walk, const Paths& paths, const std::shared_ptr<std::u16string>& pickerTitle);
void RecordFromTheTuner(Walk& walk, const Paths& paths, Times& times);
void ChooseThemeTitleSaveAndBurn(Walk& walk, const Paths& paths, Times& times);

void Script(Walk& walk, const Paths& paths, Times& times) {
    const auto pickerTitle = std::make_shared<std::u16string>();
    walk.boxes = Agree;
    walk.failurePicture = (paths.screens / "failed.png").string();

    // 1. The top page: the disc for video players, then step by step.
    walk.Add({"the top page",
              [] { return Frame() && SceneIs(u"TopPage") && Enabled(u"TopPage_GoToEditModeButton"); },
              [] {
                  Say("top page");
                  MenuCommand(33009);
              },
              std::chrono::seconds(120)});
    walk.Add({"the DVD-Video disc chosen on the top page",
              [] { return ModeOf(u"TopPage_DVD_VideoModeTabButton").CompareNoCase(u"Selected") == 0; },
              [&paths] {
                  Screenshot(paths, "TopPage");
                  ClickItem(u"TopPage_GoToEditModeButton");
              }});

    if (paths.tuner) {
        RecordFromTheTuner(walk, paths, times);
    } else {
        ImportAndEdit(walk, paths, pickerTitle);
    }
    ChooseThemeTitleSaveAndBurn(walk, paths, times);
}

// 2. The capture page: Import, the movie picked in the picker's window; 3. the movie edit page.
void ImportAndEdit(Walk& walk, const Paths& paths, const std::shared_ptr<std::u16string>& pickerTitle) {
    const fs::path movie = paths.movie;
    walk.Add({"the capture page",
              [] { return SceneIs(u"MovieCapturePage") && Enabled(u"MovieCapture_ImportFromFileButton"); },
              [movie, pickerTitle, &walk] {
                  Say("capture page");
                  if (const std::string refusal = UnreadableMovie(movie); !refusal.empty()) {
                      Fail("the import of " + movie.string() + " failed: " + refusal);
                  }
                  *pickerTitle = LoadedText(1310).Str();
                  // A message while the movie comes in is the import's failure.
                  walk.boxes = [movie](const UiBoxInfo& box) -> int {
                      Fail("the import of " + movie.string() + " failed: " + Os::Utf16ToUtf8(box.text));
                  };
                  ClickItem(u"MovieCapture_ImportFromFileButton");
              }});
    // The steps of the picker run in its window's loop: the path of the folder that holds the movie
    // alone typed into its path field and Enter; Ctrl+A and Enter in the list choose the movie.
    walk.Add({"the picker shown with its path field",
              [pickerTitle] { return PickerList(*pickerTitle) != HWND() && PickerPathField(*pickerTitle) != HWND(); },
              [pickerTitle, movie, &paths] {
                  Say("picker: " + Os::Utf16ToUtf8(*pickerTitle));
                  const std::u16string typed = TypedPath(PickerFolder(movie, paths.out));
                  Say("path typed " + Os::Utf16ToUtf8(typed));
                  // The field shows the folder the picker is in: all of it selected, then typed over.
                  const HWND field = PickerPathField(*pickerTitle);
                  SetFocus(field);
                  SendMessageW(field, EM_SETSEL, 0, -1);
                  Type(typed);
                  Press(VK_RETURN);
              }});
    walk.Add({"the movie picked", [pickerTitle] { return Picker(*pickerTitle) == HWND(); },
              [movie] { Say("picked " + movie.string()); }, std::chrono::seconds(60),
              [pickerTitle] {
                  // Until the folder has been read Ctrl+A chooses nothing and Enter opens nothing: both
                  // again, a round at a time, until the choice ends the picker.
                  if (const HWND list = PickerList(*pickerTitle)) {
                      SetFocus(list);
                      Press('A', VK_CONTROL);
                      Press(VK_RETURN);
                  }
              }});
    walk.Add({"the movie imported as a chapter",
              [] { return CutCount() >= 1 && Enabled(u"MovieCapture_ImportFromFileButton"); },
              [&paths, &walk] {
                  walk.boxes = Agree;
                  Say("imported: " + std::to_string(CutCount()) + " chapter");
                  Screenshot(paths, "MovieCapturePage");
                  MenuCommand(32884);
              },
              std::chrono::seconds(300)});

    // 3. The movie edit page: play, pause, the slider to 30 s, divide.
    walk.Add({"the movie edit page with the chapter",
              [] {
                  auto* chapters = dynamic_cast<CItemListViewBase*>(Item(u"MovieEdit_MovieChapterListView"));
                  return SceneIs(u"MovieEditPage") && chapters != nullptr && chapters->GetElementCount() == 1;
              },
              [] {
                  Say("movie edit page");
                  auto* chapters = dynamic_cast<CItemListViewBase*>(Item(u"MovieEdit_MovieChapterListView"));
                  ClickInItems(chapters->GetElement(0)->GetRectResult().CenterPoint());
              },
              std::chrono::seconds(60)});
    walk.Add({"the chapter ready to play",
              [] {
                  auto* slider = dynamic_cast<CItemSlider*>(Item(u"MovieEdit_PlayPositionSlider"));
                  return slider != nullptr && SliderEnd(*slider) > 0 && Enabled(u"MovieEdit_RemoCon_Play");
              },
              [] { ClickItem(u"MovieEdit_RemoCon_Play"); }});
    walk.Add({"the movie playing",
              [] {
                  CItem* time = Item(u"MovieEdit_TimeCode");
                  return time != nullptr && time->GetText() != CString(u"00:00:00:00");
              },
              [] {
                  Say("playing");
                  ClickItem(u"MovieEdit_RemoCon_Pause");
              }});
    walk.Add({"the movie paused",
              [] {
                  return ModeOf(u"MovieEdit_RemoCon_Pause").CompareNoCase(u"Select") == 0 ||
                         ModeOf(u"MovieEdit_RemoCon_Play").CompareNoCase(u"Select") != 0;
              },
              [] {
                  auto* slider = dynamic_cast<CItemSlider*>(Item(u"MovieEdit_PlayPositionSlider"));
                  const CRect rect = slider->GetRectResult();
                  // The slider's thumb is 8 wide: its positions lie along the width less 8.
                  const double frames = SliderEnd(*slider);
                  const double target = 30.0 * 30000.0 / 1001.0;
                  const int x =
                      rect.left + 4 + static_cast<int>(std::lround(target * (rect.Width() - 8) / frames));
                  ClickInItems(CPoint(x, rect.CenterPoint().y));
              }});
    walk.Add({"the play position at 30 s", [] { return std::fabs(PlaySeconds() - 30.0) < 0.1; },
              [] {
                  char at[64];
                  std::snprintf(at, sizeof at, "at %.2f s", PlaySeconds());
                  Say(at);
                  ClickItem(u"MovieEdit_DivideCuts");
              },
              std::chrono::seconds(20)});
    walk.Add({"the movie divided into two chapters", [] { return CutCount() == 2; },
              [&paths] {
                  Say("divided: 2 chapters");
                  Screenshot(paths, "MovieEditPage");
                  MenuCommand(32887);
              }});

}

// The file of the first chapter of the movie folder shown (empty without one).
fs::path FirstChapterFile() {
    ILDiscFlowKeeper* core = Core();
    ILStructCutList* folder = core ? core->GetClipKeeper().GetSelectedMovieFolder() : nullptr;
    ILStructCut* cut = folder && folder->GetCutCount() > 0 ? folder->GetStructCut(0) : nullptr;
    if (cut == nullptr || cut->GetMediaUnitCount() == 0) {
        return {};
    }
    const std::shared_ptr<ILAssetItem> item = cut->GetMediaUnit(0)->GetMediaItem();
    return item ? fs::path(Os::Utf16ToUtf8(item->GetPathName().Text())) : fs::path();
}

// 2. The capture page with the tuner: the analog input, channel "TV 1", a recording started and
// stopped by hand after 10 s of the page's time; then on to the theme page.
void RecordFromTheTuner(Walk& walk, const Paths& paths, Times& times) {
    walk.Add({"the capture page with its analog input",
              [] { return SceneIs(u"MovieCapturePage") && Enabled(u"MovieCapture_InputAnalogRadio"); },
              [] {
                  Say("capture page");
                  ClickItem(u"MovieCapture_InputAnalogRadio");
              },
              std::chrono::seconds(120)});
    walk.Add({"the tuner's channels listed",
              [] {
                  auto* channels = dynamic_cast<CItemComboBox*>(Item(u"MovieCapture_AnalogDeviceCombo"));
                  return channels != nullptr && channels->GetStringNumber() > 0 && Item(u"MovieCapture_AutoCapturingRadio");
              },
              [] {
                  auto* channels = dynamic_cast<CItemComboBox*>(Item(u"MovieCapture_AnalogDeviceCombo"));
                  const int chosen = channels->GetSelectedIndex();
                  const std::string name = chosen >= 0 ? Os::Utf16ToUtf8(channels->GetString(chosen).GetString()) : "";
                  if (name != "TV 1") {
                      Fail("the capture page chose the input \"" + name + "\", not \"TV 1\"");
                  }
                  Say("analog input: " + name + " of " + std::to_string(channels->GetStringNumber()));
                  // Capturing by hand: the automatic capture's check box cleared.
                  auto* automatic = dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_AutoCapturingRadio"));
                  if (automatic != nullptr && automatic->GetCheck()) {
                      ClickItem(u"MovieCapture_AutoCapturingRadio");
                  }
              }});
    walk.Add({"the manual recording ready",
              [] {
                  return ModeOf(u"MovieCapture_Start_Capturing").CompareNoCase(u"StartAnalogManual") == 0 &&
                         Enabled(u"MovieCapture_Start_Capturing");
              },
              [] {
                  Say("recording started");
                  ClickItem(u"MovieCapture_Start_Capturing");
              },
              std::chrono::seconds(60)});
    const std::string until = "00:00:" + std::to_string(kTunerSeconds);
    walk.Add({"the recording at " + until,
              [until] {
                  CItem* time = Item(u"MovieCapture_TimeCode");
                  return ModeOf(u"MovieCapture_Start_Capturing").CompareNoCase(u"Stop") == 0 && time != nullptr &&
                         Os::Utf16ToUtf8(time->GetText().GetString()) >= until;
              },
              [&paths, until] {
                  Say("recorded " + until);
                  Screenshot(paths, "MovieCapturePage-tuner");
                  // The stop button of the area that covers the start button while it records.
                  ClickItem(u"MovieCaptureStopCaptureArea_Stop_Capturing");
              },
              std::chrono::seconds(60)});
    walk.Add({"the recording a chapter",
              [] { return CutCount() >= 1 && !FirstChapterFile().empty() && Enabled(u"MovieCapture_InputAnalogRadio"); },
              [&paths, &times] {
                  times.recording = FirstChapterFile();
                  char line[256];
                  std::snprintf(line, sizeof line, "recording %s: %.2f s", times.recording.string().c_str(),
                                DiscWalk::ClipSeconds(times.recording.string()));
                  Say(line);
                  Screenshot(paths, "MovieCapturePage");
                  MenuCommand(32887);
              },
              std::chrono::seconds(120)});
}

// 4. to 8.: the theme, the title, the project saved, the disc burnt, the program closed.
void ChooseThemeTitleSaveAndBurn(Walk& walk, const Paths& paths, Times& times) {
    // 4. The menu theme page: the chronicle theme.
    walk.Add({"the menu theme page with its themes",
              [] {
                  auto* themes = dynamic_cast<CItemListViewBase*>(Item(u"TopPage_SelectThemeListView"));
                  return SceneIs(u"MenuThemePage") && themes != nullptr && themes->GetElementCount() > 0;
              },
              [] {
                  Say("menu theme page");
                  auto* themes = dynamic_cast<CItemListViewBase*>(Item(u"TopPage_SelectThemeListView"));
                  // The list holds the selected category's themes in the category's order.
                  int index = 0;
                  try {
                      ILDiscFlowKeeper* core = Core();
                      ILThemeCategory* category =
                          core ? core->GetStyleKeeper().GetSelectedThemeCategory() : nullptr;
                      const int count = themes->GetElementCount();
                      for (int i = 0; category != nullptr && i < count; ++i) {
                          ILDvdTheme* theme = category->GetTheme(static_cast<unsigned>(i));
                          if (theme != nullptr &&
                              CString(theme->GetName().GetUnicodeString()).Find(u"hronicle") >= 0) {
                              index = i;
                              break;
                          }
                      }
                  } catch (const std::exception&) {
                      // No category to read: the first theme.
                  }
                  ClickInItems(themes->GetElement(index)->GetRectResult().CenterPoint());
              }});
    walk.Add({"the chronicle theme chosen",
              [] {
                  ILDiscFlowKeeper* core = Core();
                  try {
                      ILThemeCategory* category =
                          core ? core->GetStyleKeeper().GetSelectedThemeCategory() : nullptr;
                      ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
                      return theme != nullptr &&
                             CString(theme->GetName().GetUnicodeString()).Find(u"hronicle") >= 0;
                  } catch (const std::exception&) {
                      return false;
                  }
              },
              [&paths] {
                  Say("theme chosen");
                  Screenshot(paths, "MenuThemePage");
                  MenuCommand(32888);
              }});

    // 5. The menu edit page: the top menu's title clicked on the canvas, typed over, Enter.
    walk.Add({"the menu edit page's canvas with the top menu",
              [] {
                  auto* page = dynamic_cast<RlqUxMenuEditPanel*>(
                      Stage()->SearchItem(u"MenuEditPagePanel", u"RlqUxMenuEditPanel"));
                  MenuEditWnd* canvas = page ? page->GetCanvas() : nullptr;
                  CPoint at;
                  return SceneIs(u"MenuEditPage") && canvas != nullptr && canvas->m_hWnd &&
                         TopMenuTitlePoint(*canvas, at) && !Core()->GetStyleKeeper().IsGenerating();
              },
              [] {
                  Say("menu edit page");
                  auto* page = dynamic_cast<RlqUxMenuEditPanel*>(
                      Stage()->SearchItem(u"MenuEditPagePanel", u"RlqUxMenuEditPanel"));
                  CPoint at;
                  TopMenuTitlePoint(*page->GetCanvas(), at);
                  ClickAt(page->GetCanvas()->m_hWnd, POINT{at.x, at.y});
              },
              std::chrono::seconds(120)});
    walk.Add({"the title's editor on the canvas",
              [] {
                  auto* page = dynamic_cast<RlqUxMenuEditPanel*>(
                      Stage()->SearchItem(u"MenuEditPagePanel", u"RlqUxMenuEditPanel"));
                  return page->GetCanvas()->GetEditor() != nullptr &&
                         page->GetCanvas()->GetEditor()->IsEditing();
              },
              [] {
                  Say("editing the title " + Os::Utf16ToUtf8(TopMenuTitle().GetString()));
                  Press('A', VK_CONTROL);
                  Type(u"Lake Holiday");
                  Press(VK_RETURN);
              }});
    walk.Add({"the top menu titled \"Lake Holiday\"",
              [] {
                  auto* page = dynamic_cast<RlqUxMenuEditPanel*>(
                      Stage()->SearchItem(u"MenuEditPagePanel", u"RlqUxMenuEditPanel"));
                  return TopMenuTitle() == CString(u"Lake Holiday") &&
                         !Core()->GetStyleKeeper().IsGenerating() &&
                         (page->GetCanvas()->GetEditor() == nullptr ||
                          !page->GetCanvas()->GetEditor()->IsEditing());
              },
              [&paths] {
                  Say("titled Lake Holiday");
                  Screenshot(paths, "MenuEditPage");
                  MenuCommand(32894);
              },
              std::chrono::seconds(60)});

    // 6. Save As "Walkthrough".
    walk.Add({"the save dialog", [] { return DialogWith(1078) != HWND(); },
              [] {
                  const HWND dialog = DialogWith(1078);
                  Say("save as: " + Os::Utf16ToUtf8(WindowText(dialog)));
                  SetFocus(GetDlgItem(dialog, 1078));
                  Press('A', VK_CONTROL);
                  Type(u"Walkthrough");
                  Press(VK_RETURN);
              }});
    walk.Add({"the project saved as Walkthrough",
              [&times] {
                  ILDiscFlowKeeper* core = Core();
                  const std::string path =
                      core
                          ? Os::Utf16ToUtf8(core->GetProjectManagement()->GetProjectPath().GetUnicodeString())
                          : "";
                  if (DialogWith(1078) || path.empty() || fs::path(path).filename() != "Walkthrough.rlq") {
                      return false;
                  }
                  times.project = path;
                  return true;
              },
              [&times] {
                  Say("saved " + times.project.string());
                  MenuCommand(32889);
              }});

    // 7. The burn page: the disc image file chosen, its path typed into the save dialog, burn.
    walk.Add({"the burn page with the disc image file among its targets",
              [] { return SceneIs(u"BurnDVDPage") && Enabled(u"BurnDVD_BurnDVD") && ImageTarget() != nullptr; },
              [&paths] {
                  Say("burn page");
                  Screenshot(paths, "BurnDVDPage");
                  ClickInItems(ImageTarget()->GetRectResult().CenterPoint());
              },
              std::chrono::seconds(60)});
    walk.Add({"the disc image file chosen", [] { return Item(u"BurnDVD_ChooseImagePath") != nullptr; },
              [] {
                  Say("target: " + Os::Utf16ToUtf8(ImageTarget()->GetText(u"Name").GetString()));
                  ClickItem(u"BurnDVD_ChooseImagePath");
              }});
    walk.Add({"the save dialog of the disc image", [] { return DialogWith(FileDialogIds::Name) != HWND(); },
              [&paths] {
                  const HWND dialog = DialogWith(FileDialogIds::Name);
                  Say("save the image: " + Os::Utf16ToUtf8(WindowText(dialog)));
                  Screenshot(paths, "SaveImageDialog", dialog);
                  SetFocus(GetDlgItem(dialog, FileDialogIds::Name));
                  Press('A', VK_CONTROL);
                  Type(Os::Utf8ToUtf16(paths.image.string()));
                  Press(VK_RETURN);
              }});
    walk.Add({"the image's path chosen",
              [&paths] {
                  auto* page = dynamic_cast<RlqUxBurnDVDPanel*>(
                      Stage()->SearchItem(u"BurnDVDPanel", u"RlqUxBurnDVDPanel"));
                  return !DialogWith(FileDialogIds::Name) && page != nullptr &&
                         page->GetImagePath() == Os::Utf8ToUtf16(paths.image.string());
              },
              [&paths, &times] {
                  Say("image path " + paths.image.string());
                  Screenshot(paths, "BurnDVDPage-image");
                  times.pressed = Clock::now();
                  ClickItem(u"BurnDVD_BurnDVD");
              }});
    walk.Add({"the burn progress finished",
              [] {
                  // The dialog's Cancel button reads "Finish" (42122) once the disc is written.
                  CString finish;
                  finish.LoadString(42122);
                  const HWND dialog = DialogWith(1077);
                  return dialog && WindowText(GetDlgItem(dialog, IDCANCEL)) == finish.Str();
              },
              [&paths, &times] {
                  times.finished = Clock::now();
                  const HWND dialog = DialogWith(1077);
                  Say("burn finished: " + Os::Utf16ToUtf8(WindowText(dialog)));
                  Screenshot(paths, "BurnProgress", dialog);
                  const HWND close = GetDlgItem(dialog, IDCANCEL);
                  RECT rect{};
                  GetClientRect(close, &rect);
                  ClickAt(close, POINT{rect.right / 2, rect.bottom / 2});
              },
              std::chrono::seconds(600)});
    walk.Add({"the burn page after the burn",
              [] {
                  auto* page = dynamic_cast<RlqUxBurnDVDPanel*>(
                      Stage()->SearchItem(u"BurnDVDPanel", u"RlqUxBurnDVDPanel"));
                  return !DialogWith(1077) && page != nullptr && !page->IsBurning();
              },
              [&walk] {
                  Say("closing the program");
                  // The project was saved before the burn: what the burn changed since is not kept.
                  walk.boxes = [](const UiBoxInfo&) { return IDNO; };
                  Frame()->PostMessage(WM_CLOSE, 0, 0);
              },
              std::chrono::seconds(60)});
}

// ---- reading the disc back

std::string ReadPart(dvd_reader_t* disc, int set, dvd_read_domain_t domain) {
    std::string bytes;
    dvd_file_t* file = DVDOpenFile(disc, set, domain);
    if (file == nullptr) {
        return bytes;
    }
    const ssize_t blocks = DVDFileSize(file);
    bytes.resize(static_cast<size_t>(std::max<ssize_t>(blocks, 0)) * DVD_VIDEO_LB_LEN);
    if (domain == DVD_READ_INFO_FILE || domain == DVD_READ_INFO_BACKUP_FILE) {
        const ssize_t got = DVDReadBytes(file, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    } else if (blocks > 0) {
        const ssize_t got = DVDReadBlocks(file, 0, static_cast<size_t>(blocks),
                                          reinterpret_cast<unsigned char*>(bytes.data()));
        bytes.resize(got > 0 ? static_cast<size_t>(got) * DVD_VIDEO_LB_LEN : 0);
    }
    DVDCloseFile(file);
    return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Fail(path.string() + " cannot be written");
    }
}

// The image's files into `folder`/VIDEO_TS (a title set's title VOBs as one file); the title set count.
int CopyImageFolder(const fs::path& image, const fs::path& folder) {
    dvd_reader_t* disc = DVDOpen(image.c_str());
    ifo_handle_t* vmg = disc ? ifoOpen(disc, 0) : nullptr;
    if (vmg == nullptr) {
        Fail(image.string() + ": libdvdread reads no video manager");
    }
    const int sets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    ifoClose(vmg);
    const fs::path videoTs = folder / "VIDEO_TS";
    std::error_code error;
    fs::remove_all(folder, error); // a staging folder of this run's own
    fs::create_directories(videoTs);
    for (int set = 0; set <= sets; ++set) {
        char base[16];
        std::snprintf(base, sizeof base, set == 0 ? "VIDEO_TS" : "VTS_%02d", set);
        const std::string name(base);
        const std::string stem = set == 0 ? name : name + "_0";
        WriteBytes(videoTs / (stem + ".IFO"), ReadPart(disc, set, DVD_READ_INFO_FILE));
        WriteBytes(videoTs / (stem + ".BUP"), ReadPart(disc, set, DVD_READ_INFO_BACKUP_FILE));
        const std::string menus = ReadPart(disc, set, DVD_READ_MENU_VOBS);
        if (!menus.empty()) {
            WriteBytes(videoTs / (stem + ".VOB"), menus);
        }
        if (set > 0) {
            WriteBytes(videoTs / (name + "_1.VOB"), ReadPart(disc, set, DVD_READ_TITLE_VOBS));
        }
    }
    DVDClose(disc);
    return sets;
}

// The first picture of an MPEG-2 stream file written as a PNG, both through FFmpeg.
bool RenderFirstPicture(const fs::path& stream, const fs::path& png) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, stream.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    bool written = false;
    const AVCodec* codec = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                          : -1;
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder != nullptr && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool decoded = false;
        while (!decoded && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) {
                decoded = avcodec_receive_frame(decoder, frame) >= 0;
            }
            av_packet_unref(packet);
        }
        if (!decoded && avcodec_send_packet(decoder, nullptr) >= 0) {
            decoded = avcodec_receive_frame(decoder, frame) >= 0;
        }
        const AVCodec* pngCodec = avcodec_find_encoder(AV_CODEC_ID_PNG);
        AVCodecContext* encoder = decoded && pngCodec ? avcodec_alloc_context3(pngCodec) : nullptr;
        if (encoder != nullptr) {
            encoder->width = frame->width;
            encoder->height = frame->height;
            encoder->pix_fmt = AV_PIX_FMT_RGB24;
            encoder->time_base = AVRational{1, 25};
            AVFrame* rgb = av_frame_alloc();
            rgb->format = AV_PIX_FMT_RGB24;
            rgb->width = frame->width;
            rgb->height = frame->height;
            if (avcodec_open2(encoder, pngCodec, nullptr) >= 0 && av_frame_get_buffer(rgb, 0) >= 0) {
                SwsContext* scale = sws_getContext(
                    frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                    frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
                sws_scale(scale, frame->data, frame->linesize, 0, frame->height, rgb->data, rgb->linesize);
                sws_freeContext(scale);
                if (avcodec_send_frame(encoder, rgb) >= 0 && avcodec_receive_packet(encoder, packet) >= 0) {
                    WriteBytes(png, std::string(reinterpret_cast<const char*>(packet->data), packet->size));
                    av_packet_unref(packet);
                    written = true;
                }
            }
            av_frame_free(&rgb);
            avcodec_free_context(&encoder);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return written;
}

// Every menu page (program chain of a menu domain) of the folder rendered as
// `menus`/<domain>-<page>.png: the first picture of its first cell. Their count.
int RenderMenus(const fs::path& volume, int sets, const fs::path& menus) {
    std::error_code error;
    fs::remove_all(menus, error);
    fs::create_directories(menus);
    dvd_reader_t* dvd = DVDOpen(volume.c_str());
    int rendered = 0;
    for (int set = 0; dvd != nullptr && set <= sets; ++set) {
        ifo_handle_t* ifo = ifoOpen(dvd, set);
        if (ifo == nullptr || ifo->pgci_ut == nullptr || ifo->pgci_ut->nr_of_lus == 0) {
            if (ifo != nullptr) {
                ifoClose(ifo);
            }
            continue;
        }
        const std::string vob = ReadPart(dvd, set, DVD_READ_MENU_VOBS);
        const pgcit_t* pages = ifo->pgci_ut->lu[0].pgcit;
        for (int p = 0; pages != nullptr && p < pages->nr_of_pgci_srp; ++p) {
            const pgc_t* pgc = pages->pgci_srp[p].pgc;
            if (pgc == nullptr || pgc->nr_of_cells == 0 || pgc->cell_playback == nullptr) {
                continue;
            }
            const size_t first = static_cast<size_t>(pgc->cell_playback[0].first_sector) * DVD_VIDEO_LB_LEN;
            const size_t last =
                (static_cast<size_t>(pgc->cell_playback[0].last_sector) + 1) * DVD_VIDEO_LB_LEN;
            if (last > vob.size() || first >= last) {
                continue;
            }
            const std::string name = (set == 0 ? std::string("manager") : "titleset" + std::to_string(set)) +
                                     "-page" + std::to_string(p + 1);
            const fs::path cell = menus / (name + ".vob");
            WriteBytes(cell, vob.substr(first, last - first));
            const bool drawn = RenderFirstPicture(cell, menus / (name + ".png"));
            fs::remove(cell, error);
            if (!drawn) {
                Fail("the menu page " + name + " cannot be rendered with FFmpeg");
            }
            Say("menu " + (menus / (name + ".png")).string());
            ++rendered;
        }
        ifoClose(ifo);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    return rendered;
}

// The disc read back: the movie's title (from `movie`, with `chapters` chapters), the menus walked.
void ReadBack(const Paths& paths, const fs::path& movie, int chapters) {
    // The image folder is read back beside its place and swapped in whole: an earlier one stays as
    // it was until then.
    const fs::path volume = paths.out / "DVDVolume";
    const fs::path staged = paths.out / OutputStaging::StagingName("DVDVolume");
    const int sets = CopyImageFolder(paths.image, staged);
    if (!OutputStaging::ReplaceWhole(staged, volume)) {
        Fail(volume.string() + ": the image folder cannot be put there");
    }
    Say("image folder " + volume.string());

    // The titles: the movie's has its chapters and lasts the movie.
    const double movieSeconds = DiscWalk::ClipSeconds(movie.string());
    dvd_reader_t* dvd = DVDOpen(paths.image.c_str());
    ifo_handle_t* vmg = dvd ? ifoOpen(dvd, 0) : nullptr;
    int movieTitle = 0;
    for (int t = 0; vmg != nullptr && t < vmg->tt_srpt->nr_of_srpts; ++t) {
        const title_info_t& title = vmg->tt_srpt->title[t];
        double seconds = -1;
        if (ifo_handle_t* vts = ifoOpen(dvd, title.title_set_nr)) {
            const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
            seconds = DiscWalk::PlaybackSeconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time);
            ifoClose(vts);
        }
        char line[128];
        std::snprintf(line, sizeof line, "title %d: %d chapters, %.2f s", t + 1, title.nr_of_ptts, seconds);
        Say(line);
        if (std::fabs(seconds - movieSeconds) <= 0.5) {
            if (title.nr_of_ptts != chapters) {
                Fail("the movie's title " + std::to_string(t + 1) + " has " +
                     std::to_string(title.nr_of_ptts) + " chapters, not " + std::to_string(chapters));
            }
            movieTitle = t + 1;
        }
    }
    if (vmg != nullptr) {
        ifoClose(vmg);
    }
    if (dvd != nullptr) {
        DVDClose(dvd);
    }
    if (movieTitle == 0) {
        Fail(paths.image.string() + ": no title lasts the movie's " + std::to_string(movieSeconds) + " s");
    }

    // The menus as a remote walks them from first play.
    const DiscWalk::Walk walk = DiscWalk::WalkDisc(volume.string());
    const std::vector<std::string> faults = DiscWalk::Faults(volume.string(), walk);
    if (!faults.empty()) {
        Fail(faults.front());
    }
    if (walk.pages.empty()) {
        Fail("no menu with buttons is shown from first play");
    }
    bool moviePlayed = false;
    for (const DiscWalk::Page& page : walk.pages) {
        for (const DiscWalk::Outcome& press : page.presses) {
            for (const auto& played : press.titles) {
                moviePlayed = moviePlayed || played.first == movieTitle;
            }
        }
    }
    if (!moviePlayed) {
        Fail("no button plays the movie's title " + std::to_string(movieTitle));
    }
    Say("menus walked: " + std::to_string(walk.pages.size()) + " pages from first play");
    const int rendered = RenderMenus(volume, sets, paths.out / "menus");
    if (rendered < static_cast<int>(walk.pages.size())) {
        Fail("only " + std::to_string(rendered) + " menu pages rendered of the " +
             std::to_string(walk.pages.size()) + " walked");
    }
}

// ---- the timed ends of the benchmark

// Seconds since this process started (the kernel's start time, in its clock ticks).
double SinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // The fields after the name start at the state (the third); the start time is the 22nd.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    fields >> ticks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
           static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void SayDrawn(const char* what) {
    char line[96];
    std::snprintf(line, sizeof line, "%s drawn after %.3f s", what, SinceProcessStart());
    Say(line);
}

// Runs the program until its top page is first drawn, then ends it.
int StartUp() {
    Walk walk;
    walk.Add({"the top page drawn",
              [] {
                  CMainFrame* frame = Frame();
                  RECT dirty{};
                  return frame && SceneIs(u"TopPage") && !GetUpdateRect(frame->m_hWnd, &dirty, FALSE) &&
                         !GetUpdateRect(Stage()->GetItemsWnd(0)->m_hWnd, &dirty, FALSE);
              },
              [] {
                  SayDrawn("top page");
                  Frame()->PostMessage(WM_CLOSE, 0, 0);
              },
              std::chrono::seconds(60)});
    walk.boxes = Agree;
    SetUiDriver(&walk);
    FfmpegOnDemand::LoadSoon(); // as the program's entry does
    char name[] = "Reelcraft";
    char* argv[] = {name, nullptr};
    const int result = AfxWinMain(1, argv);
    SetUiDriver(nullptr);
    return walk.Done() ? 0 : (result == 0 ? 1 : result);
}

// One empty runtime window, drawn, then the end.
int EmptyWindow() {
    if (const int failed =
            StartUiTour("reelcraft_walkthrough", UiRuntimeOptionsFromEnvironment().backend != UiBackend::Sdl);
        failed != 0) {
        return failed;
    }
    const HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 738, HWND(),
                                        HMENU(), nullptr, nullptr);
    UpdateWindow(window);
    MSG message{};
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    SayDrawn("empty window");
    DestroyWindow(window);
    StopUiRuntime();
    return 0;
}

// Runs a program of the build beside the walk with `arguments` (the walk's folder leads PATH, as main
// puts it there, so the program of the same build is found first); true when it returned 0.
bool RunBeside(const std::string& program, const std::vector<std::string>& arguments) {
    Os::ChildProgramSetup setup;
    setup.program = Os::Utf8ToUtf16(program);
    for (const std::string& argument : arguments) {
        setup.arguments.push_back(Os::Utf8ToUtf16(argument));
    }
    setup.standardOutput.kind = Os::ChildStream::Kind::Inherit;
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    Os::ChildProgram child;
    return child.Start(setup) == 0 && child.Wait(Os::kWaitForever) && child.Succeeded();
}

// A settings folder replaces the installation's own: its machine hive names the build's theme pack,
// music and style set as the pack's installation would.
void InstallPackSettings(const fs::path& registry) {
    const fs::path data = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "velmora";
    std::error_code error;
    fs::create_directories(registry, error);
    fs::copy_file(data / "themes" / "machine.reg", registry / "machine.reg", fs::copy_options::overwrite_existing,
                  error);
    if (error) {
        Fail("the theme pack's settings cannot be copied into " + registry.string() + ": " + error.message());
    }
    setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    const std::u16string product = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\";
    const std::pair<std::u16string, std::pair<std::u16string, fs::path>> values[] = {
        {product + u"DvdTheme", {u"ThemeFolder", data / "themes"}},
        {product + u"DvdTheme", {u"MenuBgmFolder", data / "themes" / "Music"}},
        {product + u"AuthoringEngine", {u"StylesFolder", data / "styles"}},
    };
    for (const auto& [key, value] : values) {
        Os::RegistryKey opened;
        if (Os::RegistryKey::Create(machine, key, opened) != Os::RegistryStatus::Success ||
            opened.SetString(value.first, Os::Utf8ToUtf16(value.second.string())) != Os::RegistryStatus::Success) {
            Fail("the settings folder " + registry.string() + " cannot be written");
        }
    }
}

// The TV platform of a tuner walk in OUT: OUT/settings the program's settings (its registry), the
// stream fixture made in OUT/stream, the platform in OUT/wyra. Lives as long as the walk.
Velmora::SimTvPlatform::SimTvPlatform::Installed InstallTvPlatform(const fs::path& out) {
    InstallPackSettings(out / "settings" / "registry");
    const fs::path streams = out / "stream";
    if (!RunBeside("MediaFixtures", {streams.string(), "dvd.vob"})) {
        Fail("the tuner's stream cannot be made in " + streams.string() + " (MediaFixtures)");
    }
    Say("tuner stream " + (streams / "dvd.vob").string());
    return Velmora::SimTvPlatform::SimTvPlatform().StreamFile((streams / "dvd.vob").string()).Install(out / "wyra");
}

int WalkThrough(const fs::path& movie, const fs::path& out, bool tuner) {
    std::error_code error;
    Paths paths{movie.empty() ? fs::path() : fs::absolute(movie), fs::absolute(out), fs::absolute(out) / "screens",
                fs::absolute(out) / "disc.iso", tuner};
    fs::create_directories(paths.screens, error);
    // An earlier walk's disc, image folder and project stay until the new ones are whole; what a
    // killed walk left beside them (its staging names, recorded) goes.
    const std::vector<std::string> staging = {OutputStaging::StagingName("DVDVolume"),
                                              OutputStaging::StagingName("Walkthrough.rlq")};
    LRunRecord record;
    record.Open(paths.out.string(), ".reelcraft_walkthrough-", [&paths](const std::vector<std::string>& left) {
        OutputStaging::ReclaimStaging(paths.out, left);
    });
    if (record.OthersAlive()) {
        Fail(paths.out.string() + ": another walk writes there");
    }
    for (const std::string& name : staging) {
        record.Append(name);
    }
    OutputStaging::ReclaimStaging(paths.out, staging); // an earlier process of the same id's
    fs::remove_all(paths.out / "menus", error);
    fs::remove_all(paths.out / "picker", error);
    for (const auto& entry : fs::directory_iterator(paths.screens, error)) {
        fs::remove(entry.path(), error);
    }
    // The movie is an NTSC one: the program's video system for this run.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    Velmora::SimTvPlatform::SimTvPlatform::Installed platform;
    if (tuner) {
        platform = InstallTvPlatform(paths.out);
    } else {
        Say("movie " + paths.movie.string());
    }

    Walk walk;
    Times times;
    Script(walk, paths, times);
    SetUiDriver(&walk);
    // What the program's entry installs.
    InstallContentPickers();
    InstallProgramProjectDialogs();
    InstallDiscImageTarget();
    FfmpegOnDemand::LoadSoon();
    char name[] = "Reelcraft";
    char* argv[] = {name, nullptr};
    AfxWinMain(1, argv);
    SetUiDriver(nullptr);
    if (!walk.Done()) {
        Fail("the program ended before the walk did");
    }
    if (!fs::is_regular_file(paths.image, error) || fs::file_size(paths.image, error) == 0) {
        Fail(paths.image.string() + ": no disc image was written");
    }
    // The project's copy is made whole beside the earlier one, then put in its place.
    const fs::path stagedProject = paths.out / OutputStaging::StagingName("Walkthrough.rlq");
    fs::copy_file(times.project, stagedProject, fs::copy_options::overwrite_existing, error);
    if (error || !OutputStaging::ReplaceWhole(stagedProject, paths.out / "Walkthrough.rlq")) {
        Fail(times.project.string() + " cannot be copied into " + paths.out.string());
    }
    Say("project " + (paths.out / "Walkthrough.rlq").string());
    char burn[64];
    std::snprintf(burn, sizeof burn, "burn seconds %.2f",
                  std::chrono::duration<double>(times.finished - times.pressed).count());
    Say(burn);
    if (paths.tuner) {
        ReadBack(paths, times.recording, 1);
    } else {
        ReadBack(paths, paths.movie, 2);
    }
    Say("image " + paths.image.string());
    Say("finished");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Velmora::Os::KeepHeapCompact(); // as the program's entry does
    TourSupport::UseAmpleWorkSpace();
    // The program's folder in front of the path, as the program's entry puts it.
    if (argc > 0 && argv[0]) {
        const fs::path folder = fs::absolute(argv[0]).parent_path();
        const char* path = std::getenv("PATH");
        const std::string value = path && *path ? folder.string() + ":" + path : folder.string();
        setenv("PATH", value.c_str(), 1);
    }
    if (argc == 2 && std::string(argv[1]) == "--startup") {
        return StartUp();
    }
    if (argc == 2 && std::string(argv[1]) == "--empty-window") {
        return EmptyWindow();
    }
    if (argc == 3 && std::string(argv[1]) == "--tuner-platform") {
        // The TV platform alone, for a program started on it (./run.sh --tuner).
        try {
            InstallTvPlatform(fs::absolute(argv[2]));
        } catch (const std::exception& error) {
            Fail(std::string("the TV platform cannot be written: ") + error.what());
        }
        return 0;
    }
    const bool tuner = argc == 3 && std::string(argv[1]) == "--tuner";
    if (argc != 3) {
        std::fprintf(stderr, "usage: reelcraft_walkthrough MOVIE OUT | --tuner OUT | --tuner-platform OUT | --startup | "
                             "--empty-window\n");
        return 2;
    }
    try {
        return tuner ? WalkThrough({}, argv[2], true) : WalkThrough(argv[1], argv[2], false);
    } catch (const std::exception& error) {
        Fail(std::string("stopped by ") + error.what());
    }
}
