// The help host link: find the host by its mapping, start it by its absolute path, ask it by 1545.
#include "ReelcraftShell/HtmlHelpLauncher.h"

#include "ReelcraftShell/ShellNames.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "UiRuntime/Messages.h"
#include "os/ChildProgram.h"
#include "os/NamedMapping.h"
#include "os/ProgramFile.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace Velmora {
namespace {

constexpr int kHostWaitTries = 10;
constexpr std::chrono::milliseconds kHostWaitStep{100};
// A host still starting after those tries (a loaded machine) is waited for up to ten seconds in all:
// the request is not lost while the host it was started for still runs.
constexpr int kStartingHostWaitTries = 100;
constexpr UINT kContextHelpCommand = 15;

std::mutex& HelpLock() {
    static std::mutex lock;
    return lock;
}

std::u16string& ProgramFolderOverride() {
    static std::u16string folder;
    return folder;
}

CString& ApplicationHelpPath() {
    static CString path;
    return path;
}

// The host the program started last; kept so that it is reaped (and, at the program's end, ended:
// the host ends with the program anyway).
std::unique_ptr<Os::ChildProgram>& StartedHost() {
    static std::unique_ptr<Os::ChildProgram> host;
    return host;
}

int& HostStarts() {
    static int starts = 0;
    return starts;
}

std::u16string FileNameOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

} // namespace

HWND HtmlHelpLauncher::FindHost() {
    Os::NamedMapping mapping;
    if (!mapping.Open(kHelpHostMapping)) {
        return HWND();
    }
    HWND host;
    if (!mapping.Data() || mapping.Size() < sizeof(uint32_t)) {
        return HWND(); // a mapping that cannot be read counts as absent
    }
    uint32_t value = 0;
    std::memcpy(&value, mapping.Data(), sizeof value);
    host = HWND(value);
    mapping.Close();
    return host;
}

int HtmlHelpLauncher::StartedHostCount() {
    std::lock_guard<std::mutex> hold(HelpLock());
    return HostStarts();
}

void HtmlHelpLauncher::SetProgramFolder(std::u16string folder) {
    std::lock_guard<std::mutex> hold(HelpLock());
    ProgramFolderOverride() = std::move(folder);
}

std::u16string HtmlHelpLauncher::HostProgramPath() {
    LString configured;
    if (LRegistry{LString(Reelcraft::kGeneralKey)}.Load(LString(u"HelpKickerPath"), configured)) {
        const std::u16string path = configured.GetUnicodeString();
        // Only the help host itself, named by an absolute path, is started from the setting.
        if (!path.empty() && path[0] == u'/' && FileNameOf(path) == kHelpHostProgramName) {
            return path;
        }
    }
    std::u16string folder;
    {
        std::lock_guard<std::mutex> hold(HelpLock());
        folder = ProgramFolderOverride();
    }
    if (folder.empty()) {
        folder = Os::ProgramFolder();
    }
    if (!folder.empty() && folder.back() != u'/') {
        folder += u'/';
    }
    return folder + kHelpHostProgramName;
}

void HtmlHelpLauncher::Launch(UINT command, DWORD_PTR value) {
    if (HWND host = FindHost()) {
        PostMessageW(host, WM_HELP_HOST_REQUEST, static_cast<WPARAM>(command), static_cast<LPARAM>(value));
        return;
    }
    Os::ChildProgramSetup setup;
    setup.program = HostProgramPath();
    setup.standardOutput.kind = Os::ChildStream::Kind::Null;
    setup.standardError.kind = Os::ChildStream::Kind::Inherit;
    {
        std::lock_guard<std::mutex> hold(HelpLock());
        auto host = std::make_unique<Os::ChildProgram>();
        if (host->Start(setup) != 0) {
            LFILE_LOG(u"HtmlHelpLauncher: the help host could not be started\n");
            return;
        }
        StartedHost() = std::move(host);
        ++HostStarts();
    }
    const auto stillStarting = [] {
        std::lock_guard<std::mutex> hold(HelpLock());
        return StartedHost() && !StartedHost()->Wait(0);
    };
    for (int attempt = 0; attempt < kStartingHostWaitTries; ++attempt) {
        const HWND host = FindHost();
        std::this_thread::sleep_for(kHostWaitStep);
        if (host) {
            PostMessageW(host, WM_HELP_HOST_REQUEST, static_cast<WPARAM>(command),
                         static_cast<LPARAM>(value));
            return;
        }
        if (attempt + 1 >= kHostWaitTries && !stillStarting()) {
            break;
        }
    }
    LFILE_LOG(u"HtmlHelpLauncher: the help host did not publish its window\n");
}

void HtmlHelpLauncher::CloseHost() {
    if (HWND host = FindHost()) {
        SendMessageW(host, WM_DESTROY, 0, 0);
    }
}

void ContextHelpViewer::SetHelpFilePath(const CString& path) {
    std::lock_guard<std::mutex> hold(HelpLock());
    ApplicationHelpPath() = path;
}

CString ContextHelpViewer::GetHelpFilePath() {
    std::lock_guard<std::mutex> hold(HelpLock());
    return ApplicationHelpPath();
}

void ContextHelpViewer::ShowContextHelp(DWORD helpId) {
    if (GetHelpFilePath().IsEmpty()) {
        return;
    }
    HtmlHelpLauncher().Launch(kContextHelpCommand, helpId);
}

} // namespace Velmora
