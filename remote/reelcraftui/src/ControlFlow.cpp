// The control's authoring workflow: the client's start and readiness, the set-up, the burn checks'
// messages and their answers, the progress, the drives and the disc-change hook.
#include "ControlWindows.h"

#include "BuildHost/IBuildHost.h"

#include "UiRuntime/Hooks.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"
#include "os/Win32Registry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Velmora {

namespace {

// The one control of the process and the disc-change hook's window and handles.
ReelcraftuiWindows* g_control = nullptr;
HWND g_shellWindow;
HHOOK g_callHook;
HHOOK g_getHook;

// Clearing the handles makes a second call harmless and lets OnBuildHostReady, which installs the
// call hook only when there is none, install it again.
void RemoveHooks() {
    if (g_callHook) {
        UnhookWindowsHookEx(g_callHook);
        g_callHook = HHOOK();
    }
    if (g_getHook) {
        UnhookWindowsHookEx(g_getHook);
        g_getHook = HHOOK();
    }
}

// The number is known only at run time, so WindowProc compares it with if rather than a case
// label. The hook and the disc timer both post it.
UINT UpdateDriveInfoMessage() {
    static const UINT message = RegisterWindowMessageW(u"UpdateDriveInfo");
    return message;
}

// A string of the table with its one "%d" filled in.
std::u16string WithNumber(const std::u16string& format, int number) {
    // Only the first marker is replaced: "%d discs" with 3 gives "3 discs". A string without one
    // comes back unchanged.
    const size_t at = format.find(u"%d");
    if (at == std::u16string::npos) {
        return format;
    }
    const std::string digits = std::to_string(number);
    return format.substr(0, at) + std::u16string(digits.begin(), digits.end()) + format.substr(at + 2);
}

// A string of the table with its "%s" filled in.
std::u16string WithText(const std::u16string& format, const std::u16string& text) {
    const size_t at = format.find(u"%s");
    return at == std::u16string::npos ? format : format.substr(0, at) + text + format.substr(at + 2);
}

// The theme identifier as the stored "ThemeGUID" has it: lower case, no braces, and the last eight
// bytes run together without the usual fourth hyphen. Values stored earlier are in this form, so it
// stays.
std::u16string StoredThemeText(const GUID& id) {
    // 32 hex digits, three hyphens and the null take 36 of the 40 characters.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x", id.Data1, id.Data2, id.Data3,
                  id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Empty when the key or value is missing, too long, of another type or not null-terminated;
// ReadThemes then stays with the first theme.
std::u16string StoredThemeGuid() {
    HKEY key = nullptr;
    std::u16string value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kReelcraftuiKey, 0, KEY_READ, &key) == 0) {
        char16_t text[256] = {};
        DWORD kind = 0;
        // Counted in bytes, not characters: a stored "ab" with its null has size 6, and the check
        // below looks at text[2].
        DWORD size = sizeof text;
        // At most 512 bytes, a whole number of characters ending in a null one.
        if (RegQueryValueExW(key, u"ThemeGUID", nullptr, &kind, reinterpret_cast<BYTE*>(text), &size) == 0 &&
            kind == Os::REG_SZ && size % 2 == 0 && size >= 2 && text[size / 2 - 1] == u'\0') {
            value = text;
        }
        RegCloseKey(key);
    }
    return value;
}

} // namespace

void SetHookControl(ReelcraftuiWindows* control) {
    g_control = control;
}

void ForgetHookControl(ReelcraftuiWindows* control) {
    if (g_control == control) {
        g_control = nullptr;
    }
}

int ReelcraftuiWindows::StartClient() {
    // With a client already there, a second call reports success and starts nothing.
    if (client) {
        return 0;
    }
    // The listener exists before the client because Start receives a plain pointer to it;
    // ReleaseClient keeps it until the client has ended.
    listener = std::make_unique<CBuildHostListener>(self.m_hWnd);
    client = makeClient ? makeClient() : CreateBuildHost();
    if (!client) {
        return 0; // nothing to wait for: "Initializing..." stays
    }
    // On a failure here or in Start the client is kept and the ready timer is not set.
    // ReleaseClient still has to end that client.
    if (client->CheckMainProgram() != 0) {
        return 263;
    }
    const int result = client->Start(1, nullptr, 0, listener.get());
    if (result == 0) {
        self.SetTimer(kReadyTimer, kReadyPoll);
    }
    return result;
}

