// The several-discs burn progress dialog and its observer.
#include "ReelcraftPages/DlgBurnProgressPlural.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "RecDiscScribe/LBurningCommandResult.h"

#include <algorithm>

namespace Velmora {
namespace {

// Sizes of the series display are counted in units of 10 000 000 bytes.
constexpr int64_t kUnit = 10000000;

// Joins two neighbouring words into one 64-bit value, low half first. The casts through uint32_t
// stop a negative low word from spreading its sign over the upper half: the words -1 and 0 give
// 4294967295, not -1.
int64_t Wide(const std::array<int32_t, 16>& words, size_t low) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(words[low])) |
                                static_cast<uint64_t>(static_cast<uint32_t>(words[low + 1])) << 32);
}

// Uses decimal gigabytes with one digit after the point, so 4700000000 bytes become "4.7".
CString Gigabytes(int64_t bytes) {
    CString text;
    text.Format(u"%.1f", static_cast<double>(bytes) * 1e-9);
    return text;
}

// The cast matches the argument to %d, so the value has to fit an int.
CString CountText(int64_t value) {
    CString text;
    text.Format(u"%d", static_cast<int>(value));
    return text;
}

} // namespace

// The order of the words is a fixed layout shared with the sender. Each byte amount takes two
// words (2-3, 4-5, 8-9 and 10-11) and goes through Wide; the rest are plain 32-bit values.
PluralBurnProgressRecord PluralBurnProgressRecord::FromDetails(const std::array<int32_t, 16>& words) {
    PluralBurnProgressRecord record;
    record.currentDisc = words[0];
    record.discCount = words[1];
    record.bytesPerDisc = Wide(words, 2);
    record.currentDiscBytes = Wide(words, 4);
    record.seriesSecondsLeft = words[6];
    record.percent = words[7];
    record.seriesBytes = Wide(words, 8);
    record.bytesBefore = Wide(words, 10);
    record.discSecondsLeft = words[12];
    record.stepPercent = words[13];
    record.status = words[14];
    record.question = words[15];
    return record;
}

// Replaces %1 to %9 by position and turns %% into a single percent sign; any other % is copied as
// it stands. A number with no matching insert vanishes, so "%1 of %2" with only "3" gives "3 of ".
// Only one digit is read, so %10 means %1 followed by "0". Inserted text is not scanned again, so
// a % inside it is harmless.
CString FillInserts(const CString& text, std::initializer_list<CString> inserts) {
    const std::u16string source = text.GetString();
    std::u16string out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == u'%' && i + 1 < source.size() && source[i + 1] >= u'1' && source[i + 1] <= u'9') {
            const size_t index = static_cast<size_t>(source[i + 1] - u'1');
            if (index < inserts.size()) {
                out += (inserts.begin() + index)->GetString();
            }
            // Steps over the digit; the loop's own increment has only the percent sign to account
            // for.
            ++i;
        } else if (source[i] == u'%' && i + 1 < source.size() && source[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else {
            out += source[i];
        }
    }
    return CString(out.c_str());
}

// ---- the observer ----

