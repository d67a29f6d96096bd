// The burn progress dialog and its observer.
#include "ReelcraftPages/DlgBurnProgress.h"

#include "ReelcraftPages/DlgSnugfit.h"

#include "ReelcraftShell/ErrorMessageHandler.h"
#include "ReelcraftShell/TimeInterval.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "CommonControls/Dialogs.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "FormatShifter/LMpegTranscodeSetting.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TBaseU/TImageBMP.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/SystemEvents.h"

namespace Velmora {
namespace {

// The 25 pictures: four per phase, then the finished one.
constexpr UINT kPictureIds[25] = {188, 189, 190, 191, 192, 193, 194, 195, 184, 185, 186, 187, 180,
                                  181, 182, 183, 176, 177, 178, 179, 242, 243, 244, 245, 227};
// The style has to offer an answer of 1 (IDOK): OnOneMoreDisc and AskInsertDisc go on only with
// that and take other answers as a refusal.
constexpr UINT kInsertDiscStyle = 57;
// The style has to offer IDYES, the one answer on which AskOverwrite and the 120017 case go on
// writing.
constexpr UINT kOverwriteStyle = 52;
constexpr int kWarningBox = MB_OK | MB_ICONWARNING;

// Gives null when the resource cannot be opened or decoded. The dialog runs on without that
// picture: InnerPainter then draws the plain background and GetPictureRect falls back on the
// common size.
std::unique_ptr<TImage> LoadBurnPicture(UINT id) {
    TImageBMP source;
    if (source.Open(MAKEINTRESOURCEW(static_cast<WORD>(id)), 2, -1, 0) < 0 || source.GetImage(0) < 0 ||
        !source.IsValid()) {
        return nullptr;
    }
    // The returned picture has to stand on its own, because the source is closed next and
    // destroyed on return.
    auto picture = std::make_unique<TImage>(source);
    source.Close();
    picture->SetNoHandleMode(1);
    return picture;
}

// kDashVR does not count as writing here, so cancelling in that phase asks question 42117, and a
// later authoring step may still change the caption.
bool IsWriting(int phase) {
    return phase == DlgBurnProgress::kAutoWriting || phase == DlgBurnProgress::kWriting;
}

// The GiB a byte count needs, rounded up.
LPARAM GibibytesFor(int64_t bytes) {
    // Adding one byte less than a GiB before dividing rounds up: 4,700,000,000 bytes give 5,
    // exactly 1,073,741,824 give 1, and zero or a negative count gives 0.
    constexpr int64_t kGib = int64_t{1} << 30;
    return static_cast<LPARAM>(bytes <= 0 ? 0 : (bytes + kGib - 1) / kGib);
}

} // namespace

// Lists the bare file names, one per line with no line break after the last. An empty list gives
// an empty string.
CString ErrorFileNames(const LErrorFileList& files) {
    CString names;
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        const std::u16string path = files.GetFilePath(i).Text();
        // Either kind of slash ends the folder part, so "C:/clips\a.mpg" becomes "a.mpg"; a path
        // without one is taken whole.
        const size_t cut = path.find_last_of(u"/\\");
        if (i > 0) {
            names += u"\n";
        }
        names += CString(cut == std::u16string::npos ? path.c_str() : path.c_str() + cut + 1);
    }
    return names;
}

// ---- the observer ----

void DlgBurnProgress::BurnProgressObserver::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    // Once OnDestroy has cleared the window, notifications are dropped here. Posting also means
    // that update returns at once and does not wait while the dialog shows a message box.
    if (const HWND window = Window()) {
        PostMessageW(window, message, wParam, lParam);
    }
}

void DlgBurnProgress::BurnProgressObserver::PostOwned(UINT message,
                                                      std::unique_ptr<UiPayload> payload) const {
    // The payload's ownership goes with the message, and the handler takes it back with
    // AdoptMessagePayload. With no window set, the unique_ptr frees it on return.
    if (const HWND window = Window()) {
        PostMessageOwned(window, message, 0, std::move(payload)); // freed with a window that is gone
    }
}

void DlgBurnProgress::BurnProgressObserver::PostFailure(const LBurningCommandResult& result) const {
    const int error = static_cast<int>(result.GetError());
    // Error 10006 travels as a list of files to OnShowErrorFiles; the other errors travel as a
    // bare code to OnBurnError. Only 120001 uses lParam, for the size in GiB that its text names.
    if (error == 10006) {
        PostOwned(WM_SHOW_ERROR_FILES, std::make_unique<ErrorFileListPayload>(result.GetErrorFileList()));
    } else {
        Post(WM_BURN_ERROR, static_cast<WPARAM>(error), error == 120001 ? GibibytesFor(result.GetSize()) : 0);
    }
}

// Returns true for every generation result, failed or not, so that update stops there and does not
// go on to treat the record as a burning result.
bool DlgBurnProgress::BurnProgressObserver::PostGenerationFailure(LCommandResult& record) const {
    auto* generation = dynamic_cast<LGenerationResult*>(&record);
    if (generation != nullptr && generation->GetResult() == COMMAND_RESULT_FAILED) {
        PostOwned(WM_SHOW_ERROR_FILES, std::make_unique<ErrorFileListPayload>(generation->GetFailedFiles()));
    }
    return generation != nullptr;
}