// Once only, whichever of unload, destroy and destruction comes first.
void ReelcraftuiWindows::ReleaseClient() {
    if (progress && progress->m_hWnd) {
        progress->StopAnimation();
    }
    if (client) {
        // The member is nulled before Release, so anything that runs during the call sees no
        // client, and a repeated ReleaseClient cannot release it twice.
        IBuildHost* ending = client;
        client = nullptr;
        ending->Release();
    }
    // Dropped only after Release, since the client was given its address.
    listener.reset();
    RemoveHooks();
}

void ReelcraftuiWindows::ShowFlow(const FlowMessage& flow) {
    if (flow.text == 0) {
        return;
    }
    std::u16string text = String(flow.text);
    if (flow.formatted) {
        text = WithNumber(text, flow.argument);
    }
    // The layout number is not the button count: none gives 0, one 1, two 3 and three 2. With two
    // buttons the first becomes OK and the last Cancel, while OK2 is passed empty, which leaves
    // its old text in place.
    const size_t count = flow.buttons.size();
    const int buttonLayout = count == 0 ? 0 : count == 1 ? 1 : count == 2 ? 3 : 2;
    std::u16string ok = count > 0 ? String(flow.buttons[0]) : std::u16string();
    std::u16string ok2 = count == 3 ? String(flow.buttons[1]) : std::u16string();
    std::u16string cancel = count >= 2 ? String(flow.buttons[count - 1]) : std::u16string();
    self.ShowMessage(text, buttonLayout, ok, cancel, ok2);
    // Answer chooses what a button does by this kind, so it has to match the box on the screen.
    kind = flow.kind;
}

// Takes one action per step, with a message going before the size check and that before authoring;
// a step with none of them does nothing. A burn runs from BurnChecks through here to
// CheckSizeAndStart, whose own step comes back here and may start the job. A message interrupts
// that chain until Answer resumes it.
void ReelcraftuiWindows::Apply(const FlowStep& step) {
    if (step.message.text != 0) {
        // Starts the 10 s timer that has the drive looked at again while the box asks for a disc.
        if (step.waitForDisc) {
            self.SetTimer(kDiscTimer, kDiscWait);
        }
        ShowFlow(step.message);
    } else if (step.checkSize) {
        if (message) {
            message = false;
        }
        self.ShowScreen(0);
        CheckSizeAndStart();
    } else if (step.startAuthoring) {
        StartAuthoringJob();
    }
}

void ReelcraftuiWindows::OnBurnPressed() {
    // Every run of the checks starts from the default answers, so "Format", "Add" or "CBR" from an
    // earlier attempt does not carry over. RefreshDriveInfo also comes here when it finds the box
    // waiting for a disc.
    self.KillTimer(kDiscTimer);
    job.mediaFormat = u"BlankOnly";
    job.adjustBitrate = u"No";
    if (!client || selectedDrive < 0) {
        return;
    }
    if (gauge) {
        gauge->Invalidate(FALSE);
    }
    Apply(BurnChecks(*client, selectedDrive, list));
}

void ReelcraftuiWindows::CheckSizeAndStart() {
    if (!client || selectedDrive < 0) {
        return;
    }
    // The job file is written through the callback, so CheckSize decides when that happens.
    Apply(CheckSize(*client, selectedDrive, jobPath, [this] { self.WriteJobFile(); }));
}

