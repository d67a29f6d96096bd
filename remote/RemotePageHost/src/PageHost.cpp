#include "PageHost.h"

#include "Utility/LCurrentVersionRegistryReader.h"
#include "Utility/LCurrentVersionRegistryWriter.h"

#include "CoreKit/LString.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"
#include "os/Path.h"
#include "os/ProgramFile.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

namespace Velmora::RemotePage {
namespace {
constexpr UINT kBackspace = 8;
constexpr short kBrowserBack = 166;
constexpr UINT_PTR kScriptTimer = 7;
constexpr UINT kScriptTick = 20;

std::optional<short> KeyNamed(const std::string& name) {
    const std::pair<const char*, short> keys[] = {{"Enter", 13}, {"Space", 32}, {"Left", 37}, {"Up", 38},
                                                  {"Right", 39}, {"Down", 40},  {"Back", kBrowserBack}};
    for (const auto& [known, key] : keys) {
        if (name == known) {
            return key;
        }
    }
    return std::nullopt;
}

// A whole non-negative number, or -1.
int Number(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::atoi(text.c_str());
}

BOOL FindShownText(HWND window, LPARAM data) {
    auto& wanted = *reinterpret_cast<std::pair<const std::u16string*, bool>*>(data);
    char16_t text[512] = {};
    if (IsWindowVisible(window) && GetWindowTextW(window, text, 512) > 0 && *wanted.first == text) {
        wanted.second = true;
        return FALSE;
    }
    return TRUE;
}
} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, int& badLine) {
    std::istringstream lines(text);
    std::string line;
    badLine = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        ScriptCommand command{ScriptCommand::Kind::Sleep, {}, 0};
        bool good = !rest.empty();
        if (verb == "key") {
            const std::optional<short> key = KeyNamed(rest);
            command = {ScriptCommand::Kind::Key, {}, key.value_or(0)};
            good = key.has_value();
        } else if (verb == "wait-text") {
            // The seconds are the last word; the text is everything before it.
            const size_t last = rest.rfind(' ');
            const int seconds = last == std::string::npos ? -1 : Number(rest.substr(last + 1));
            command = {ScriptCommand::Kind::WaitText, last == std::string::npos ? std::u16string() : Os::Utf8ToUtf16(rest.substr(0, last)), seconds};
            good = seconds >= 0 && !command.text.empty();
        } else if (verb == "snapshot") {
            command = {ScriptCommand::Kind::Snapshot, Os::Utf8ToUtf16(rest), 0};
        } else if (verb == "sleep") {
            command = {ScriptCommand::Kind::Sleep, {}, Number(rest)};
            good = command.number >= 0;
        } else {
            good = false;
        }
        if (!good) {
            badLine = number;
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

std::optional<short> RemoteKey(UINT virtualKey) {
    switch (virtualKey) {
    case 13: // Enter
    case 32: // Space
    case 37: // the arrows
    case 38:
    case 39:
    case 40:
        return static_cast<short>(virtualKey);
    case kBackspace:
        return kBrowserBack;
    default:
        return std::nullopt;
    }
}

bool SetMissingCurrentVersion() {
    if (!LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(LString()).IsEmpty()) {
        return false;
    }
    static const std::u16string product = u"Software\\Kovo Corporation\\Reelcraft 2";
    static const std::u16string version = u"2.4";
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine), Os::RegistryStore::Access::ReadWrite);
    return machine.CreateKey(product) == Os::RegistryStatus::Success &&
           machine.SetValue(product, u"CURRENTVERSION", Os::REG_SZ, version.c_str(), (version.size() + 1) * 2) ==
               Os::RegistryStatus::Success;
}

bool SetMissingAuthoringAppPath(const std::u16string& folder) {
    try {
        LCurrentVersionRegistryWriter general{LString(u"\\General")};
        LString path;
        if (general.Load(LString(u"AuthoringAppPath"), path) && path.GetLength() > 0) {
            return false;
        }
        return general.Save(LString(u"AuthoringAppPath"), LString((folder + u"/BuildHostExe").c_str()));
    } catch (const std::exception&) {
        return false; // no current version is known: nothing to name it under
    }
}

BEGIN_MESSAGE_MAP(CRemotePageWnd, CWnd)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CRemotePageWnd::CreatePage() {
    if (!CreateEx(0, AfxRegisterWndClass(0), u"Remote page", WS_POPUP | WS_VISIBLE, 0, 0, kPageWidth, kPageHeight,
                  HWND(), HMENU())) {
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    if (!m_control.Create(this, client, 1)) {
        DestroyWindow();
        return FALSE;
    }
    SetFocus();
    return TRUE;
}

void CRemotePageWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (const std::optional<short> remote = RemoteKey(key)) {
        m_control.KeyDown(*remote);
    }
}

