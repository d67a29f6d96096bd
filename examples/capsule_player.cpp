// A video capsule played in a window through the media platform's capsule converter, as a player
// program drives it: the core (lib/libNolm.so) makes the converter of the capsule plug-in in its
// plug-in folder for the capsule and a playback destination; the converter is opened, given the
// window, powered on and played from the start; then it seeks to the middle and plays at twice the
// speed to the end. The window's last picture is written as OUT/capsule.png.
//
// With --record the capsule is one still being recorded: the player writes a TV platform into OUT
// (OUT/settings its settings, OUT/wyra the simulated tuner, broadcasting the colour-bar recording
// OUT/stream/cue_tv_32k.mpg made by the MediaFixtures program beside the player), records from the
// tuner through the core's recorder into OUT/capsule.mpg (its side files kept beside it) and plays that
// capsule while it grows: from its start, then from the middle of what is recorded at rate 2 to the
// recording edge (event 42, where the converter plays on at rate 1). The recording lasts SECONDS, or
// until the play reached the edge when that takes longer.
//
// Usage: capsule_player CAPSULE OUT   (CAPSULE the main file; its side files .nlbm, .nlix, .nlfr and
//                                      .amf lie beside it under the same name)
//        capsule_player --record SECONDS OUT
// Headless, or on SDL2 when VELMORA_UI_BACKEND is "sdl" (scripts/ui-screenshot.sh). Prints a line per
// step and "finished" at the end; exit 0, or 1 with one line on standard error naming what failed.
#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include "COM/ClassRegistry.h"
#include "COM/ComBase.h"
#include "COM/ModuleLoader.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;
namespace fs = std::filesystem;

namespace {

constexpr LONG kWidth = 352;
constexpr LONG kHeight = 240;
// The converter's events: the end reached while playing, the recording edge of a growing capsule.
constexpr LONG kEventEnd = 8;
constexpr LONG kEventRecordingEdge = 42;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "capsule_player: %s\n", what.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Check(HRESULT hr, const std::string& what) {
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        Fail(what + ": " + code);
    }
}

// A converter's events, from the platform's threads. It outlives the converter, which holds it
// without a reference.
class Events final : public NolmUnknown<INolmConverterCallback> {
public:
    Events() : NolmMulti(IID_INolmConverterCallback) {}
    ~Events() override = default;
    HRESULT OnConverterEvent(void*, LONG event, LONG, VARIANT value) override {
        std::lock_guard guard(m_lock);
        m_events.push_back(event);
        if (event == NOLM_EVENT_ERROR) {
            m_error = value.lVal;
        }
        return S_OK;
    }
    bool Came(LONG event) {
        std::lock_guard guard(m_lock);
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }
    // The failure an event 5 told, or S_OK.
    HRESULT Error() {
        std::lock_guard guard(m_lock);
        return m_error;
    }

private:
    std::mutex m_lock;
    std::vector<LONG> m_events;
    HRESULT m_error = S_OK;
};

// The window's messages handled until `done` holds; fails after `seconds` or on an event 5.
void PumpUntil(Events& events, const std::function<bool()>& done, const std::string& what, int seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Check(events.Error(), "the converter failed while waiting for " + what);
        if (done()) {
            return;
        }
        if (std::chrono::steady_clock::now() > until) {
            Fail("no " + what + " in " + std::to_string(seconds) + " s");
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The media platform's core beside the program's libraries, initialised.
NolmRef<INolmCsManager> MakeCore() {
    const std::string library = ModuleFolderOf(nullptr) + "../lib/libNolm.so";
    NolmRef<INolmCsManager> core;
    Check(CreateInstanceFromPath(library, CLSID_NolmManager, nullptr, CLSCTX_INPROC_SERVER, IID_INolmCsManager,
                                 core.Out()),
          "the core cannot be made from " + library);
    Check(core->Initialize(0, 0, 0, 0), "the core does not initialise");
    return core;
}

// A bag of the core with the VT_I4 `numbers` and the `texts`.
NolmRef<INolmMedia> Bag(INolmCsManager* core, const std::vector<std::pair<LONG, LONG>>& numbers,
                        const std::vector<std::pair<LONG, std::u16string>>& texts) {
    NolmRef<INolmMedia> bag;
    Check(core->CreateObject(1, IID_INolmMedia, bag.Out()), "the core makes no bag");
    VARIANT v;
    VariantInit(&v);
    for (const auto& [id, number] : numbers) {
        v.vt = VT_I4;
        v.lVal = number;
        Check(bag->PutProperty(id, v), "the bag takes no property " + std::to_string(id));
    }
    for (const auto& [id, text] : texts) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text.c_str());
        const HRESULT hr = bag->PutProperty(id, v);
        VariantClear(&v);
        Check(hr, "the bag takes no property " + std::to_string(id));
    }
    return bag;
}

