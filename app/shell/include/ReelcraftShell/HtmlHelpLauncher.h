// Help through the resident help host: the host publishes its window in the mapping "Reelcraft Help
// Kicker Window" and shows the help file when asked by message 1545 (command, value); the program
// starts the host when it is not running and closes it when the frame goes.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"

#include <string>

namespace Velmora {

inline constexpr const char16_t* kHelpHostMapping = u"Reelcraft Help Kicker Window";
inline constexpr UINT WM_HELP_HOST_REQUEST = 1545;
inline constexpr const char16_t* kHelpHostProgramName = u"RlqHelpStarter";

class RLQSHELL_API HtmlHelpLauncher {
public:
    virtual ~HtmlHelpLauncher() = default;

    // Asks the host to show help (command, value), starting it first when none runs; a host that
    // cannot be found or started within about a second shows nothing.
    void Launch(UINT command, DWORD_PTR value);
    // Ends the running host (WM_DESTROY); nothing without one.
    void CloseHost();

    // The host's window as its mapping publishes it, or null.
    static HWND FindHost();
    // The host program that is started: HelpKickerPath when it is an absolute path to a file named
    // RlqHelpStarter, else RlqHelpStarter in the program's folder.
    static std::u16string HostProgramPath();
    // How many hosts this process started.
    static int StartedHostCount();
    // The program folder the host is looked for in, in place of the running program's (tests).
    static void SetProgramFolder(std::u16string folder);
};

// Context help of the pages: the help file's topic of a help id, when the application has a help
// file.
class RLQSHELL_API ContextHelpViewer {
public:
    virtual ~ContextHelpViewer() = default;
    void ShowContextHelp(DWORD helpId);

    // The application's help-file path (set by the application object at its start).
    static void SetHelpFilePath(const CString& path);
    static CString GetHelpFilePath();
};

} // namespace Velmora