void CRemotePageWnd::OnKeyUp(UINT key, UINT, UINT) {
    if (const std::optional<short> remote = RemoteKey(key)) {
        m_control.KeyUp(*remote);
    }
}

void CRemotePageWnd::OnClose() {
    m_control.Unload();
    DestroyWindow();
}

void CRemotePageWnd::OnDestroy() {
    CWnd::OnDestroy();
    PostQuitMessage(m_exitCode);
}

void CRemotePageWnd::RunScript(std::vector<ScriptCommand> commands) {
    m_script = std::move(commands);
    m_step = 0;
    m_stepStarted = false;
    SetTimer(kScriptTimer, kScriptTick);
}

bool CRemotePageWnd::ShowsText(const std::u16string& text) {
    std::pair<const std::u16string*, bool> wanted{&text, false};
    EnumChildWindows(m_control.m_hWnd, FindShownText, reinterpret_cast<LPARAM>(&wanted));
    return wanted.second || (!text.empty() && m_control.MessageText().find(text) != std::u16string::npos);
}

void CRemotePageWnd::Finish(int code) {
    KillTimer(kScriptTimer);
    m_exitCode = code;
    m_control.Unload();
    DestroyWindow();
}

// One step of the script a tick; a wait stays on its step until what it waits for came.
void CRemotePageWnd::OnTimer(UINT_PTR id) {
    if (id != kScriptTimer) {
        return;
    }
    if (m_step >= m_script.size()) {
        Finish(0);
        return;
    }
    const ScriptCommand& command = m_script[m_step];
    const uint32_t now = Os::GetTickCount();
    if (!m_stepStarted) {
        m_stepStarted = true;
        const int ms = command.kind == ScriptCommand::Kind::WaitText ? command.number * 1000 : command.number;
        m_stepDeadline = now + static_cast<uint32_t>(ms);
    }
    const bool due = static_cast<int32_t>(now - m_stepDeadline) >= 0;
    switch (command.kind) {
    case ScriptCommand::Kind::Key:
        m_control.KeyDown(static_cast<short>(command.number));
        m_control.KeyUp(static_cast<short>(command.number));
        break;
    case ScriptCommand::Kind::WaitText:
        if (!ShowsText(command.text)) {
            if (due) {
                std::fprintf(stderr, "RemotePageHost: \"%s\" did not show\n", Os::Utf16ToUtf8(command.text).c_str());
                Finish(3);
            }
            return;
        }
        break;
    case ScriptCommand::Kind::Snapshot: {
        std::u16string path = command.text;
        if (path.size() < 4 || path.substr(path.size() - 4) != u".png") {
            path += u".png";
        }
        RedrawWindow(m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        if (!SnapshotWindow(m_hWnd, path.c_str())) {
            std::fprintf(stderr, "RemotePageHost: no snapshot %s\n", Os::Utf16ToUtf8(path).c_str());
            Finish(2);
            return;
        }
        break;
    }
    case ScriptCommand::Kind::Sleep:
        if (!due) {
            return;
        }
        break;
    }
    ++m_step;
    m_stepStarted = false;
}

namespace {
class PageHostApp : public CWinApp {
public:
    PageHostApp() : CWinApp(u"RemotePageHost") {}
};
} // namespace

int Run(int argc, char** argv) {
    std::vector<ScriptCommand> script;
    bool scripted = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--script" && i + 1 < argc) {
            std::ifstream file(argv[++i], std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            int badLine = 0;
            if (!file || !ParseScript(text.str(), script, badLine)) {
                std::fprintf(stderr, "RemotePageHost: %s: cannot run line %d\n", argv[i], badLine);
                return 2;
            }
            scripted = true;
        } else {
            std::fprintf(stderr, "usage: RemotePageHost [--script FILE]\n");
            return 2;
        }
    }
    if (!StartUiRuntime(UiRuntimeOptionsFromEnvironment())) {
        std::fprintf(stderr, "RemotePageHost: the UI runtime did not start\n");
        return 1;
    }
    SetMissingCurrentVersion();
    SetMissingAuthoringAppPath(Os::ProgramFolder());
    int result = 1;
    {
        PageHostApp app;
        CRemotePageWnd page;
        if (page.CreatePage()) {
            if (scripted) {
                page.RunScript(std::move(script));
            }
            MSG message{};
            while (GetMessageW(&message, HWND(), 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            result = static_cast<int>(message.wParam);
        }
    }
    StopUiRuntime();
    return result;
}

} // namespace Velmora::RemotePage
