// Finds the camcorder the capture library offers, as the camcorder package does (a transport-stream
// camcorder first, then a DV one), and prints its kind, name and state; with a folder, a number of
// seconds and a capture format it plays the tape, captures into the folder with the pattern "cap%03d",
// stops, and prints each device event and each file written.
//
//   CamcorderDump [FOLDER SECONDS FORMAT]     FORMAT: 0 DV AVI, 1 raw DV, 5 DV as MPEG-2, 6 HDV/MICROMV
#include "CaptureLibrary/CaptureHost.h"
#include "CaptureLibrary/CaptureInterfaces.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Both counters are raised by EventWindowProc and read by Capture. The window gets its messages
// from Pump on the thread that also runs Capture, so they need no lock.
int g_opened = 0;
int g_closed = 0;

// A null text becomes an empty string, so a property that could not be read prints as nothing.
std::string Narrow(const char16_t* text) {
    return text != nullptr ? Os::ToNativePath(std::u16string(text)) : std::string();
}

template <class T> void ReleaseIf(T* object) {
    if (object != nullptr) {
        object->Release();
    }
}

LRESULT EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam carries the event record and, for a closed file, lParam carries the file's block. A
    // message with a zero wParam goes to the default handling, so the record is not read through
    // null.
    if (message == CaptureDeviceEventMessage() && wParam != 0) {
        const auto* record = reinterpret_cast<const CaptureEventRecord*>(wParam);
        std::printf("event %u\n", record->code);
        if (record->code == CAPTURE_EVENT_FILE_OPENED) {
            ++g_opened;
        }
        if (record->code == CAPTURE_EVENT_FILE_CLOSED && lParam != 0) {
            ++g_closed;
            std::printf("file %s\n", Narrow(reinterpret_cast<const CaptureFileBlock*>(lParam)->path).c_str());
        }
        // Flushed per event, so that a reader on a pipe sees it while the capture is still
        // running.
        std::fflush(stdout);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles messages for `ms`, or until `done` says so.
template <class Done> void Pump(int ms, Done done) {
    // The deadline is fixed once, so time spent dispatching messages counts towards `ms` too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        // Sleeps until a message arrives or the remaining time is over, instead of spinning.
        // `done` is asked again after each wake.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
        MSG msg{};
        // The queue is emptied before the next wait: on Win32 that wait wakes for newly arrived
        // input, and a message left behind from an earlier look could sit there until the timeout.
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
}

// The first device moniker of the first plug-in that takes one of `formats`.
IMoniker* FindDevice(ICapturePluginLocator* locator, std::vector<GUID> formats) {
    CapturePluginList plugins{};
    // Anything but S_OK, including a success code such as S_FALSE, counts as no plug-in found.
    if (locator->Find(static_cast<LONG>(formats.size()), formats.data(), &plugins) != S_OK) {
        return nullptr;
    }
    IMoniker* found = nullptr;
    for (LONG i = 0; i < plugins.count && found == nullptr; ++i) {
        IDeviceEnum* devices = nullptr;
        IEnumMoniker* monikers = nullptr;
        // The enumerator is asked for only when the plug-in was created. Whichever step fails, the
        // pointers not filled stay null and ReleaseIf passes over them.
        if (SUCCEEDED(CoCreateInstance(plugins.ids[i], nullptr, CLSCTX_INPROC_SERVER, IID_IDeviceEnum,
                                       reinterpret_cast<void**>(&devices))) &&
            SUCCEEDED(devices->CreateEnumrator(&monikers))) {
            ULONG fetched = 0;
            // Next answers S_FALSE when it has no device to hand out. `found` is then null again
            // and the loop tries the next plug-in.
            if (monikers->Next(1, &found, &fetched) != S_OK) {
                found = nullptr;
            }
        }
        ReleaseIf(monikers);
        ReleaseIf(devices);
    }
    // The list of ids came from the library and is freed here. The moniker goes to the caller, who
    // must release it.
    CoTaskMemFree(plugins.ids);
    return found;
}

// Format 6 is missing here because its formats depend on the camcorder's kind, so Capture fills
// them in. A number with no case gives an empty list, which Capture refuses.
std::vector<GUID> FormatsOf(int format) {
    switch (format) {
    case 0:
        return {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL};
    case 1:
        return {CAPTURE_FORMAT_DV_RAW_NTSC, CAPTURE_FORMAT_DV_RAW_PAL};
    case 5:
        return {CAPTURE_FORMAT_DV_MPEG_NTSC, CAPTURE_FORMAT_DV_MPEG_PAL};
    default:
        return {};
    }
}

// Returns 0 only when at least one file was opened and no fewer were closed; otherwise 1.
int Capture(IBasicDevice* device, const std::string& kind, const char* folder, int seconds, int format) {
    IAdvancedReceive* receive = nullptr;
    IBasicDeviceControl* control = nullptr;
    // The two results are not tested here: the pointers start null, and the condition before the
    // capture checks them.
    device->QueryInterface(IID_IAdvancedReceive, reinterpret_cast<void**>(&receive));
    device->QueryInterface(IID_IBasicDeviceControl, reinterpret_cast<void**>(&control));
    std::vector<GUID> formats = FormatsOf(format);
    if (format == 6) {
        formats = kind == "HDV" ? std::vector<GUID>{CAPTURE_FORMAT_HDV_NTSC, CAPTURE_FORMAT_HDV_PAL}
                                : std::vector<GUID>{CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL};
    }
    const std::u16string where = Os::FromNativePath(folder);
    int result = 1;
    // The steps run from left to right and the first failure skips the rest, so CaptureStart is
    // reached only with the format, split condition, file name and folder accepted.
    if (receive != nullptr && control != nullptr && !formats.empty() && SUCCEEDED(receive->Create()) &&
        SUCCEEDED(receive->SetCaptureFormat(static_cast<LONG>(formats.size()), formats.data())) &&
        SUCCEEDED(receive->SetSplitCondition(47)) && SUCCEEDED(receive->SetFileName(u"cap%03d", 1)) &&
        SUCCEEDED(receive->SetFolder(where.c_str())) && SUCCEEDED(receive->CaptureStart())) {
        // The capture is already running when command 1 goes to the device, and command 3 goes out
        // before the capture is stopped.
        control->DoCommand(1);
        // The condition is never true, so the full time passes: 10 seconds pump for 10000 ms,
        // printing events as they come.
        Pump(seconds * 1000, [] { return false; });
        control->DoCommand(3);
        receive->CaptureStop();
        // The files' events follow the stop.
        Pump(10000, [] { return g_closed >= g_opened && g_opened > 0; });
        // The test for an opened file matters because with no file at all 0 >= 0 would pass as
        // success. Two opened and one closed when the ten seconds run out gives 1.
        result = g_opened > 0 && g_closed >= g_opened ? 0 : 1;
    } else {
        std::fprintf(stderr, "CamcorderDump: the capture could not be started\n");
    }
    ReleaseIf(control);
    ReleaseIf(receive);
    return result;
}

} // namespace