// Turns the engine's results into messages for the dialog. Generation results are dealt with
// first; burning results are then sorted by command, kind and event. Combinations that match no
// branch are ignored on purpose of the branches' order: the first matching one wins.
void DlgBurnProgress::BurnProgressObserver::update(QelObservable&, void* record) {
    // A void pointer carries no type, so the sender must pass the address as an LCommandResult
    // pointer for this cast and the dynamic casts after it to hold.
    auto* base = static_cast<LCommandResult*>(record);
    if (base == nullptr || PostGenerationFailure(*base)) {
        return;
    }
    auto* result = dynamic_cast<LBurningCommandResult*>(base);
    if (result == nullptr) {
        return;
    }
    const int command = static_cast<int>(result->GetCommandId());
    const int kind = static_cast<int>(result->GetResult());
    const int event = result->GetEventId();
    const auto progress = [&](int stepKind) {
        return std::make_unique<BurnProgressRecord>(static_cast<int32_t>(result->GetProgress()), stepKind,
                                                    result->GetRemainingTime());
    };
    const auto failed = [&] { PostFailure(*result); };
    if (command == 1) {
        if (kind == COMMAND_RESULT_PROGRESS && Idle()) {
            PostOwned(WM_BURN_PROGRESS, progress(result->GetStep()));
        } else if (kind == COMMAND_RESULT_COMPLETED && (event == 1205 || event == 1206)) {
            Post(WM_BURN_FINISHED);
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED) {
            failed();
        }
    } else if (command == 0) {
        // This restart question, the start event 201 and the disc release 207 are passed on in
        // either mode; the rest of command 0 needs the automatic mode.
        if (kind == COMMAND_RESULT_STARTED && event == 432) {
            Post(WM_BURN_CONFIRM_RESTART);
        } else if (kind == COMMAND_RESULT_STARTED && event == 201) {
            // A made-up record puts the bar at 0. Step 11 falls in the range 10 to 19, which
            // CaptionOfStep gives caption 42114, and a remaining time of 0 leaves the time text
            // alone.
            PostOwned(WM_BURN_PROGRESS, std::make_unique<BurnProgressRecord>(0, 11, 0));
        } else if (kind == COMMAND_RESULT_PROGRESS && Automatic() && Idle()) {
            PostOwned(WM_BURN_PROGRESS, progress(result->GetStep()));
        } else if (kind == COMMAND_RESULT_COMPLETED && event == 207) {
            Post(WM_BURN_DISC_RELEASED);
        } else if (kind == COMMAND_RESULT_COMPLETED && Automatic() && event >= 751 && event <= 754) {
            // Events 751 to 754 map onto four message ids that must follow one another from
            // WM_DEVICE_KEY_YES: event 753, for instance, posts WM_DEVICE_KEY_YES + 2.
            Post(WM_DEVICE_KEY_YES + static_cast<UINT>(event - 751));
        } else if (kind == COMMAND_RESULT_ABORTED && Automatic()) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED && Automatic()) {
            failed();
        }
    } else if (Automatic()) {
        // Commands other than 0 and 1 matter in the automatic mode only. Event 418 is shown as
        // step 1 at 0 percent, an importing step.
        if (kind == COMMAND_RESULT_STARTED && event == 418 && Idle()) {
            PostOwned(WM_BURN_PROGRESS, std::make_unique<BurnProgressRecord>(0, 1, 0));
        } else if (kind == COMMAND_RESULT_PROGRESS && Idle()) {
            PostOwned(WM_BURN_PROGRESS, progress(result->GetStep()));
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED) {
            failed();
        }
    }
}

// ---- the picture over the background ----

class DlgBurnProgress::InnerPainter : public TolvaneDialogPainter2 {
public:
    explicit InnerPainter(DlgBurnProgress& dialog) : m_dialog(dialog) {}
    void DrawClient(CDC* dc, const CRect& client) override {
        // The picture goes first and its rectangle is then cut out of the clip region, so the base
        // painter fills the background around it without drawing over it. This lets the animation
        // change frames without the background flashing through.
        const int index = m_dialog.GetPictureIndex();
        const TImage* picture = index >= 0 ? m_dialog.m_pictures[static_cast<size_t>(index)].get() : nullptr;
        if (picture != nullptr) {
            const int left = (client.Width() - picture->GetWidth()) / 2;
            picture->Blt(dc->m_hDC, left, kPictureTop, SRCCOPY);
            ExcludeClipRect(dc->m_hDC, left, kPictureTop, left + picture->GetWidth(),
                            kPictureTop + picture->GetHeight());
        }
        TolvaneDialogPainter2::DrawClient(dc, client);
    }

private:
    DlgBurnProgress& m_dialog;
};

// ---- the dialog ----

BEGIN_MESSAGE_MAP(DlgBurnProgress, TolvaneDialog2)
ON_WM_DESTROY()
ON_WM_TIMER()
ON_COMMAND(IDCANCEL, &DlgBurnProgress::OnCancelClicked)
ON_COMMAND(DlgBurnProgress::kOneMoreDiscButton, &DlgBurnProgress::OnOneMoreDiscClicked)
ON_MESSAGE(WM_BURN_PROGRESS, &DlgBurnProgress::OnBurnProgress)
ON_MESSAGE(WM_BURN_ERROR, &DlgBurnProgress::OnBurnError)
ON_MESSAGE(WM_BURN_FINISHED, &DlgBurnProgress::OnBurnFinished)
ON_MESSAGE(WM_BURN_CANCELLED, &DlgBurnProgress::OnBurnCancelled)
ON_MESSAGE(WM_BURN_CONFIRM_RESTART, &DlgBurnProgress::OnConfirmRestart)
ON_MESSAGE(WM_BURN_DISC_RELEASED, &DlgBurnProgress::OnDiscReleased)
ON_MESSAGE(WM_SHOW_ERROR_FILES, &DlgBurnProgress::OnShowErrorFiles)
ON_MESSAGE(WM_DEVICE_KEY_YES, &DlgBurnProgress::OnDeviceKeyYes)
ON_MESSAGE(WM_DEVICE_KEY_ONE_MORE, &DlgBurnProgress::OnDeviceKeyOneMore)
ON_MESSAGE(WM_DEVICE_KEY_NO, &DlgBurnProgress::OnDeviceKeyNo)
ON_MESSAGE(WM_DEVICE_KEY_CANCEL, &DlgBurnProgress::OnDeviceKeyCancel)
ON_MESSAGE(WM_DEVICECHANGE, &DlgBurnProgress::OnDeviceChange)
END_MESSAGE_MAP()