void DlgBurnProgressPlural::BurnProgressPluralObserver::update(QelObservable&, void* record) {
    // A void pointer must be cast back to the type it was made from, so the base type comes first
    // and the dynamic_cast below narrows it. Results of another class are ignored.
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
    const auto failed = [&] { PostFailure(*result); };
    // Builds the short record, with only a status and a percentage, for results whose progress
    // details are not read.
    const auto own = [&](int status, int percent) {
        PostOwned(WM_BURN_PROGRESS, std::make_unique<PluralBurnProgressRecord>(status, percent));
    };
    // These two commands fill the whole record from the progress details. Only progress waits for
    // Idle(); the closing messages are posted regardless, so the dialog still learns how the burn
    // ended.
    if (command == 1 || command == 8500) {
        if (kind == COMMAND_RESULT_PROGRESS && Idle()) {
            PostOwned(WM_BURN_PROGRESS,
                      std::make_unique<PluralBurnProgressRecord>(
                          PluralBurnProgressRecord::FromDetails(result->GetProgressDetails())));
        } else if (kind == COMMAND_RESULT_COMPLETED) {
            Post(WM_BURN_FINISHED);
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED) {
            failed();
        }
    } else if (command == 0) {
        // For command 0 the start events and event 207 count in both modes, while progress, the
        // key events, abort and failure are passed on only in automatic mode.
        if (kind == COMMAND_RESULT_STARTED && event == 432) {
            Post(WM_BURN_CONFIRM_RESTART);
        } else if (kind == COMMAND_RESULT_STARTED && event == 201) {
            own(11, 0);
        } else if (kind == COMMAND_RESULT_STARTED && event == 418) {
            own(1, 0);
        } else if (kind == COMMAND_RESULT_PROGRESS && Automatic() && Idle()) {
            own(result->GetStep(), static_cast<int>(result->GetProgress()));
        } else if (kind == COMMAND_RESULT_COMPLETED && event == 207) {
            Post(WM_BURN_DISC_RELEASED);
        } else if (kind == COMMAND_RESULT_COMPLETED && Automatic() && event >= 751 && event <= 754) {
            // Maps four consecutive events onto four consecutive message numbers: 751 gives
            // WM_DEVICE_KEY_YES itself and 753 gives that plus 2. The message constants must stay
            // in the same order as the events.
            Post(WM_DEVICE_KEY_YES + static_cast<UINT>(event - 751));
        } else if (kind == COMMAND_RESULT_ABORTED && Automatic()) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED && Automatic()) {
            failed();
        }
    } else if (Automatic()) {
        // For the remaining commands completion posts nothing; only a start, progress, an abort or
        // a failure reaches the dialog.
        if (kind == COMMAND_RESULT_STARTED && event == 418) {
            own(1, 0);
        } else if (kind == COMMAND_RESULT_PROGRESS) {
            own(result->GetStep(), static_cast<int>(result->GetProgress()));
        } else if (kind == COMMAND_RESULT_ABORTED) {
            Post(WM_BURN_CANCELLED);
        } else if (kind == COMMAND_RESULT_FAILED) {
            failed();
        }
    }
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(DlgBurnProgressPlural, DlgBurnProgress)
ON_MESSAGE(WM_BURN_PROGRESS, &DlgBurnProgressPlural::OnPluralProgress)
END_MESSAGE_MAP()

DlgBurnProgressPlural::DlgBurnProgressPlural(ILDiscFlowKeeper* facade, int, int, int hdData,
                                             CUxStageCustom* stage, int, CWnd* parent)
    : DlgBurnProgress(246, facade, stage, parent), m_hdData(hdData ? 1 : 0) {}

// The observer gets the address of the cancel flag but only the present value of m_automatic,
// which is why StartBurning has to call SetAutomatic when the mode changes later.
std::unique_ptr<DlgBurnProgress::BurnProgressObserver> DlgBurnProgressPlural::CreateObserver() {
    // The series dialog has one observer, its own, whose records its progress handler reads.
    return std::make_unique<BurnProgressPluralObserver>(&m_cancelRequested, m_automatic != 0);
}

void DlgBurnProgressPlural::DoDataExchange(CDataExchange* exchange) {
    DlgBurnProgress::DoDataExchange(exchange);
    DDX_Control(exchange, kSeriesBar, m_seriesBar);
    DDX_Control(exchange, kSeriesRemaining, m_seriesRemaining);
    DDX_Control(exchange, kSeriesLabel, m_seriesLabel);
    DDX_Control(exchange, kSeriesLabel2, m_seriesLabel2);
    DDX_Control(exchange, kSeriesAmounts, m_seriesAmounts);
    DDX_Control(exchange, kMoreDiscs, m_moreDiscs);
}

BOOL DlgBurnProgressPlural::OnInitDialog() {
    const BOOL result = DlgBurnProgress::OnInitDialog();
    // The texts from the dialog template serve as formats. They must be read before the lines
    // below overwrite them, or the placeholders would be lost.
    m_seriesRemaining.GetWindowText(m_seriesRemainingFormat);
    m_seriesAmounts.GetWindowText(m_seriesAmountsFormat);
    CString empty;
    // This format takes a printf-style string argument, unlike the amounts text below, which has
    // numbered inserts and goes through FillInserts.
    empty.Format(m_seriesRemainingFormat.GetString(), u"");
    m_seriesRemaining.SetWindowText(empty);
    m_seriesAmounts.SetWindowText(FillInserts(m_seriesAmountsFormat, {CString(), CString(), CString(u"0")}));
    SetCaption(LoadText(42113));
    m_seriesBar.Reset();
    return result;
}