std::u16string Text(const fs::path& path) {
    return Os::Utf8ToUtf16(path.string());
}

// The player's window: a plain pop-up of the picture's size, black until a picture is drawn.
HWND MakeWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = u"CapsulePlayer";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, u"CapsulePlayer", u"Capsule player", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                        kHeight, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!window) {
        Fail("the window cannot be made");
    }
    return window;
}

struct Player {
    NolmRef<INolmConverter> converter;
    NolmRef<INolmPlayer> player;
    NolmRef<INolmVideoOutput> video;

    int64_t Position() {
        int64_t ms = 0;
        Check(player->GetPosition(&ms), "the position");
        return ms;
    }
    int64_t Duration() {
        int64_t ms = 0;
        Check(player->GetDuration(&ms), "the duration");
        return ms;
    }
};

// Plays `capsule` (its main file; the side files beside it) in `window` from the start, seeks to the
// middle and plays at rate 2 until the event `until` (`name`: the end, or a growing capsule's recording
// edge) comes; the last picture goes to OUT/capsule.png.
void PlayCapsule(INolmCsManager* core, const fs::path& capsule, const fs::path& out, LONG until, const std::string& name) {
    const auto side = [&](const char* extension) { return fs::path(capsule).replace_extension(extension); };
    NolmRef<INolmMedia> source = Bag(core, {{NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_FILE}},
                                     {{500, Text(capsule)},
                                      {515, Text(side(".nlfr"))},
                                      {516, Text(side(".nlbm"))},
                                      {517, Text(side(".amf"))},
                                      {518, Text(side(".nlix"))}});
    NolmRef<INolmMedia> destination = Bag(core, {{NOLM_PROPERTY_MEDIA_KIND, 4}}, {});
    Events events;
    Player made;
    Check(core->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia, destination.Get(), IID_INolmConverter,
                             made.converter.Out()),
          "the core makes no capsule converter for " + capsule.string());
    Check(made.converter->QueryInterface(IID_INolmPlayer, made.player.Out()), "the converter is no player");
    Check(made.converter->QueryInterface(IID_INolmVideoOutput, made.video.Out()), "the converter has no video");
    Check(made.converter->SetConverterCallback(&events), "the converter takes no callback");
    Check(made.converter->OpenConverter(0), "the capsule " + capsule.string() + " does not open");
    Say("opened " + capsule.string() + ", " + std::to_string(made.Duration()) + " ms");

    const HWND window = MakeWindow();
    const NolmRect whole{0, 0, kWidth, kHeight};
    Check(made.video->PutOwner(window.Value()), "the window is not taken");
    Check(made.video->PutVideoPosition(nullptr, &whole), "the video position");
    Check(made.video->PowerOn(), "the converter does not power on");
    Check(made.player->Play(), "the capsule does not play");
    PumpUntil(events, [&] { return made.Position() >= 500; }, "half a second played");
    Say("played to " + std::to_string(made.Position()) + " ms");

    const int64_t middle = made.Duration() / 2;
    Check(made.player->Seek(middle), "the seek to the middle");
    Check(made.player->SetRate(2.0), "the rate 2");
    Check(made.player->Play(), "the play at rate 2");
    Say("seeked to " + std::to_string(middle) + " ms, rate 2");
    PumpUntil(events, [&] { return events.Came(until); }, name + " (event " + std::to_string(until) + ")");
    Say(name + " at " + std::to_string(made.Position()) + " ms");
    // What the renderer still has for the window is drawn first; the window is black until a
    // picture was drawn there.
    const auto drawn = [window] {
        HDC dc = GetDC(window);
        const COLORREF centre = GetPixel(dc, kWidth / 2, kHeight / 3);
        ReleaseDC(window, dc);
        return centre != RGB(0, 0, 0);
    };
    PumpUntil(events, drawn, "a picture in the window");

    const fs::path picture = out / "capsule.png";
    if (!SnapshotWindow(window, Os::Utf8ToUtf16(picture.string()).c_str())) {
        Fail("the picture " + picture.string() + " cannot be written");
    }
    Say("picture " + picture.string());
    made.video->PowerOff();
    made.converter->CloseConverter();
    DestroyWindow(window);
}