DlgBurnProgress::DlgBurnProgress(ILDiscFlowKeeper* facade, void*, int, CUxStageCustom* stage, int,
                                 CWnd* parent)
    : DlgBurnProgress(138, facade, stage, parent) {}

DlgBurnProgress::DlgBurnProgress(UINT templateId, ILDiscFlowKeeper* facade, CUxStageCustom* stage,
                                 CWnd* parent)
    : TolvaneDialog2(templateId, parent), m_facade(facade), m_stage(stage),
      m_innerPainter(std::make_unique<InnerPainter>(*this)) {
    // The base class gets a plain pointer while the dialog keeps the ownership, so the painter
    // must live as long as the dialog may be painted.
    SetPainter(m_innerPainter.get());
}

// Defaulted here because InnerPainter is a complete type at this point, which a smart pointer
// needs in order to destroy it.
DlgBurnProgress::~DlgBurnProgress() = default;

std::unique_ptr<DlgBurnProgress::BurnProgressObserver> DlgBurnProgress::CreateObserver() {
    // The observer gets the address of m_cancelRequested and so sees later changes, but only the
    // present value of the automatic mode. The flag, and with it the dialog, must therefore
    // outlive the observer.
    return std::make_unique<BurnProgressObserver>(&m_cancelRequested, m_automatic != 0);
}

CString DlgBurnProgress::LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

void DlgBurnProgress::DoDataExchange(CDataExchange* exchange) {
    TolvaneDialog2::DoDataExchange(exchange);
    DDX_Control(exchange, IDCANCEL, m_cancelButton);
    DDX_Control(exchange, kOneMoreDiscButton, m_oneMoreDiscButton);
    DDX_Control(exchange, kProgressBar, m_progress);
    DDX_Control(exchange, kCaption, m_captionText);
    DDX_Control(exchange, kPercent, m_percentText);
    DDX_Control(exchange, kRemaining, m_remainingText);
    DDX_Control(exchange, kRemainingLabel, m_remainingLabel);
    DDX_Control(exchange, kQuestion, m_questionText);
}

BOOL DlgBurnProgress::OnInitDialog() {
    TolvaneDialog2::OnInitDialog();
    m_pictureSize = CSize();
    // A picture that fails to load leaves an empty slot. The largest width and height are kept,
    // because OnTimer repaints one area that has to cover every frame.
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = LoadBurnPicture(kPictureIds[i]);
        if (m_pictures[i]) {
            m_pictureSize.cx = std::max<LONG>(m_pictureSize.cx, m_pictures[i]->GetWidth());
            m_pictureSize.cy = std::max<LONG>(m_pictureSize.cy, m_pictures[i]->GetHeight());
        }
    }
    m_progress.SetRange32(0, 100);
    m_observer = CreateObserver();
    // The window is set before the observer is registered, and both before StartBurning, so that
    // the first notifications already have somewhere to go.
    m_observer->SetWindow(m_hWnd);
    if (m_facade) {
        m_facade->AddObserver(m_observer.get());
    }
    // The controls' own texts serve as format strings, so they must be read before they are
    // overwritten. The percent text has to take one integer and the remaining text one string.
    m_percentText.GetWindowText(m_percentFormat);
    m_remainingText.GetWindowText(m_remainingFormat);
    // Title and button text are kept because the finished state replaces both, and UpdateLayout
    // puts them back when another disc is started.
    GetWindowText(m_title);
    m_cancelButton.GetWindowText(m_cancelText);
    CString zero;
    zero.Format(m_percentFormat.GetString(), 0);
    m_percentText.SetWindowText(zero);
    m_percentText.ShowWindow(SW_HIDE);
    m_remainingText.ShowWindow(SW_HIDE);
    m_remainingLabel.ShowWindow(SW_HIDE);
    m_questionText.SetWindowText(u"");
    m_questionText.ShowWindow(SW_HIDE);
    StartBurning(m_overwrite != 0, m_fitToDisc != 0, false, false);
    m_autoPlayMessage = RegisterWindowMessageW(u"QueryCancelAutoPlay");
    return TRUE;
}

LRESULT DlgBurnProgress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The shell's AutoPlay stays quiet while the dialog is open.
    if (m_autoPlayMessage != 0 && message == m_autoPlayMessage) {
        // A nonzero answer to this registered message cancels AutoPlay. The test against 0 keeps
        // an id that is not registered yet from matching WM_NULL.
        return 1;
    }
    return TolvaneDialog2::WindowProc(message, wParam, lParam);
}

// A picture lasts 250 ms, so the four frames of a phase take one second; the bar moves about 30
// times a second. Setting a timer again under the same id replaces it, so a restart does not
// double the ticks.
void DlgBurnProgress::StartTimers() {
    m_pictureTimer = SetTimer(kPictureTimer, 250, nullptr);
    m_barTimer = SetTimer(kBarTimer, 33, nullptr);
}