void ReelcraftuiWindows::StartAuthoringJob() {
    // Written again because the answers may have changed since the last write: the LowerQuality
    // answer sets "CBR" and comes straight here. The client gets just the path, so the file has to
    // be up to date before StartAuthoring.
    self.WriteJobFile();
    message = false;
    if (client) {
        client->SetWorkFolder(workFolder.c_str());
        client->StartAuthoring(jobPath.c_str(), 0);
    }
    if (progress) {
        progress->SetPercent(0);
    }
    // Undoes the disabled look that a confirmed cancel leaves on the button.
    Find(Child::ProgressCancel)->SetEnabledLook(true);
    self.ShowScreen(static_cast<int>(ScreenState::Progress));
}

void ReelcraftuiWindows::CloseToMain() {
    self.KillTimer(kDiscTimer);
    message = false;
    self.ShowScreen(0);
}

void ReelcraftuiWindows::ClearProgress() {
    if (progress) {
        progress->SetText(std::u16string(), 0);
    }
    progressMode = 0;
}

// What a message's button answers: OK is the first button, OK2 the middle of three, Cancel the last.
void ReelcraftuiWindows::Answer(Child button) {
    const bool first = button == Child::Ok, middle = button == Child::Ok2;
    switch (kind) {
    // A fatal message has no way out: the box stays whatever is pressed.
    case MessageKind::Fatal:
        return;
    case MessageKind::OverwriteOrAdd:
        // OK formats the disc and OK2 adds to it; both go on with the size check under the new
        // setting. Cancel falls out of the switch to CloseToMain.
        if (first || middle) {
            job.mediaFormat = first ? u"Format" : u"Add";
            message = false;
            CheckSizeAndStart();
            return;
        }
        break;
    case MessageKind::OverwriteConfirm:
        if (first) {
            job.mediaFormat = u"Format";
            message = false;
            CheckSizeAndStart();
            return;
        }
        break;
    // Accepting goes straight to authoring, without another size check.
    case MessageKind::LowerQuality:
        if (first) {
            job.adjustBitrate = u"CBR";
            StartAuthoringJob();
            return;
        }
        break;
    case MessageKind::Completed:
        if (client) {
            client->EjectDisc();
            client->CancelAuthoring();
        }
        // The message flag is still set here, but its kind is Completed, so the refresh updates
        // the gauge and does not start the burn checks again.
        self.RefreshDriveInfo(true);
        break;
    // Either button leads back to the progress screen; just the first one cancels. The control
    // then stays on that screen with its cancel button disabled, and the client's aborted message
    // takes it to Main.
    case MessageKind::CancelConfirm:
        message = false;
        self.ShowScreen(static_cast<int>(ScreenState::Progress));
        if (first) {
            if (client) {
                client->CancelAuthoring();
            }
            if (progress) {
                progress->SetText(String(31), 3);
                progress->StopAnimation();
            }
            progressMode = 3;
            Find(Child::ProgressCancel)->SetEnabledLook(false);
            keys.SetFocusButton(std::nullopt);
            Refresh();
        }
        return;
    case MessageKind::Notice:
    case MessageKind::WaitingForDisc:
        break;
    }
    CloseToMain();
}

// A row was ticked or unticked: the job written again, its size asked for, the gauge told.
void ReelcraftuiWindows::SelectionChanged() {
    uint64_t size = 0;
    int64_t duration = 0;
    const int count = list.CountSelection(size, duration);
    // An unchanged number of ticked programmes means nothing to do, which spares the file write
    // and the estimate.
    if (count == lastCount) {
        return;
    }
    lastCount = count;
    // The file comes before the estimate, because the client is given its path to work from.
    self.WriteJobFile();
    int64_t estimate = 0;
    // With nothing ticked or no client these defaults stand: an estimate of 0 that fits.
    int fits = 1;
    if (count > 0 && client) {
        client->GetEstimateImageSize(jobPath.c_str(), &estimate, &fits);
    }
    if (gauge) {
        // Starts from the gauge's current values, so the disc fields set by RefreshDriveInfo
        // survive.
        DiscUsage usage = gauge->Usage();
        usage.cannotFit = fits == 0;
        usage.estimate = static_cast<uint64_t>(estimate);
        usage.duration = duration;
        usage.count = count;
        gauge->SetUsage(usage);
    }
}