// Runs the base layout first and then overrides it: the base progress bar is hidden in every phase
// because the series bar takes its place.
void DlgBurnProgressPlural::UpdateLayout() {
    DlgBurnProgress::UpdateLayout();
    // Layout can be asked for before the controls are attached, when there is no window to show or
    // hide.
    if (!m_hWnd || !m_seriesBar.m_hWnd) {
        return;
    }
    ShowControl(m_progress, false);
    if (m_phase == kFinished) {
        ShowControl(m_seriesBar, false);
        m_seriesBar.Reset();
        m_seriesBar.SetPos(0);
        for (CWnd* control : {static_cast<CWnd*>(&m_seriesRemaining), static_cast<CWnd*>(&m_seriesAmounts),
                              static_cast<CWnd*>(&m_seriesLabel), static_cast<CWnd*>(&m_seriesLabel2),
                              static_cast<CWnd*>(&m_moreDiscs)}) {
            ShowControl(*control, false);
        }
    } else if (m_phase == kAutoImport) {
        // During the automatic import only the bar remains, since the disc and series figures do
        // not apply. In the other running phases the texts are left as the progress handler set
        // them.
        ShowControl(m_seriesBar, true);
        for (CWnd* control : {static_cast<CWnd*>(&m_seriesRemaining), static_cast<CWnd*>(&m_remainingText),
                              static_cast<CWnd*>(&m_seriesAmounts), static_cast<CWnd*>(&m_seriesLabel),
                              static_cast<CWnd*>(&m_seriesLabel2), static_cast<CWnd*>(&m_moreDiscs)}) {
            ShowControl(*control, false);
        }
    } else {
        ShowControl(m_seriesBar, true);
    }
}

void DlgBurnProgressPlural::OnTimer(UINT_PTR id) {
    if (id == kBarTimer && m_seriesBar.m_hWnd) {
        m_seriesBar.Animate();
        m_seriesBar.Invalidate(TRUE);
    }
    // The base class gets every timer, including the bar timer already handled above.
    DlgBurnProgress::OnTimer(id);
}

// Chooses caption and phase from the status; the same status leads to a different phase in
// automatic mode. Status 202, for example, gives caption 42109 with kAutoAuthoring or kAuthoring.
// An unknown status returns false and leaves phase untouched, so the caller must fill it
// beforehand.
bool DlgBurnProgressPlural::PluralCaptionOfStatus(int status, UINT& caption, int& phase) const {
    const bool automatic = m_automatic != 0;
    if (status == 1 || status == 2) {
        caption = status == 1 ? 42107 : 42101;
        phase = automatic ? kAutoImport : kAuthoring;
    } else if (status == 10 || (status >= 200 && status <= 204)) {
        caption = 42109;
        phase = automatic ? kAutoAuthoring : kAuthoring;
    } else if (status == 20 || status == 21) {
        caption = 42111;
        phase = automatic ? kAutoWriting : kWriting;
    } else if (status == 205) {
        caption = 42113;
        phase = automatic ? kAutoWriting : kWriting;
    } else if (status == 206) {
        caption = 42113;
        phase = automatic ? kAutoImport : kAuthoring;
    } else {
        caption = 42113;
        return false;
    }
    return true;
}