// The stored ids are cleared after use, which lets both OnBurnFinished and OnDestroy call this.
void DlgBurnProgress::KillTimers() {
    if (m_pictureTimer != 0) {
        KillTimer(kPictureTimer);
        m_pictureTimer = 0;
    }
    if (m_barTimer != 0) {
        KillTimer(kBarTimer);
        m_barTimer = 0;
    }
}

// Begins a run, the first as well as each retry or further disc. The last two arguments have no
// effect. With no scribe, the layout and the animation still start.
void DlgBurnProgress::StartBurning(bool overwrite, bool fitToDisc, bool, bool) {
    // Forgetting the last step makes OnBurnProgress look up the caption again, even if the new run
    // begins with the step the old one ended on.
    m_lastStepKind = 0;
    m_caption = LoadText(42113);
    // The phase has to leave kFinished before UpdateLayout runs, or the controls of the finished
    // state would stay.
    m_phase = kAuthoring;
    if (m_facade && m_facade->GetDiscScribe()) {
        m_facade->GetDiscScribe()->StartAuthoring(overwrite, fitToDisc);
    }
    UpdateLayout();
    StartTimers();
    Invalidate();
}

void DlgBurnProgress::AbortBurning() {
    if (m_facade && m_facade->GetDiscScribe()) {
        // This only asks for the end; the dialog closes when the aborted result comes back as
        // WM_BURN_CANCELLED.
        m_facade->GetDiscScribe()->AbortAuthoring();
    }
}

int DlgBurnProgress::GetPictureIndex() const {
    if (m_phase == kFinished) {
        return 24;
    }
    // Writing onto DVD-VR during a series of discs shows the writing pictures of the one-touch run.
    const int phase = m_phase == kDashVR && m_oneMoreDisc ? kAutoWriting : m_phase;
    // Each phase owns four neighbouring pictures: phase 2 with frame 3 gives index 11, which is
    // resource 187. The phase values other than kFinished must therefore stay within 0 to 5 and
    // follow the order of kPictureIds.
    return phase * 4 + m_frame;
}

CRect DlgBurnProgress::GetPictureRect() const {
    CRect client;
    GetClientRect(&client);
    const int index = GetPictureIndex();
    const TImage* picture = m_pictures[static_cast<size_t>(index)].get();
    // A missing picture still gets a rectangle, of the largest size found while loading.
    const CSize size = picture ? CSize(picture->GetWidth(), picture->GetHeight()) : m_pictureSize;
    const int left = (client.Width() - size.cx) / 2;
    return CRect(left, kPictureTop, left + size.cx, kPictureTop + size.cy);
}

void DlgBurnProgress::OnTimer(UINT_PTR id) {
    if (id == kPictureTimer) {
        m_frame = m_phase == kFinished ? 0 : (m_frame + 1) % 4;
        CRect client;
        GetClientRect(&client);
        // The area has the largest picture's size and not the current one's, so that a smaller
        // frame leaves no edges of the frame before it. With a client width of 400 and a largest
        // width of 300, it starts at 50.
        const int left = (client.Width() - m_pictureSize.cx) / 2;
        const CRect place(left, kPictureTop, left + m_pictureSize.cx, kPictureTop + m_pictureSize.cy);
        InvalidateRect(&place, FALSE);
    } else if (id == kBarTimer && m_progress.m_hWnd) {
        m_progress.Animation();
        m_progress.Invalidate(TRUE);
    }
    Default();
}

