// What the page tests share: pixels of a window's picture, pumping until something happened, and the
// pages' snapshots, written as <name>.png into $VELMORA_SNAPSHOT_DIR (the build tree's snapshots/
// when it is unset) for a person to look at.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoSystemSetting.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::PagesTesting {

// A pixel of the window's own picture.
inline COLORREF PixelAt(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Pumps the UI thread's messages until `done` holds. The 60 s are no measure of anything: they only
// end a wait for what will never come, well before the test's own time-out.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        UiTestSession::Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Paints the window and its children now.
inline void PaintNow(HWND window) {
    RedrawWindow(window, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The folder the pages' snapshots go to.
// A text file's bytes (empty when it cannot be read): a scene fragment, a log of calls.
// An update-command-UI element that remembers what it was told.
struct RecordingCmdUI : CCmdUI {
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

// Whether the page's window, asked to update command `id`, enables it (a failure when it does not
// answer).
inline bool CommandEnabled(CWnd* window, UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(window && window->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr)) << id;
    return ui.enabled;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string SnapshotFolder() {
    const char* folder = std::getenv("VELMORA_SNAPSHOT_DIR");
    return folder && *folder ? std::string(folder) : std::string(VELMORA_PAGE_SNAPSHOT_DIR);
}

// Writes the window with its children as they show now (nothing painted first) as <name>.png into the
// snapshot folder; the path written.
inline std::string WriteShownSnapshot(UiTestSession& session, HWND window, const std::string& name) {
    const std::u16string taken = session.Snapshot(window, Os::Utf8ToUtf16(name));
    EXPECT_FALSE(taken.empty()) << name;
    if (taken.empty()) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(SnapshotFolder(), error);
    const std::string target = SnapshotFolder() + "/" + name + ".png";
    std::filesystem::copy_file(Os::Utf16ToUtf8(taken), target,
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << target << ": " << error.message();
    return target;
}

// Writes the window with its children, painted whole first, as <name>.png into the snapshot folder; the
// path written.
inline std::string WriteSnapshot(UiTestSession& session, HWND window, const std::string& name) {
    PaintNow(window);
    return WriteShownSnapshot(session, window, name);
}

// ReelcraftRes as the program holds it while it runs: the framework's resource handle and the image
// library's current module (the pictures by id).
class ProgramResources {
public:
    ProgramResources() : m_module(AfxLoadLibrary(u"ReelcraftRes")) {
        if (m_module != nullptr) {
            AfxSetResourceHandle(m_module);
            TResource::PushResource(m_module);
        }
    }
    ~ProgramResources() {
        if (m_module != nullptr) {
            TResource::PopResource();
            AfxSetResourceHandle(nullptr);
            AfxFreeLibrary(m_module);
        }
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;
    bool Loaded() const { return m_module != nullptr; }

private:
    HINSTANCE m_module;
};

// Asks the workflow core to stop, waits (pumping) until it may finish, and releases it.
inline void ReleaseCore(ILDiscFlowKeeper* facade) {
    if (facade == nullptr) {
        return;
    }
    facade->RequestStop();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!facade->CanFinish() && std::chrono::steady_clock::now() < until) {
        UiTestSession::Pump();
        // Asleep until a message comes or a few milliseconds pass: the core's threads end meanwhile.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    facade->Release();
}

// Runs `then` at the first idle moment of a loop at which `ready` holds (a step that puts itself
// back at the end while it does not, so nested loops end in between). A wait that is to follow another
// is scheduled from the other's `then`.
inline void WhenReady(UiScript& script, std::function<bool()> ready, std::function<void()> then,
                      std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() +
                                                                    std::chrono::seconds(15)) {
    script.Call([&script, ready, then, until] {
        if (ready()) {
            then();
        } else if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "never ready";
        } else {
            WhenReady(script, ready, then, until);
        }
    });
}

// A test of dialogs over a fresh workflow core: the headless session with the program's resources,
// the NTSC video system, the pages' item classes, a parent window and the core's facade.
class CoreDialogTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        RegisterPageClasses();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 20, 20, 900, 600,
                                      HWND(), HMENU()));
        m_facade = CreateDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
    }
    void TearDown() override {
        ReleaseCore(m_facade);
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }

    UiTestSession m_session;
    ProgramResources m_resources;
    CWnd m_parent;
    ILDiscFlowKeeper* m_facade = nullptr;
};

} // namespace Velmora::PagesTesting
