// The authoring workflow's decisions: what the burn button's checks, the size check and the
// client's result codes show, and the listener that hands the client's news to the control's window.
#pragma once

#include "BuildHost/IBuildHost.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Types.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Velmora {

class CProgramList;

enum class MessageKind { Notice, WaitingForDisc, OverwriteOrAdd, OverwriteConfirm, LowerQuality, Completed,
                         CancelConfirm, Fatal };

// A message of the string table (`text`, formatted with `argument` when `formatted`) and the
// string ids of its buttons, none to three.
struct FlowMessage {
    unsigned text = 0;
    int argument = 0;
    bool formatted = false;
    MessageKind kind = MessageKind::Notice;
    std::vector<unsigned> buttons;
};

// What a step of the workflow leads to: a message (text 0: none), timer 997 for the disc, the size
// check, or the start of authoring.
struct FlowStep {
    FlowMessage message;
    bool waitForDisc = false;
    bool checkSize = false;
    bool startAuthoring = false;
};

inline constexpr unsigned kOkText = 64, kCancelText = 65, kYesText = 66, kNoText = 67, kOverwriteText = 68,
                          kAddText = 69;
inline constexpr int kMaxPrograms = 16;

// The burn button's checks for the selected drive: the client's disc status and type, the count of
// ticked programmes.
FlowStep BurnChecks(IBuildHost& client, int drive, CProgramList& list);
// The size check: the job (written by `writeJob`) against the disc's free space.
FlowStep CheckSize(IBuildHost& client, int drive, const std::u16string& jobPath,
                   const std::function<void()>& writeJob);

// Where a result code is shown: on another screen, on the Progress screen, as the start's result
// (the writing texts, fatal, no button), as a failure before the control is ready (fatal).
enum class FailureContext { General, Writing, Start, StartUp };
// The message of a result code; text 0 for none (0 itself, 267 on the Progress screen).
FlowMessage FailureMessage(int code, FailureContext context, bool onProgressScreen);

// The registered messages the listener posts.
UINT ConvertingProgressMessage();
UINT WritingProgressMessage();
UINT AuthoringFailedMessage();
UINT AuthoringAbortedMessage();
UINT AuthoringCompletedMessage();

// Posts the client's news to `window`; a completion before ready only marks readiness. Code 256 is
// the client's own start-up noise and is dropped. Nothing is posted without a window.
class CBuildHostListener : public IBuildHostListener {
public:
    explicit CBuildHostListener(HWND window) : m_window(window) {}
    void SetReady(bool ready) { m_ready = ready; }
    // True once after a completion that came before ready.
    bool TakeReadySignal();

    void OnConvertingProgress(int progress, int remainingSeconds) override;
    void OnWritingProgress(int progress, int remainingSeconds) override;
    void OnFailed(int result) override;
    void OnAborted() override;
    void OnCompleted() override;
    void OnRecordingSize(int, int) override {}
    void OnRecordingProgress(int, int) override {}
    void OnRecordingFinished() override {}

private:
    void Post(UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window;
    // The client calls from its own threads.
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_signalled{false};
};

} // namespace Velmora