void DlgBurnProgress::ShowControl(CWnd& control, bool shown) {
    if (control.m_hWnd) {
        control.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

void DlgBurnProgress::SetCaption(const CString& text) {
    // The text is remembered even without a control, since OnBurnProgress compares new captions
    // with m_caption and not with the control.
    m_caption = text;
    if (m_captionText.m_hWnd) {
        m_captionText.SetWindowText(text);
    }
}

// Sets every control from m_phase alone, so callers change the phase first. It may be called as
// often as needed, and OnBurnProgress does so for each record.
void DlgBurnProgress::UpdateLayout() {
    if (!m_hWnd) {
        return;
    }
    if (m_phase == kFinished) {
        // An image file is written once: the finished state names where it is, with no further disc.
        const bool image = !m_imageFile.IsEmpty();
        ShowControl(m_oneMoreDiscButton, !image);
        ShowControl(m_questionText, true);
        ShowControl(m_remainingText, false);
        ShowControl(m_remainingLabel, false);
        ShowControl(m_progress, false);
        ShowControl(m_percentText, false);
        SetCaption(LoadText(42120));
        if (image) {
            CString written;
            written.Format(LoadText(45147).GetString(), m_imageFile.GetString());
            m_questionText.SetWindowText(written);
            // A path takes lines: the text has the room of the hidden bar and time down to the buttons.
            CRect bar, button, question;
            // GetWindowRect gives screen coordinates while MoveWindow on a child takes the
            // parent's client coordinates, hence the conversions.
            m_progress.GetWindowRect(&bar);
            ScreenToClient(&bar);
            m_cancelButton.GetWindowRect(&button);
            ScreenToClient(&button);
            m_questionText.GetWindowRect(&question);
            ScreenToClient(&question);
            // A gap of 4 pixels stays above the buttons: with the bar's top at 100 and the
            // button's at 160, the text is 56 high. When there is no room, the text stays where it
            // is.
            if (button.top - 4 > bar.top) {
                m_questionText.MoveWindow(question.left, bar.top, question.Width(), button.top - 4 - bar.top);
            }
        } else {
            m_questionText.SetWindowText(LoadText(42121));
        }
        SetWindowText(AppTitle());
        m_cancelButton.SetWindowText(LoadText(42122));
        return;
    }
    ShowControl(m_oneMoreDiscButton, false);
    ShowControl(m_questionText, false);
    ShowControl(m_progress, true);
    // The import phase shows the bar without a percentage or a time.
    if (m_phase == kAutoImport) {
        ShowControl(m_remainingText, false);
        ShowControl(m_remainingLabel, false);
        ShowControl(m_percentText, false);
    } else {
        ShowControl(m_percentText, true);
    }
    SetWindowText(m_title);
    m_cancelButton.SetWindowText(m_cancelText);
}

// Finds the caption and the phase of a step. For an unknown step, such as 4, it returns false and
// leaves both outputs alone, so the caller's own values act as defaults.
bool DlgBurnProgress::CaptionOfStep(int stepKind, UINT& caption, int& phase) const {
    const bool automatic = m_automatic != 0;
    const int authoring = automatic ? kAutoAuthoring : kAuthoring;
    // Outside the automatic mode there is no import phase of its own: step 2 has caption 42101 in
    // both modes, but its phase is kAutoImport in one and kAuthoring in the other.
    const int importing = automatic ? kAutoImport : kAuthoring;
    const int writing = automatic ? kAutoWriting : kWriting;
    switch (stepKind) {
    case 1:
        caption = 42107;
        phase = importing;
        return true;
    case 2:
        caption = 42101;
        phase = importing;
        return true;
    case 3:
        caption = 42102;
        phase = importing;
        return true;
    case 5:
    case 6:
        caption = 42104;
        phase = authoring;
        return true;
    case 7:
        caption = 42105;
        phase = authoring;
        return true;
    case 8:
        caption = 42103;
        phase = authoring;
        return true;
    case 9:
        caption = 42106;
        phase = authoring;
        return true;
    case 20:
    case 21:
    case 22:
        caption = 42111;
        phase = writing;
        return true;
    case 100:
        caption = 42108;
        phase = kDashVR;
        return true;
    default:
        // Steps 10 to 19 share one caption; step 11, which the observer makes up for event 201, is
        // one of them.
        if (stepKind >= 10 && stepKind <= 19) {
            caption = 42114;
            phase = authoring;
            return true;
        }
        return false;
    }
}

LRESULT DlgBurnProgress::OnBurnProgress(WPARAM, LPARAM lParam) {
    // Taking the payload over first means that it is freed on each way out, including the early
    // return for a repeated step.
    const std::unique_ptr<BurnProgressRecord> record = AdoptMessagePayload<BurnProgressRecord>(lParam);
    if (!record) {
        return 0;
    }
    UpdateLayout();
    m_progress.SetPos(record->progress);
    if (m_percentText.m_hWnd && m_percentText.IsWindowEnabled()) {
        CString percent;
        percent.Format(m_percentFormat.GetString(), record->progress);
        m_percentText.SetWindowText(percent);
    }
    // Zero stands for no estimate: the label and the time keep what they last showed.
    if (record->remainingSeconds != 0) {
        if (!m_remainingLabel.IsWindowVisible()) {
            m_remainingLabel.ShowWindow(SW_SHOW);
        }
        ShowRemainingTime(m_remainingText, record->remainingSeconds, m_remainingFormat);
    }
    // Within one step only the bar, the percentage and the time change; the caption and phase
    // logic runs once per step.
    if (record->stepKind == m_lastStepKind) {
        return 0;
    }
    m_lastStepKind = record->stepKind;
    // These are the defaults for a step that CaptionOfStep does not know: the general caption and
    // the phase as it is.
    UINT captionId = 42113;
    int phase = m_phase;
    const bool known = CaptionOfStep(record->stepKind, captionId, phase);
    if (record->stepKind == 22) {
        // From step 22 on cancelling is shut off, and as OnCancelButton tests the button, the
        // device's cancel key is held off too. OnBurnFinished enables it again.
        m_cancelButton.EnableWindow(FALSE);
    }
    CString caption = LoadText(captionId);
    // The phase is taken over only together with a new caption, so steps 20, 21 and 22, which
    // share caption 42111, count as one change.
    if (caption != m_caption) {
        const int writing = m_automatic ? kAutoWriting : kWriting;
        const int authoring = m_automatic ? kAutoAuthoring : kAuthoring;
        if (phase == authoring && IsWriting(m_phase)) {
            // Once writing, a late authoring step keeps the writing caption.
            caption = LoadText(42111);
            phase = writing;
        } else if (IsWriting(m_phase) && IsWriting(phase) && !known) {
            // An unknown step leaves the phase at writing but brings the default caption 42113,
            // which would look like a step back; the writing caption is kept instead.
            caption = LoadText(42111);
        }
        m_phase = phase;
        SetCaption(caption);
    }
    return 0;
}

// Chooses how many significant digits the time text shows, and for 600 minutes or more cuts the
// time down to whole hours, passed back through shownMinutes, which may be null.
int DlgBurnProgress::RemainingTimeDigits(int minutes, int* shownMinutes) {
    int digits = 1;
    int shown = minutes;
    if (minutes < 10) {
        digits = 1;
    } else if (minutes < 60) {
        // Tens and units of minutes: 40 needs one digit, 45 needs two.
        digits = minutes % 10 == 0 ? 1 : 2;
    } else if (minutes < 600) {
        // With hours in front, 120 minutes need one digit, 65 (1 hour 5) two, 80 (1 hour 20) two
        // and 85 (1 hour 25) three.
        if (minutes % 60 == 0) {
            digits = 1;
        } else if ((minutes / 10) % 6 == 0) {
            digits = 2;
        } else {
            digits = minutes % 10 == 0 ? 2 : 3;
        }
    } else {
        const int hours = minutes / 60;
        // Minutes are dropped here: 750 becomes 720, that is 12 hours with two digits, while 605
        // becomes 600, or 10 hours with one digit.
        shown = hours * 60;
        if (hours < 10 || hours >= 100) {
            digits = 1;
        } else {
            digits = hours % 10 == 0 ? 1 : 2;
        }
    }
    if (shownMinutes) {
        *shownMinutes = shown;
    }
    return digits;
}

void DlgBurnProgress::ShowRemainingTime(CWnd& control, int seconds, const CString& format) {
    if (!control.m_hWnd) {
        return;
    }
    if (!control.IsWindowVisible()) {
        control.ShowWindow(SW_SHOW);
    }
    // Seconds are rounded up to minutes, so 61 seconds count as 2 minutes and the last few seconds
    // still read as 1.
    int minutes = (seconds + 59) / 60;
    const int digits = RemainingTimeDigits(minutes, &minutes);
    char16_t interval[64] = {};
    StrFromTimeIntervalW(interval, 64, static_cast<uint32_t>(minutes) * 60000u, digits);
    CString text;
    text.Format(format.GetString(), interval);
    CString shown;
    control.GetWindowText(shown);
    // The text is set only when it differs, which spares the control needless repainting as
    // records keep coming.
    if (shown != text) {
        control.SetWindowText(text);
    }
}

LRESULT DlgBurnProgress::OnBurnFinished(WPARAM, LPARAM) {
    // Overwriting, fitting and the temporary encoder choice were agreed to for this disc only; a
    // further disc starts without them.
    m_fitToDisc = 0;
    m_overwrite = 0;
    LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(false);
    KillTimers();
    m_phase = kFinished;
    m_frame = 0;
    Invalidate();
    m_oneMoreDiscButton.EnableWindow(TRUE);
    m_cancelButton.EnableWindow(TRUE);
    UpdateLayout();
    return 0;
}

LRESULT DlgBurnProgress::OnBurnCancelled(WPARAM, LPARAM) {
    // Tells an abort the user asked for from one that came by itself; it has to be read before the
    // request flag is cleared.
    m_cancelled = m_cancelRequested != 0 ? 1 : 0;
    m_cancelRequested = 0;
    EndDialog(IDCANCEL);
    if (m_closeMainWindow) {
        if (CWnd* main = AfxGetMainWnd()) {
            // Posted and not sent, so that this handler returns and the dialog's own modal loop
            // can end first.
            main->PostMessage(WM_CLOSE);
        }
    }
    return 0;
}

LRESULT DlgBurnProgress::OnConfirmRestart(WPARAM, LPARAM) {
    TolvaneMessageBox(LoadText(51027).GetString(), AppTitle().GetString(), MB_OK, nullptr, this);
    StartBurning(m_overwrite != 0, m_fitToDisc != 0, true, true);
    return 0;
}

// Once the old disc is out, the waiting box is answered with IDOK, which makes OnOneMoreDisc go on
// as if the user had pressed the button. Without a pending restart the event is ignored.
LRESULT DlgBurnProgress::OnDiscReleased(WPARAM, LPARAM) {
    if (m_restartPending && m_insertDiscBox) {
        ::Velmora::EndDialog(m_insertDiscBox, IDOK);
    }
    return 0;
}

LRESULT DlgBurnProgress::OnShowErrorFiles(WPARAM, LPARAM lParam) {
    std::unique_ptr<ErrorFileListPayload> payload = AdoptMessagePayload<ErrorFileListPayload>(lParam);
    if (!payload) {
        return 0;
    }
    CString text;
    text.Format(LoadText(45092).GetString(), ErrorFileNames(payload->files).GetString());
    // The text already holds the names, so the list is freed now and not kept for as long as the
    // box stays open.
    payload.reset();
    TolvaneMessageBox(text.GetString(), AppTitle().GetString(), kWarningBox, nullptr, this);
    Close();
    return 0;
}

// The device's key answers the box on the screen: the code waiting in AskOverwrite, or in the
// 120017 case, receives IDYES and goes on.
LRESULT DlgBurnProgress::OnDeviceKeyYes(WPARAM, LPARAM) {
    if (m_overwriteBox) {
        ::Velmora::EndDialog(m_overwriteBox, IDYES);
    }
    return 0;
}

LRESULT DlgBurnProgress::OnDeviceKeyOneMore(WPARAM, LPARAM) {
    if (m_phase == kFinished) {
        OnOneMoreDisc();
    }
    return 0;
}

// Refuses an open overwrite question and asks the main window to close, whether or not such a
// question was open.
LRESULT DlgBurnProgress::OnDeviceKeyNo(WPARAM, LPARAM) {
    if (m_overwriteBox) {
        ::Velmora::EndDialog(m_overwriteBox, IDNO);
    }
    if (CWnd* main = AfxGetMainWnd()) {
        main->PostMessage(WM_CLOSE);
    }
    return 0;
}

LRESULT DlgBurnProgress::OnDeviceKeyCancel(WPARAM, LPARAM) {
    // The key press on the device is the confirmation, so OnCancelButton skips its question. Open
    // boxes are ended with answers that do not start another run.
    m_cancelWithoutAsking = 1;
    if (m_insertDiscBox) {
        ::Velmora::EndDialog(m_insertDiscBox, 7);
    }
    if (m_overwriteBox) {
        ::Velmora::EndDialog(m_overwriteBox, IDCANCEL);
    }
    if (m_phase == kFinished) {
        OnCancelButton();
        if (CWnd* main = AfxGetMainWnd()) {
            main->PostMessage(WM_CLOSE);
        }
    } else {
        // While a run is still going, the main window may close only after the abort has come
        // through, so the wish is noted here and carried out by OnBurnCancelled.
        m_closeMainWindow = 1;
        OnCancelButton();
    }
    return 0;
}

LRESULT DlgBurnProgress::OnDeviceChange(WPARAM event, LPARAM data) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    // The device type must be checked before the data is read as a volume record. DBTF_MEDIA
    // limits it to a disc put into or taken out of a drive, as opposed to the drive itself coming
    // or going.
    const bool volume = header != nullptr && header->dbch_devicetype == DBT_DEVTYP_VOLUME &&
                        (reinterpret_cast<const DEV_BROADCAST_VOLUME*>(data)->dbcv_flags & DBTF_MEDIA) != 0;
    if (event == DBT_DEVICEARRIVAL) {
        LFILE_LOG(u"DlgBurnProgress::OnDeviceChange - DBT_DEVICEARRIVAL\n");
        // A disc put in answers the box by itself, and the burning starts without a click.
        if (volume && m_insertDiscBox) {
            ::Velmora::EndDialog(m_insertDiscBox, IDOK);
        }
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
        LFILE_LOG(u"DlgBurnProgress::OnDeviceChange - DBT_DEVICEREMOVECOMPLETE\n");
        // Taking the disc out counts as a refusal, and only for questions raised by errors 120103
        // and 120104, which set m_discMayBeRemoved.
        if (volume && m_discMayBeRemoved && m_overwriteBox) {
            ::Velmora::EndDialog(m_overwriteBox, 7);
        }
    } else {
        LFILE_LOG(u"DlgBurnProgress::OnDeviceChange - %d\n", static_cast<int>(event));
    }
    return TRUE;
}

void DlgBurnProgress::OnCancelButton() {
    // The device's cancel key calls this directly, so the disabled state has to be tested here as
    // well.
    if (!m_cancelButton.m_hWnd || !m_cancelButton.IsWindowEnabled()) {
        return;
    }
    // In the finished state the same button closes the dialog: the disc is ejected and the result
    // is IDOK.
    if (m_phase == kFinished) {
        m_oneMoreDisc = 0;
        if (m_facade && m_facade->GetDiscScribe()) {
            m_facade->GetDiscScribe()->RequestEject();
        }
        EndDialog(IDOK);
        return;
    }
    if (!m_cancelWithoutAsking) {
        const UINT question = IsWriting(m_phase) ? 42118 : 42117;
        if (TolvaneMessageBox(LoadText(question).GetString(), AppTitle().GetString(),
                              MB_YESNO | MB_ICONQUESTION, nullptr, this) == IDNO) {
            return;
        }
    }
    // Set before the abort is asked for, because OnBurnCancelled reads it to tell that the user
    // wanted this. The dialog stays open with its button disabled until that message arrives.
    m_cancelRequested = 1;
    AbortBurning();
    m_cancelButton.EnableWindow(FALSE);
    SetCaption(LoadText(42119));
}

void DlgBurnProgress::OnOneMoreDisc() {
    // Also reached from the device's key, so it checks for itself that the run is over and that no
    // image file was written, for which there is no further disc.
    if (m_phase != kFinished || !m_imageFile.IsEmpty()) {
        return;
    }
    m_oneMoreDisc = 1;
    m_progress.SetPos(0);
    m_oneMoreDiscButton.EnableWindow(FALSE);
    if (m_facade && m_facade->GetDiscScribe()) {
        m_facade->GetDiscScribe()->RequestEject();
    }
    // Must be set before the box opens: OnDiscReleased runs in the box's message loop and closes
    // the box only while this is set.
    m_restartPending = 1;
    const int answer = TolvaneMessageBox(LoadText(42115).GetString(), AppTitle().GetString(),
                                         kInsertDiscStyle, &m_insertDiscBox, this);
    // The box is gone, and its handle must not be used by the device handlers, which take a
    // nonzero handle for an open box.
    m_insertDiscBox = HWND();
    if (answer == 1) {
        // Clears what the last disc left behind before the next run shows its own texts.
        for (CStatic* text : {&m_captionText, &m_remainingText, &m_percentText, &m_questionText}) {
            text->SetWindowText(u"");
        }
        if (m_restartPending) {
            m_restartPending = 0;
            StartBurning(m_overwrite != 0, m_fitToDisc != 0, false, false);
        }
    } else {
        Close();
    }
}

void DlgBurnProgress::OnDestroy() {
    if (m_facade && m_observer) {
        // The observer is unregistered before it loses its window and before EndBurning, so
        // results from the ending run no longer reach this dialog.
        m_facade->RemoveObserver(m_observer.get());
    }
    if (m_observer) {
        m_observer->SetWindow(HWND());
    }
    if (m_facade) {
        m_facade->EndBurning();
    }
    m_fitToDisc = 0;
    m_overwrite = 0;
    // The setting is static and would otherwise outlast the dialog when it closes without
    // finishing a disc.
    LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(false);
    KillTimers();
    Default();
}

// Paired with WithdrawReport: the device is told of the error before a box opens and the report is
// cleared once the box is answered.
void DlgBurnProgress::ReportToDevice() {
    if (m_facade && m_facade->GetEasyrun()) {
        m_facade->GetEasyrun()->SendCamcorderError();
    }
}

void DlgBurnProgress::WithdrawReport() {
    if (m_facade && m_facade->GetEasyrun()) {
        m_facade->GetEasyrun()->ClearErrorOnDevice();
    }
}

void DlgBurnProgress::ShowAndClose(const CString& text) {
    ReportToDevice();
    TolvaneMessageBox(text.GetString(), AppTitle().GetString(), kWarningBox, nullptr, this);
    WithdrawReport();
    Close();
}

void DlgBurnProgress::AskInsertDisc(UINT text) {
    // The box runs a message loop, so another error can arrive while it is open; a second box
    // would overwrite the handle of the first.
    if (m_insertDiscBox) {
        return;
    }
    const int answer = TolvaneMessageBox(LoadText(text).GetString(), AppTitle().GetString(), kInsertDiscStyle,
                                         &m_insertDiscBox, this);
    m_insertDiscBox = HWND();
    if (answer == 1 || answer == IDOK) {
        // The agreed overwrite and fit settings are carried into the retry.
        StartBurning(m_overwrite != 0, m_fitToDisc != 0, false, false);
    } else if (m_oneMoreDisc && m_facade) {
        m_facade->AskBurnOneMoreDisc(); // no further disc follows
    } else {
        Close();
    }
}

void DlgBurnProgress::AskOverwrite(UINT text) {
    if (m_overwriteBox) {
        return;
    }
    const int answer = TolvaneMessageBox(LoadText(text).GetString(), AppTitle().GetString(), kOverwriteStyle,
                                         &m_overwriteBox, this);
    m_overwriteBox = HWND();
    // The permission to remove the disc covers this one question and must not leak into the next.
    m_discMayBeRemoved = 0;
    if (answer == IDYES) {
        // Kept in the member as well as passed on, so that later retries for the same disc, such
        // as after a fit question, do not ask again.
        m_overwrite = 1;
        StartBurning(true, m_fitToDisc != 0, false, true);
    } else if (m_oneMoreDisc && m_facade) {
        m_facade->AskBurnOneMoreDisc();
    } else {
        Close();
    }
}

// Each code leads to a message or a question, after which the run is usually started again or the
// dialog closed. lParam is read for 120001 only, where it is the size in GiB.
LRESULT DlgBurnProgress::OnBurnError(WPARAM wParam, LPARAM lParam) {
    const int code = static_cast<int>(wParam);
    switch (code) {
    case 120001: {
        CString text;
        text.Format(LoadText(45063).GetString(), static_cast<int>(lParam));
        ShowAndClose(text);
        break;
    }
    case 120002: {
        bool fit = false;
        // The dialog with the encoder choice appears only where that encoder can be used, and its
        // choice is stored only when the user agrees to fit.
        if (LMpegTranscodeSetting::CanUseTmpegEnc()) {
            DlgSnugfitWithEncoder dialog(nullptr);
            if (dialog.DoModal() == IDYES) {
                fit = true;
                LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(
                    dialog.useEncoder != 0);
            }
        } else {
            DlgSnugfitWithoutEncoder dialog(nullptr);
            fit = dialog.DoModal() == IDYES;
        }
        if (fit) {
            // Remembered so that a retry after another error still fits the content to the disc.
            m_fitToDisc = 1;
            StartBurning(m_overwrite != 0, true, false, false);
        } else {
            Close();
        }
        break;
    }
    case 120003:
        ShowAndClose(45062);
        break;
    case 120004: {
        ReportToDevice();
        const int answer = TolvaneMessageBox(LoadText(42000).GetString(), AppTitle().GetString(),
                                             MB_RETRYCANCEL | MB_ICONWARNING, nullptr, this);
        WithdrawReport();
        if (answer == IDRETRY) {
            StartBurning(m_overwrite != 0, m_fitToDisc != 0, false, false);
        } else {
            Close();
        }
        break;
    }
    case 120005:
        AskInsertDisc(42001);
        break;
    case 120006:
        AskOverwrite(42003);
        break;
    case 120007:
        AskInsertDisc(42002);
        break;
    case 120015:
        ShowAndClose(45096);
        break;
    case 120016:
        ShowAndClose(45072);
        break;
    case 120017: {
        // The question shares m_overwriteBox with AskOverwrite, so the device's keys can answer it
        // too, and only one of the two can be open.
        if (m_overwriteBox) {
            break;
        }
        const int answer = TolvaneMessageBox(LoadText(43006).GetString(), AppTitle().GetString(),
                                             kOverwriteStyle, &m_overwriteBox, this);
        m_overwriteBox = HWND();
        if (answer == IDYES && m_facade) {
            // Burns the image again through the facade instead of going through StartBurning, so
            // no new authoring is asked for from here.
            m_facade->BurnImageAgain();
        } else {
            Close();
        }
        break;
    }
    case 120018:
        AskInsertDisc(43007);
        break;
    case 120101:
        ShowAndClose(43001);
        break;
    case 120102:
        ShowAndClose(43003);
        break;
    case 120103:
        // Set before the question opens, since OnDeviceChange looks at it while the box is
        // waiting.
        m_discMayBeRemoved = 1;
        AskOverwrite(42003);
        break;
    case 120104:
        m_discMayBeRemoved = 1;
        AskOverwrite(42010);
        break;
    case 120105:
        AskInsertDisc(43002);
        break;
    case 411012:
        TolvaneMessageBox(LoadText(45074).GetString(), AppTitle().GetString(), kWarningBox, nullptr, this);
        // The dialog is not closed here. It takes on the look of a running cancel, as in
        // OnCancelButton, and waits for a later message such as WM_BURN_CANCELLED.
        m_cancelButton.EnableWindow(FALSE);
        SetCaption(LoadText(42119));
        break;
    case 420001:
        ShowAndClose(45018);
        break;
    default: {
        ReportToDevice();
        // Codes without a case of their own get their text from the shared handler, framed by the
        // same device report as ShowAndClose.
        ErrorMessageHandler(m_stage).ShowError(code, 0);
        WithdrawReport();
        Close();
        break;
    }
    }
    return 0;
}

} // namespace Velmora