// Takes ownership of the posted record, which is freed on return. Captions and visibility are
// worked out only when the status changes; bar, percentage and times are refreshed for each
// record.
LRESULT DlgBurnProgressPlural::OnPluralProgress(WPARAM, LPARAM lParam) {
    const std::unique_ptr<PluralBurnProgressRecord> record =
        AdoptMessagePayload<PluralBurnProgressRecord>(lParam);
    if (!record) {
        return 0;
    }
    const PluralBurnProgressRecord& r = *record;
    if (r.status != m_lastStepKind) {
        UINT captionId = 42113;
        // Starts from the present phase, so an unknown status keeps it and gets the general
        // caption.
        int phase = m_phase;
        PluralCaptionOfStatus(r.status, captionId, phase);
        m_phase = phase;
        const CString caption = LoadText(captionId);
        if (caption != m_caption) {
            SetCaption(caption);
        }
        // Zero seconds means there is no estimate to show. The disc time comes back further down
        // once a record carries a non-zero value.
        if (r.discSecondsLeft == 0 || m_phase == kAutoImport) {
            ShowControl(m_moreDiscs, false);
            ShowControl(m_remainingLabel, false);
            ShowControl(m_remainingText, false);
        }
        if (r.seriesSecondsLeft == 0) {
            ShowControl(m_seriesRemaining, false);
            ShowControl(m_seriesLabel, false);
            ShowControl(m_seriesLabel2, false);
        }
        if (r.discCount == 0) {
            ShowControl(m_seriesAmounts, false);
            // Without a series of several discs the bar shows the step percentage, so its range
            // must be 0 to 100. ShowSeries sets a different range.
            m_seriesBar.SetRange(0, 100);
        } else if (r.discCount == 1) {
            for (CWnd* control : {static_cast<CWnd*>(&m_seriesAmounts),
                                  static_cast<CWnd*>(&m_seriesRemaining), static_cast<CWnd*>(&m_seriesLabel),
                                  static_cast<CWnd*>(&m_seriesLabel2), static_cast<CWnd*>(&m_moreDiscs)}) {
                ShowControl(*control, false);
            }
            m_seriesBar.SetRange(0, 100);
        } else {
            ShowControl(m_seriesAmounts, true);
        }
        m_lastStepKind = r.status;
        // Comes last, after m_phase is set, so that the hiding done for the phase wins over the
        // controls shown just above.
        UpdateLayout();
    }
    if (r.status == 2 || r.discCount <= 1) {
        m_seriesBar.SetPos(r.stepPercent);
    } else {
        ShowSeries(r);
    }
    if (m_percentText.m_hWnd && m_percentText.IsWindowEnabled()) {
        CString percent;
        percent.Format(m_percentFormat.GetString(), r.percent);
        CString shown;
        m_percentText.GetWindowText(shown);
        // Writing the text only when it differs avoids needless repainting, as records arrive
        // often.
        if (shown != percent) {
            m_percentText.SetWindowText(percent);
        }
    }
    if (r.discSecondsLeft != 0) {
        ShowRemainingTime(m_remainingText, r.discSecondsLeft, m_remainingFormat);
        ShowControl(m_remainingLabel, true);
        if (r.currentDisc < r.discCount) {
            ShowControl(m_moreDiscs, true);
        }
    }
    // The question comes after the display is up to date, because the message box holds this
    // method until it is answered.
    if (r.status == 205) {
        AskBetweenDiscs(r);
    }
    return 0;
}

