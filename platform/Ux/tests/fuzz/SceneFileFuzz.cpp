// The scene readers over a scene file made of the fuzz input: the items' element reader (every
// element's attributes read as the loaders read them: texts, one to three numbers, rectangles), then a
// whole stage made of the file in a host window of the headless runtime (its windows, items of the
// library's classes, scenes, modes, commands and hooks), shown once, then destroyed.
#include "Ux/Ux.h"

#include "FuzzSupport/FuzzInput.h"
#include "Items/XMLLoad.h"
#include "UiDriver/TestDriver.h"
#include "os/Path.h"

#include <filesystem>
#include <memory>
#include <string>

using namespace Velmora;

namespace {

class FuzzApp : public CWinApp {
public:
    FuzzApp() : CWinApp(u"Ux Fuzz") {}
};

struct Host {
    UiTestSession session;
    FuzzApp app;
    CWnd window;
};

Host* gHost = nullptr;

void ReadAll(const CNodeData& node, int depth) {
    if (depth > 64) {
        return;
    }
    for (const auto& [name, value] : node.GetAttributes()) {
        CString text;
        node.GetAttributeString(name.Str().c_str(), text);
        int first = 0;
        int second = 0;
        int third = 0;
        node.GetNumber(name.Str().c_str(), first, second, third);
        int rectangle[4] = {};
        node.GetNumbers(name.Str().c_str(), rectangle, 4);
    }
    node.GetText();
    for (const auto& child : node.GetChildren()) {
        ReadAll(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gHost = new Host;
    gHost->window.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, HWND(), HMENU());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Fuzz::InputPath("fuzz_ux_scene", "App.xml", true);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string file = Os::FromNativePath(path);
    if (std::unique_ptr<CNodeData> root = CNodeData::Parse(bytes, file.c_str())) {
        ReadAll(*root, 0);
    }
    if (!gHost->session.Started() || !Fuzz::WriteInput(path, data, size)) {
        return 0;
    }
    const std::u16string folder = Os::FromNativePath(std::filesystem::path(path).parent_path().string());
    {
        CUxStage stage;
        if (stage.Create(&gHost->window, file.c_str(), folder.c_str(), FALSE)) {
            UiTestSession::Pump();
            gHost->window.UpdateWindow();
            for (int kind = 0; kind <= 1; ++kind) {
                if (CItemsWnd* window = stage.GetItemsWnd(kind)) {
                    window->UpdateWindow();
                }
            }
            stage.SetSize(200, 100);
            gHost->session.Advance(1000);
            UiTestSession::Pump();
            stage.Destroy();
        }
    }
    CWnd::DeleteTempMap();
    return 0;
}