void ReelcraftuiWindows::StepDrive(Child button, int step) {
    const int count = static_cast<int>(driveNames.size());
    if (count == 0) {
        return;
    }
    // Stops at the ends instead of wrapping: with three drives and index 2, a step of +1 is
    // clamped back to 2 and nothing happens.
    const int next = std::clamp(selectedDrive + step, 0, count - 1);
    if (next == selectedDrive) {
        return;
    }
    selectedDrive = next;
    Find(Child::DriveName)->SetText(driveNames[static_cast<size_t>(next)]);
    keys.SetFocusButton(button);
    self.RefreshDriveInfo(false);
}

// Needs a client, which it does not check; OnBuildHostReady calls it inside its own test for one.
void ReelcraftuiWindows::ReadThemes() {
    themes.clear();
    int count = 0;
    client->GetThemeCount(&count);
    for (int i = 0; i < count; ++i) {
        BuildHostThemeInfo info{};
        client->GetThemeInfo(i, &info);
        themes.push_back({WithText(String(35), info.name), info.thumbnailPath, info.guid.GetGuid()});
    }
    selectedTheme = 0;
    const std::u16string stored = StoredThemeGuid();
    for (size_t i = 0; i < themes.size(); ++i) {
        // The comparison is exact, so a stored value in another form finds no theme and index 0
        // stays selected.
        if (!stored.empty() && StoredThemeText(themes[i].id) == stored) {
            selectedTheme = static_cast<int>(i);
            break;
        }
    }
    job.themeId = themes.empty() ? GUID_NULL : themes[static_cast<size_t>(selectedTheme)].id;
}

// The module's two hook procedures, exported by their undecorated names (the stdcall decoration
// "_CallWndHook@12", "_GetMsgProc@12" has no meaning for this platform's loader).
//
// The disc-change hook on the shell window's thread: a disc put in or taken out of any drive while
// no disc is being made refreshes the selected drive's information.
extern "C" __attribute__((visibility("default"))) LRESULT CallWndHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0 || code == HC_NOREMOVE) {
        return CallNextHookEx(g_callHook, code, wParam, lParam);
    }
    // The other hooks see the message first; their result is not used.
    CallNextHookEx(g_callHook, code, wParam, lParam);
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook gets what is sent to any window of that thread, so everything but a device change
    // for the shell window is dropped here.
    if (sent == nullptr || g_control == nullptr || sent->hwnd != g_shellWindow || sent->message != WM_DEVICECHANGE) {
        return 1;
    }
    ReelcraftuiWindows& w = *g_control;
    // A selection of -1 turns into a huge index, fails the size test and gives no letter, so the
    // message is not posted.
    const size_t drive = static_cast<size_t>(w.selectedDrive);
    const char16_t letter = drive < w.driveLetters.size() ? w.driveLetters[drive] : u'\0';
    const bool driveBit = letter >= u'A' && letter <= u'Z';
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(sent->lParam);
    // The device type is tested before the header is read as a volume, because dbcv_flags exists
    // only in that larger structure.
    if (w.shown != ScreenState::Progress && driveBit && header != nullptr &&
        (sent->wParam == DBT_DEVICEARRIVAL || sent->wParam == DBT_DEVICEREMOVECOMPLETE) &&
        header->dbch_devicetype == DBT_DEVTYP_VOLUME &&
        reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header)->dbcv_flags == DBTF_MEDIA) {
        // Posted rather than called: the hook runs inside someone else's send to the shell window,
        // and the refresh may wait up to 30 s for the drive.
        PostMessageW(w.self.m_hWnd, UpdateDriveInfoMessage(), 0, 0);
    }
    return 1;
}

// A get-message hook that hides device changes from the thread's windows; the control installs none.
extern "C" __attribute__((visibility("default"))) LRESULT GetMsgProc(int, WPARAM, LPARAM lParam) {
    auto* retrieved = reinterpret_cast<MSG*>(lParam);
    if (retrieved != nullptr && retrieved->message == WM_DEVICECHANGE) {
        // WM_NULL is ignored by windows, so the thread's loop goes on as usual with nothing to
        // handle.
        retrieved->message = WM_NULL;
    }
    return 0;
}