// Draws the series on one bar measured in kUnit steps. Take 12 GB on three discs of 4 GB, with
// disc 2 in progress: total is 1200, before is 400, and current and perDisc are 400 each.
void DlgBurnProgressPlural::ShowSeries(const PluralBurnProgressRecord& r) {
    const bool last = r.currentDisc >= r.discCount;
    if (r.seriesSecondsLeft != 0) {
        if (last) {
            ShowControl(m_seriesRemaining, false);
            ShowControl(m_seriesLabel, false);
            ShowControl(m_seriesLabel2, false);
        } else {
            ShowRemainingTime(m_seriesRemaining, r.seriesSecondsLeft, m_seriesRemainingFormat);
            ShowControl(m_seriesLabel, true);
            ShowControl(m_seriesLabel2, true);
        }
    }
    if (r.seriesBytes != 0 && r.discCount != 0) {
        CString text;
        if (!last) {
            // What is left for the discs after this one: 12 GB less 4 GB written before and 4 GB
            // on this disc leaves 4.0 GB, with one disc to go.
            const int64_t after = r.seriesBytes - r.bytesBefore - r.currentDiscBytes;
            text = FillInserts(m_seriesAmountsFormat, {Gigabytes(after), Gigabytes(r.bytesPerDisc),
                                                       CountText(r.discCount - r.currentDisc)});
        }
        CString shown;
        m_seriesAmounts.GetWindowText(shown);
        if (shown != text) {
            m_seriesAmounts.SetWindowText(text);
        }
        // On the last disc nothing follows, so the text is empty and the control is hidden.
        ShowControl(m_seriesAmounts, !last);
    }
    // Dividing by kUnit brings byte counts that exceed 32 bits down to values that fit the bar's
    // int positions.
    const int64_t total = r.seriesBytes / kUnit, before = r.bytesBefore / kUnit;
    const int64_t current = r.currentDiscBytes / kUnit, perDisc = r.bytesPerDisc / kUnit;
    m_seriesBar.SetRange(0, static_cast<int>(total));
    // The shade covers the earlier discs and the image reaches to the end of the current one, here
    // 400 and 800. Both are held to the total.
    m_seriesBar.SetShadePos(static_cast<int>(std::min(before, total)));
    m_seriesBar.SetImagePos(static_cast<int>(std::min(total, before + current)));
    m_seriesBar.SetMarkCount(r.discCount);
    // Sets a mark at the end of the current disc and of each later one, here 800 and 1200 for
    // discs 2 and 3. Starting at 1 or above keeps the mark index from going negative when
    // currentDisc is 0.
    int64_t boundary = before + current;
    for (int disc = std::max(r.currentDisc, 1); disc <= r.discCount; ++disc) {
        m_seriesBar.SetMark(disc - 1, static_cast<int>(boundary));
        boundary += perDisc;
    }
    // While the user is asked for the next disc the bar keeps its place. Otherwise the step
    // percentage is spread over the current disc, so 50 percent of disc 2 gives 400 + 50 * 400 /
    // 100 = 600. The last disc is spread over all that remains up to the total.
    if (r.status != 205) {
        const int64_t position =
            last ? before + (total - before) * r.stepPercent / 100 : before + r.stepPercent * current / 100;
        m_seriesBar.SetPos(static_cast<int>(std::min(position, total)));
    }
}

// Only the first and last arguments count, and either one is enough to permit overwriting. This
// answer is what lets the series go on after a question.
void DlgBurnProgressPlural::ContinueWithNextDisc(bool overwrite, bool, bool, bool flag) {
    if (ILEasyrun* easyrun = m_facade ? m_facade->GetEasyrun() : nullptr) {
        easyrun->HdDataDiscAnswer(0, overwrite || flag);
    }
}

void DlgBurnProgressPlural::CancelQuestion() {
    const int answer =
        TolvaneMessageBox(LoadText(43004).GetString(), AppTitle().GetString(), 52, nullptr, this);
    if (answer == IDYES) {
        // Must be set before the call, since OnCancelButton aborts directly only when it finds
        // this flag; otherwise it hands over to the base class. Any answer but yes resumes the
        // series without overwriting.
        m_cancelConfirmed = 1;
        OnCancelButton();
    } else {
        ContinueWithNextDisc(false, false, false, false);
    }
}

// A ready-made text takes precedence over the text number. Answer 1 continues with the next disc,
// and any other answer leads to the cancel question rather than stopping at once.
void DlgBurnProgressPlural::InsertBetweenDiscs(UINT text, UINT style, const CString& formatted) {
    const CString shown = formatted.IsEmpty() ? LoadText(text) : formatted;
    const int answer =
        TolvaneMessageBox(shown.GetString(), AppTitle().GetString(), style, &m_insertDiscBox, this);
    // The handle is meaningful only while the box is open, so it is cleared as soon as the box
    // returns.
    m_insertDiscBox = HWND();
    if (answer == 1) {
        ContinueWithNextDisc(false, false, false, false);
    } else {
        CancelQuestion();
    }
}