// ---- --record

// Runs the build's program `name` beside this one with `arguments`; true when it returned 0.
bool RunBeside(const char* name, const std::vector<std::string>& arguments) {
    Os::ChildProgramSetup setup;
    setup.program = Os::Utf8ToUtf16(ModuleFolderOf(nullptr) + name);
    for (const std::string& argument : arguments) {
        setup.arguments.push_back(Os::Utf8ToUtf16(argument));
    }
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    Os::ChildProgram child;
    return child.Start(setup) == 0 && child.Wait(Os::kWaitForever) && child.Succeeded();
}

// The TV platform in OUT: its settings (the machine hive) in OUT/settings/registry, the colour-bar
// recording made in OUT/stream, the platform with the simulated tuner in OUT/wyra. Lives as long as
// the recording.
SimTvPlatform::SimTvPlatform::Installed InstallTvPlatform(const fs::path& out) {
    const fs::path registry = out / "settings" / "registry";
    std::error_code error;
    fs::create_directories(registry, error);
    setenv("VELMORA_REGISTRY_DIR", registry.c_str(), 1);
    const fs::path stream = out / "stream" / "cue_tv_32k.mpg";
    if (!RunBeside("MediaFixtures", {stream.parent_path().string(), stream.filename().string()})) {
        Fail("the tuner's stream cannot be made in " + stream.parent_path().string() + " (MediaFixtures)");
    }
    Say("tuner stream " + stream.string());
    try {
        return SimTvPlatform::SimTvPlatform().StreamFile(stream.string()).Install(out / "wyra");
    } catch (const std::exception& failure) {
        Fail(std::string("the TV platform cannot be written: ") + failure.what());
    }
}