// Reached from OnTimer once the listener has the client's ready signal.
void CReelcraftuiCtrl::OnBuildHostReady() {
    ReelcraftuiWindows& w = *m_windows;
    w.ready = true;
    w.keys.SetReady(true);
    if (w.listener) {
        w.listener->SetReady(true); // from now on a completion is the job's
    }
    SetFocus();
    w.list.Fill(true);
    // The disc-change hook on the thread of the shell's top-level window.
    HWND top = m_hWnd;
    while (HWND parent = ::Velmora::GetParent(top)) {
        top = parent;
    }
    g_shellWindow = top;
    // The handle test keeps a second call from installing a second hook.
    if (!g_callHook) {
        g_callHook = SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, GetWindowThreadProcessId(top, nullptr));
    }
    JobFilePath(w.jobPath);
    if (IBuildHost* client = w.client) {
        char16_t folder[260] = {};
        client->GetWorkFolder(folder, 260);
        w.workFolder = folder;
        int current = -1;
        client->GetCurrentDrive(&current);
        w.driveNames.clear();
        w.driveLetters.clear();
        int count = 0;
        client->GetDriveCount(&count);
        // The unsigned comparison catches -1 as well as an index past the end. With three drives
        // and -1 the last one, 2, is taken; with no drives the result is -1.
        if (static_cast<unsigned>(current) >= static_cast<unsigned>(count)) {
            current = count - 1;
        }
        w.selectedDrive = current;
        for (int i = 0; i < count; ++i) {
            BuildHostDriveInfo info{};
            client->GetDriveInfo(i, &info);
            // Letter index 3 gives 'D'.
            const char16_t letter = static_cast<char16_t>(u'A' + info.letterIndex);
            std::u16string text = WithText(w.String(39), info.displayName);
            const size_t at = text.find(u"%c");
            if (at != std::u16string::npos) {
                // Two characters, the marker, give way to one letter.
                text.replace(at, 2, 1, letter);
            }
            w.driveNames.push_back(text);
            w.driveLetters.push_back(letter);
        }
        // Without drives the index becomes 0 while both drive lists are empty, so code that
        // indexes them has to check their size first, as the hook and StepDrive do.
        if (w.selectedDrive == -1) {
            w.selectedDrive = 0;
        }
        // Comes after the selection is settled, because it passes that index to the client.
        RefreshDriveInfo(false);
        w.ReadThemes();
    }
    SetForegroundWindow();
    SetTimer(kRedrawTimer, kRedrawPeriod);
    ShowScreen(0);
}

int CReelcraftuiCtrl::SelectedDrive() const {
    return m_windows->selectedDrive;
}

void CReelcraftuiCtrl::RefreshDriveInfo(bool wait) {
    ReelcraftuiWindows& w = *m_windows;
    if (!w.client || w.selectedDrive < 0) {
        return;
    }
    const int answer = wait ? w.client->UpdateDeviceChange(kDriveAnswer) : 0;
    // Done even when the wait failed, so that the client's drive follows the control's selection.
    w.client->SelectDrive(w.selectedDrive);
    if (answer != 0) {
        return; // the drive did not answer: the gauge keeps what it showed
    }
    if (w.message && w.kind == MessageKind::WaitingForDisc) {
        w.OnBurnPressed();
        return;
    }
    // Keeps the estimate, duration and count that SelectionChanged put there; just the disc's own
    // fields are replaced below.
    DiscUsage usage = w.gauge->Usage();
    // These values stand for whatever a call below leaves unset.
    int type = 0, status = 4, capability = 0, writable = 0;
    int64_t capacity = 0, used = 0;
    w.client->GetMediaType(&type);
    w.client->GetMediaCapacity(&capacity);
    w.client->GetMediaUsedSize(&used);
    w.client->GetMediaStatus(&status, &capability);
    w.client->GetWritableDiscType(&writable); // the gauge shows no writable type
    usage.mediaType = type;
    usage.capacity = static_cast<uint64_t>(capacity);
    usage.used = static_cast<uint64_t>(used);
    usage.mediaStatus = status;
    w.gauge->SetUsage(usage);
}