// Chooses the question by the code in the record. Code 0 is the ordinary change of disc; an
// unlisted code shows no box and sends no answer.
void DlgBurnProgressPlural::AskBetweenDiscs(const PluralBurnProgressRecord& r) {
    switch (r.question) {
    case 0: {
        // The same subtraction as in ShowSeries, so the box and the dialog name the same amount.
        const int64_t left = r.seriesBytes - r.bytesBefore - r.currentDiscBytes;
        const CString text =
            FillInserts(LoadText(42116), {CountText(r.currentDisc), Gigabytes(r.bytesPerDisc),
                                          CountText(r.discCount - r.currentDisc), Gigabytes(left)});
        InsertBetweenDiscs(42116, 73, text);
        break;
    }
    case 120006:
    case 120104: {
        const int answer = TolvaneMessageBox(LoadText(r.question == 120104 ? 42010 : 42003).GetString(),
                                             AppTitle().GetString(), 52, &m_overwriteBox, this);
        m_overwriteBox = HWND();
        if (answer == IDYES) {
            ContinueWithNextDisc(true, false, false, true);
        } else {
            // Overwriting was declined, so the disc is to be ejected before the user is asked to
            // insert another.
            if (ILDiscScribe* scribe = m_facade ? m_facade->GetDiscScribe() : nullptr) {
                scribe->RequestEject();
            }
            InsertBetweenDiscs(42001, 57);
        }
        break;
    }
    case 120007:
    case 330009:
    case 330010:
    case 330015:
        InsertBetweenDiscs(42002, 57);
        break;
    case 330003:
        InsertBetweenDiscs(42001, 57);
        break;
    case 339000:
        InsertBetweenDiscs(43005, 57);
        break;
    default:
        break;
    }
}

void DlgBurnProgressPlural::OnCancelButton() {
    // Set only by CancelQuestion once the user has agreed. The request flag is raised before the
    // abort because the observer holds its address and may get results while the abort runs.
    // Clearing the confirmation sends a later press down the base path again.
    if (m_cancelConfirmed) {
        m_cancelRequested = 1;
        AbortBurning();
        m_cancelButton.EnableWindow(FALSE);
        SetCaption(LoadText(42119));
        m_cancelConfirmed = 0;
        return;
    }
    DlgBurnProgress::OnCancelButton();
}

void DlgBurnProgressPlural::OnOneMoreDisc() {
    // Another series is always written as HD data.
    m_hdData = 1;
    // Both modes are set before the base call, so that anything it starts already sees them.
    m_automatic = 0;
    DlgBurnProgress::OnOneMoreDisc();
}

DlgEasyrunBurnProgressPlural::DlgEasyrunBurnProgressPlural(ILDiscFlowKeeper* facade, int unused1, int unused2,
                                                           int hdData, CUxStageCustom* stage, int unused3,
                                                           CWnd* parent)
    : DlgBurnProgressPlural(facade, unused1, unused2, hdData, stage, unused3, parent) {
    m_automatic = 1;
}

// Prepares the display and then starts one of two jobs, chosen by m_hdData. Resetting
// m_lastStepKind makes the first record with a non-zero status refresh caption and visibility even
// if the previous run ended with that status.
void DlgEasyrunBurnProgressPlural::StartBurning(bool overwrite, bool, bool, bool flag2) {
    m_lastStepKind = 0;
    StartTimers();
    m_phase = kAutoImport;
    UpdateLayout();
    SetCaption(LoadText(42113));
    ILEasyrun* easyrun = m_facade ? m_facade->GetEasyrun() : nullptr;
    if (m_hdData) {
        m_phase = kAuthoring;
        m_automatic = 0;
        // The observer keeps its own mode, so it is switched together with m_automatic, and before
        // the job starts, so that the first results are filtered correctly.
        if (m_observer) {
            m_observer->SetAutomatic(false);
        }
        if (easyrun) {
            easyrun->StartHdDataDisc(overwrite, flag2);
        }
    } else {
        m_automatic = 1;
        if (m_observer) {
            m_observer->SetAutomatic(true);
        }
        if (easyrun) {
            easyrun->StartFromCamcorder(overwrite, flag2);
        }
    }
    Invalidate();
    m_overwrite = 0;
}

// Reached from OnCancelButton once the cancel is confirmed; the abort goes to the same easyrun
// object that StartBurning used.
void DlgEasyrunBurnProgressPlural::AbortBurning() {
    if (ILEasyrun* easyrun = m_facade ? m_facade->GetEasyrun() : nullptr) {
        easyrun->AbortAuthoring();
    }
}

} // namespace Velmora