// Exit codes: 2 for a wrong number of arguments, 1 when a step fails or no device is found, 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 1 && argc != 4) {
        std::fprintf(stderr, "usage: CamcorderDump [FOLDER SECONDS FORMAT]\n");
        return 2;
    }
    ICapturePluginLocator* locator = nullptr;
    if (FAILED(CreateCaptureLibraryObject(CLSID_CapturePluginLocator, IID_ICapturePluginLocator,
                                          reinterpret_cast<void**>(&locator)))) {
        std::fprintf(stderr, "CamcorderDump: no capture library\n");
        return 1;
    }
    IMoniker* moniker = FindDevice(locator, {CAPTURE_FORMAT_MICROMV_NTSC, CAPTURE_FORMAT_MICROMV_PAL});
    if (moniker == nullptr) {
        moniker = FindDevice(locator, {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL});
    }
    // Released before the moniker is tested, so the exit without a device needs no release of its
    // own.
    locator->Release();
    if (moniker == nullptr) {
        std::printf("no device\n");
        return 1;
    }
    IDevicePropertyBag* bag = nullptr;
    // Both stay null when the property bag cannot be opened. Narrow then gives empty text, and
    // CoTaskMemFree accepts null.
    LPOLESTR kind = nullptr;
    LPOLESTR name = nullptr;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IDevicePropertyBag,
                                         reinterpret_cast<void**>(&bag)))) {
        bag->Read(u"Kind", &kind);
        bag->Read(u"Device Description", &name);
        bag->Release();
    }
    // Copied before the property text is freed, because Capture still needs the kind to choose
    // between the format 6 pairs.
    const std::string kindText = Narrow(kind);
    std::printf("device %s %s\n", kindText.c_str(), Narrow(name).c_str());
    CoTaskMemFree(kind);
    CoTaskMemFree(name);
    IBasicDevice* device = nullptr;
    const HRESULT bound =
        moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, reinterpret_cast<void**>(&device));
    moniker->Release();
    if (FAILED(bound)) {
        std::fprintf(stderr, "CamcorderDump: the device cannot be bound (0x%08x)\n",
                     static_cast<unsigned>(bound));
        return 1;
    }
    IBasicDeviceControl* control = nullptr;
    device->QueryInterface(IID_IBasicDeviceControl, reinterpret_cast<void**>(&control));
    // The zeros are what gets printed when the device has no control interface.
    LONG state[4] = {0, 0, 0, 0};
    const LONG items[4] = {CAPTURE_STATE_TRANSPORT, CAPTURE_STATE_VIDEO_SYSTEM, CAPTURE_STATE_MEDIA,
                           CAPTURE_STATE_MODE};
    for (int i = 0; i < 4 && control != nullptr; ++i) {
        control->GetState(items[i], &state[i]);
    }
    ReleaseIf(control);
    std::printf("state %d %d %d %d\n", static_cast<int>(state[0]), static_cast<int>(state[1]),
                static_cast<int>(state[2]), static_cast<int>(state[3]));
    std::fflush(stdout);
    int result = 0;
    if (argc == 4) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = EventWindowProc;
        windowClass.lpszClassName = u"CamcorderDumpEvents";
        RegisterClassW(&windowClass);
        // A message-only window: it is not shown and exists to receive the device's events.
        HWND window = CreateWindowExW(0, u"CamcorderDumpEvents", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU{},
                                      HINSTANCE{}, nullptr);
        DWORD cookie = 0;
        if (!window || FAILED(device->RegisterNotifyWindow(window, &cookie))) {
            std::fprintf(stderr, "CamcorderDump: no event window\n");
            result = 1;
        } else {
            // atoi turns text that is not a number into 0, which as a format means DV AVI and as a
            // time means no pumping between the two commands.
            result = Capture(device, kindText, argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
            // The device is told to stop notifying before the window it notifies is destroyed.
            device->UnregisterNotify(cookie);
        }
        if (window) {
            DestroyWindow(window);
        }
    }
    device->Release();
    return result;
}