void CReelcraftuiCtrl::OnTimer(UINT_PTR id) {
    ReelcraftuiWindows& w = *m_windows;
    if (id == kReadyTimer) {
        if (w.listener && w.listener->TakeReadySignal()) {
            KillTimer(kReadyTimer);
            OnBuildHostReady();
        } else {
            // The budget of 180000 loses 500 a tick, so polling ends after 360 ticks without a
            // signal.
            w.readyBudget -= static_cast<int>(kReadyPoll);
            if (w.readyBudget <= 0) {
                KillTimer(kReadyTimer); // "Initializing..." stays
            }
        }
    } else if (id == kRedrawTimer) {
        RedrawWindow(m_hWnd, nullptr, HRGN(), RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
    } else if (id == kDiscTimer) {
        // Fires once per question: the posted message runs the burn checks again, and if they
        // still ask for a disc, Apply sets the timer anew.
        if (w.message && w.kind == MessageKind::WaitingForDisc) {
            KillTimer(kDiscTimer);
            PostMessage(UpdateDriveInfoMessage(), 0, 0);
        }
    }
    Default();
}

// The machine may not be suspended while the control exists.
LRESULT CReelcraftuiCtrl::OnPowerBroadcast(WPARAM event, LPARAM) {
    return event == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : TRUE;
}

LRESULT CReelcraftuiCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    ReelcraftuiWindows& w = *m_windows;
    // Registered messages have numbers from 0xC000 up; anything lower goes straight to the base
    // class.
    if (message < 0xC000) {
        return CWnd::WindowProc(message, wParam, lParam);
    }
    if (message == UpdateDriveInfoMessage()) {
        RefreshDriveInfo(true);
    } else if (message == ConvertingProgressMessage() || message == WritingProgressMessage()) {
        const bool writing = message == WritingProgressMessage();
        w.progressMode = writing ? 2 : 1;
        w.progress->SetText(w.String(writing ? 27 : 26), w.progressMode);
        w.progress->SetPercent(static_cast<int>(wParam));
        w.progress->SetRemaining(static_cast<int>(lParam));
    } else if (message == AuthoringFailedMessage()) {
        const int code = static_cast<int>(wParam);
        if (w.ready) {
            // A message box over the progress screen counts as not being on it, so such a failure
            // gets the general texts.
            const bool onProgress = w.shown == ScreenState::Progress && !w.message;
            if (onProgress && code == 267) {
                return 0;
            }
            w.progress->StopAnimation();
            const FlowMessage shown = FailureMessage(code, onProgress ? FailureContext::Writing : FailureContext::General,
                                                     onProgress);
            if (shown.text != 0) {
                if (onProgress) {
                    // Leaving the progress state before the box opens also lets the disc-change
                    // hook react to discs again.
                    w.shown = ScreenState::Main;
                }
                w.ShowFlow(shown);
            }
        } else {
            // Before readiness a failure ends the polling, so the timer no longer leads to
            // OnBuildHostReady.
            KillTimer(kReadyTimer);
            w.ShowFlow(FailureMessage(code, FailureContext::StartUp, false));
        }
        w.ClearProgress();
    } else if (message == AuthoringAbortedMessage()) {
        w.progress->StopAnimation();
        w.CloseToMain();
        w.ClearProgress();
    } else if (message == AuthoringCompletedMessage()) {
        w.progress->StopAnimation();
        // Has to come before ShowFlow: it clears the message flag and would take the completion
        // box away again.
        w.CloseToMain();
        w.ShowFlow(FlowMessage{30, 0, false, MessageKind::Completed, {kOkText}});
        w.ClearProgress();
    } else {
        return CWnd::WindowProc(message, wParam, lParam);
    }
    return 0;
}

} // namespace Velmora