// A recording from the core's first TV tuner into `file` through the core's recorder, from Start
// to Stop.
class Recording {
public:
    Recording(INolmCsManager* core, const fs::path& file) {
        NolmRef<INolmMedia> query = Bag(core, {{NOLM_PROPERTY_CLASS_KIND, NOLM_CLASS_TV},
                                               {NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_TV_TUNER}}, {});
        NolmRef<INolmMediaList> tuners;
        Check(core->FindClasses(IID_INolmMedia, query.Get(), IID_INolmMediaList, tuners.Out()),
              "the core lists no TV tuners");
        LONG count = 0;
        VARIANT name;
        VariantInit(&name);
        if (!tuners || FAILED(tuners->GetCount(&count)) || count < 1 ||
            FAILED(tuners->GetItemProperty(0, NOLM_PROPERTY_DEVICE_ID, &name)) || name.vt != VT_BSTR) {
            Fail("the core lists no TV tuner");
        }
        const std::u16string device = name.bstrVal;
        VariantClear(&name);
        Say("tuner " + Os::Utf16ToUtf8(device));
        NolmRef<INolmMedia> source =
            Bag(core, {{NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_TV_TUNER}, {NOLM_PROPERTY_CLIENT_PRIORITY, 7}},
                {{NOLM_PROPERTY_DEVICE_ID, device}, {NOLM_PROPERTY_CLIENT_NAME, u"capsule_player"}});
        Check(core->GetConverter(IID_INolmMedia, source.Get(), IID_INolmMedia,
                                 Bag(core, {{NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_FILE}}, {}).Get(), IID_INolmConverter,
                                 m_recorder.Out()),
              "the core makes no recorder of the tuner");
        Check(m_recorder->QueryInterface(IID_INolmPlayer, m_player.Out()), "the recorder is no player");
        NolmRef<INolmOutput> output;
        Check(m_recorder->QueryInterface(IID_INolmOutput, output.Out()), "the recorder has no output");
        Check(m_recorder->OpenConverter(0), "the recorder does not open");
        Check(m_recorder->SetConverterCallback(&m_events), "the recorder takes no callback");
        Check(output->SetParam(IID_INolmMedia, Bag(core, {{NOLM_PROPERTY_MEDIA_KIND, NOLM_MEDIA_FILE},
                                                          {NOLM_PROPERTY_OUTPUT_OPTION, 0}},
                                                   {{NOLM_PROPERTY_CAPTURE_PATH, Text(file)}})
                                                  .Get()),
              "the recorder does not take " + file.string());
        Check(m_player->Play(), "the recording does not start");
        m_started = std::chrono::steady_clock::now();
        Say("recording " + file.string());
    }
    ~Recording() {
        if (m_recorder) {
            m_recorder->CloseConverter();
        }
    }

    // Once the recording has lasted `seconds` (at once when it has already).
    void StopAfter(int seconds) {
        std::this_thread::sleep_until(m_started + std::chrono::seconds(seconds));
        Check(m_events.Error(), "the recording failed");
        Check(m_player->Stop(), "the recording does not stop");
        const auto lasted = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        char line[64];
        std::snprintf(line, sizeof line, "recorded %.1f s", lasted);
        Say(line);
    }

private:
    Events m_events;
    NolmRef<INolmConverter> m_recorder;
    NolmRef<INolmPlayer> m_player;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace

int main(int argc, char** argv) {
    const bool record = argc == 4 && std::string(argv[1]) == "--record";
    const int seconds = record ? std::atoi(argv[2]) : 0;
    if ((argc != 3 && !record) || (record && (seconds < 2 || seconds > 3600))) {
        std::fprintf(stderr, "usage: capsule_player CAPSULE OUT | --record SECONDS OUT (2 to 3600 s)\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[argc - 1]);
    std::error_code error;
    fs::create_directories(out, error);
    SimTvPlatform::SimTvPlatform::Installed platform;
    if (record) {
        platform = InstallTvPlatform(out);
    }
    const char* backend = std::getenv("VELMORA_UI_BACKEND");
    UiRuntimeOptions options = UiRuntimeOptionsFromEnvironment();
    options.backend = backend != nullptr && std::string(backend) == "sdl" ? UiBackend::Sdl : UiBackend::Headless;
    if (!StartUiRuntime(options)) {
        Fail("the UI runtime did not start");
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        NolmRef<INolmCsManager> core = MakeCore();
        if (record) {
            const fs::path capsule = out / "capsule.mpg";
            Recording recording(core.Get(), capsule);
            PlayCapsule(core.Get(), capsule, out, kEventRecordingEdge, "recording edge");
            recording.StopAfter(seconds);
        } else {
            PlayCapsule(core.Get(), fs::absolute(argv[1]), out, kEventEnd, "end");
        }
    }
    CoUninitialize();
    StopUiRuntime();
    Say("finished");
    return 0;
}
