// The program's application object and its start-up: the resource module, one instance (a second
// start hands its project path to the first and ends), the display and session checks, the command
// line, the first-run set-up, the splash and the main frame; the command line object, the
// application-wide message box and the about box.
#pragma once

#include "ReelcraftFrame/FrameExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxWin.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

namespace Os {
class NamedMutex;
}

class CMainFrame;

// MFC's command line: each argument goes to ParseParam, a switch ("/" or "-" first) without its sign.
class RLQFRAME_API CCommandLineInfo {
public:
    virtual ~CCommandLineInfo();
    virtual void ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast);
};

class RLQFRAME_API CVelmoraCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast) override;

    bool c1 = false;
    bool noCheck = false;
    CString videoCapsuleIds;
    CString projectPath;
    bool autoStart = false;
    bool mce = false;
};

// Hands each argument (the program's name not included) to `info`.
RLQFRAME_API void ParseCommandLine(const std::vector<std::u16string>& arguments, CCommandLineInfo& info);

// Whether a screen of this size and colour depth serves: not when both sides are below 1024 x 768,
// nor below 16 bits.
RLQFRAME_API bool IsDisplayUsable(int width, int height, int bitsPerPixel);

class RLQFRAME_API CCorvanneApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    CCorvanneApp();
    ~CCorvanneApp() override;

    BOOL InitInstance() override;
    // Destroys a frame still open (the loop ended by a quit from outside), then frees the resource
    // module.
    int ExitInstance() override;
    int DoMessageBox(const char16_t* prompt, UINT type, UINT promptId) override;

    // The program's arguments after its name (the entry step sets them).
    static void SetArguments(std::vector<std::u16string> arguments);
    static const std::vector<std::u16string>& GetArguments();

    // Takes the single-instance mutex; false when another instance holds it (error 183) or it cannot
    // be had (error 5).
    bool AcquireSingleInstance(DWORD& lastError);
    // Hands the command line's project path to the running instance (error 183) or tells the user;
    // always FALSE.
    BOOL HandOverToRunningInstance(DWORD lastError);
    bool CheckDisplay();
    bool IsRemoteSession();
    bool CanPlayTestMovie();
    void HandleFirstBoot();

    const CString& GetHelpFilePath() const { return m_helpFilePath; }
    HINSTANCE GetResourceModule() const { return m_resourceModule; }

    CString videoCapsuleIds;
    CString projectPath;
    bool autoStart = false;

protected:
    void OnAppAbout();
    void OnHelp();

private:
    HINSTANCE m_resourceModule = nullptr;
    std::unique_ptr<Os::NamedMutex> m_instanceMutex;
    std::unique_ptr<Os::NamedMutex> m_silenceLaunch;
    std::unique_ptr<Os::NamedMutex> m_silenceChronix;
    CString m_helpFilePath;
    bool m_resourcePushed = false;
};

// The application object of the process, or null.
RLQFRAME_API CCorvanneApp* GetCorvanneApp();
// The program's main frame, or null.
RLQFRAME_API CMainFrame* GetMainWindow();

// The about box: dialog 100 with the version (product root value Version) in control 1156.
class RLQFRAME_API CAboutDlg : public TolvaneDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

private:
    TolvaneButton m_ok;
};

} // namespace Velmora
