// The stand-in for the page that hosts the remote-authoring control: a 1280 x 720 window with the
// control over its whole client area, the remote's keys forwarded as the page's KeyDown and KeyUp
// calls, and Unload when the window closes.
#pragma once

#include "reelcraftui/ReelcraftuiCtrl.h"

#include "Mfc/AfxWin.h"

#include <optional>
#include <string>
#include <vector>

namespace Velmora::RemotePage {

inline constexpr int kPageWidth = 1280;
inline constexpr int kPageHeight = 720;

// The control's key for a key of the keyboard that stands for the remote: the arrows, Enter and
// Space as they are, Backspace as Browser Back; nothing for the others.
std::optional<short> RemoteKey(UINT virtualKey);

// Names version 2.4 the machine's current one when it names none (as the product's installation
// does); true when it wrote it.
bool SetMissingCurrentVersion();

// Names BuildHostExe in `folder` as "AuthoringAppPath" when the machine names no server program;
// true when it was written.
bool SetMissingAuthoringAppPath(const std::u16string& folder);

// A script of the page: one command a line, run in order while the page's loop runs.
//   key NAME              the remote's key NAME (Up, Down, Left, Right, Enter, Space, Back) down and up
//   wait-text TEXT SECS   until a visible child of the control shows TEXT (or the message box's text
//                         holds it); after SECS seconds the program ends with 3
//   snapshot NAME         the page as the PNG NAME (".png" added when missing)
//   sleep MS              MS milliseconds
// At its end the page closes and the program ends with 0; a line it cannot run ends it with 2.
struct ScriptCommand {
    enum class Kind { Key, WaitText, Snapshot, Sleep } kind;
    std::u16string text;
    int number = 0; // the key, the seconds or the milliseconds
};
// The commands of the script's text; false (with the line's number in `badLine`) for a line that
// is none. Empty lines and lines starting with "#" are skipped.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, int& badLine);

class CRemotePageWnd : public CWnd {
public:
    explicit CRemotePageWnd(BuildHostMaker makeClient = {}) : m_control(std::move(makeClient)) {}
    BOOL CreatePage();
    CReelcraftuiCtrl& Control() { return m_control; }
    // Runs the commands from the page's loop; the program's end code is then the script's.
    void RunScript(std::vector<ScriptCommand> commands);
    int ExitCode() const { return m_exitCode; }
    // A visible child of the control that shows `text`, or the message box's text that holds it.
    bool ShowsText(const std::u16string& text);

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void Finish(int code);
    CReelcraftuiCtrl m_control;
    std::vector<ScriptCommand> m_script;
    size_t m_step = 0;
    uint32_t m_stepDeadline = 0;
    bool m_stepStarted = false;
    int m_exitCode = 0;
};

// The program: the runtime (SDL2 on a display, else headless), the page and its message loop;
// `--script FILE` runs FILE's commands on the page.
int Run(int argc, char** argv);

} // namespace Velmora::RemotePage
