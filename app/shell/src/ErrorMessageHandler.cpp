// The core's error codes as the user's messages.
#include "ReelcraftShell/ErrorMessageHandler.h"

#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LDirectMpegCaptureSetting.h"

#include <array>

namespace Velmora {
namespace {

using Number = ErrorMessageChoice::Number;

// One run of codes with the same answer. Rows that leave out the last fields get no number and the
// warning icon.
struct ErrorRow {
    int first;
    int last;
    UINT stringId; // 0: nothing is shown
    Number number = Number::None;
    UINT icon = MB_ICONWARNING;
};

// Codes that show a message; ranges are inclusive. Codes missing here show 45021 with the code.
constexpr ErrorRow kErrorRows[] = {
    {10006, 10006, 0},
    {120001, 120001, 45063, Number::FreeSpaceGib},
    {120002, 120008, 0},
    {120009, 120009, 45090},
    {120010, 120010, 45012},
    {120011, 120011, 45077},
    {120012, 120012, 45078, Number::Fixed495},
    {120013, 120013, 45073},
    {120014, 120014, 45056},
    {120015, 120016, 0},
    {120101, 120105, 0},
    {310000, 310001, 45065},
    {320004, 320004, 45099},
    {330000, 330000, 45064},
    {330002, 330002, 30015},
    {330003, 330003, 42009},
    {330019, 330019, 42007},
    {330020, 330020, 45064},
    {330022, 330022, 45065},
    {331000, 331000, 45097},
    {345015, 345015, 42005},
    {411000, 411000, 45035},
    {411001, 411001, 45028, Number::None, MB_ICONINFORMATION},
    {411002, 411002, 45033},
    {411004, 411004, 45034},
    {411006, 411006, 0},
    {411007, 411007, 45032},
    {411008, 411008, 45094},
    {411009, 411009, 45034},
    {411010, 411010, 45049},
    {411011, 411011, 45036},
    {411012, 411012, 0},
    {411013, 411013, 0}, // chosen by the current page
    {413000, 413000, 45068},
    {413001, 413001, 0},
    {413002, 413002, 45068},
    {413003, 413003, 45033},
    {413004, 413004, 45087},
    {413006, 413006, 45060},
    {413007, 413007, 45057},
    {413008, 413008, 45058},
    {413009, 413010, 45069},
    {413011, 413011, 45088},
    {413012, 413012, 45079},
    {414003, 414003, 45033},
    {420001, 420001, 0},
    {420002, 420002, 45020, Number::ChapterLimit},
    {420004, 420004, 45052},
    {420005, 420005, 0},
    {420006, 420006, 45010},
    {420007, 420007, 45022},
    {420008, 420008, 0},
    {420010, 420010, 45027, Number::TitleLimit},
    {420011, 420011, 45026, Number::ChapterLimit},
    {420012, 420012, 0},
    {420013, 420015, 45086},
    {420016, 420016, 0},
    {420018, 420018, 45098},
    {440001, 440002, 57346},
    {440006, 440006, 45030},
    {440008, 440008, 45080},
    {460000, 460002, 45051},
    {460003, 460003, 45050},
    {460004, 460004, 45051},
    {460005, 460005, 45045},
    {460006, 460006, 45041},
    {460007, 460007, 45042},
    {460008, 460008, 45043},
    {460009, 460009, 45044},
    {460010, 460010, 0},
    {460011, 460011, 45100},
    {460012, 460012, 46002, Number::TitleLimit},
    {480000, 480000, 45040},
    {480002, 480002, 45038},
    {480007, 480007, 45046},
    {480008, 480008, 45039},
};

// These two limits go into messages when the core is missing or cannot be asked.
constexpr int kNoStageTitleLimit = 16;
constexpr int kNoStageChapterLimit = 99;

} // namespace

// The first matching row wins, so an overlapping range further down would never be reached. Code
// 120005 falls in the range 120002 to 120008 and is silent; 120017 matches no row and shows 45021
// with the code in the text.
ErrorMessageChoice ErrorMessageHandler::Choose(int code) {
    for (const ErrorRow& row : kErrorRows) {
        if (code >= row.first && code <= row.last) {
            return ErrorMessageChoice{row.stringId, row.icon, row.number};
        }
    }
    return ErrorMessageChoice{45021, MB_ICONWARNING, Number::Code};
}

// Empty without a stage or a current panel. Callers that must tell this from an unknown page check
// the panel themselves.
CString ErrorMessageHandler::CurrentSceneName() {
    CUxPagePanel* panel = m_stage ? m_stage->GetCurrentPanel() : nullptr;
    return panel ? panel->GetSceneName() : CString();
}

// Finds the number for the message text. Each case has a fallback, because an error must still be
// reportable when the stage or the core is the thing that failed.
int ErrorMessageHandler::NumberFor(Number number, int code) {
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    switch (number) {
    case Number::Code:
        return code;
    case Number::Fixed495:
        return 495;
    case Number::FreeSpaceGib: {
        ILCapacityInformation* capacity = core ? core->GetCapacityInformation() : nullptr;
        // A missing capacity object counts as a small disc and gives 6.
        return capacity && capacity->IsLargeDisc() ? 12 : 6;
    }
    case Number::TitleLimit:
        if (!core) {
            return kNoStageTitleLimit;
        }
        try {
            return core->GetClipKeeper().GetMaxMovieFolderCount();
        } catch (const std::exception&) {
            // A core that cannot make its movie manager still reports the error.
            LFILE_LOG(u"ErrorMessageHandler: no movie manager for the title limit\n");
            return kNoStageTitleLimit;
        }
    case Number::ChapterLimit:
        if (!core) {
            return kNoStageChapterLimit;
        }
        try {
            // The first movie folder supplies the chapter limit for the message. A missing folder
            // and a thrown exception both lead to 99.
            ILStructCutList* first = core->GetClipKeeper().GetMovieFolder(0);
            return first ? static_cast<int>(first->GetMaxCutCount()) : kNoStageChapterLimit;
        } catch (const std::exception&) {
            LFILE_LOG(u"ErrorMessageHandler: no first title for the chapter limit\n");
            return kNoStageChapterLimit;
        }
    case Number::None:
        break;
    }
    return 0;
}

// Joins the table's choice, the string resource and the number. An empty result means that nothing
// is to be shown. The style is written before that is known, so the caller gets it for silent
// codes too.
CString ErrorMessageHandler::MessageFor(int code, UINT* style) {
    ErrorMessageChoice choice = Choose(code);
    // The table holds 0 for this code. With a current panel, "TopPage" gives 46004 and any other
    // scene 46005; without a panel the code stays silent.
    if (code == 411013) {
        if (m_stage && m_stage->GetCurrentPanel()) {
            choice.stringId = CurrentSceneName().CompareNoCase(u"TopPage") == 0 ? 46004 : 46005;
        }
    }
    if (style) {
        *style = MB_OK | choice.icon;
    }
    if (choice.stringId == 0) {
        return CString();
    }
    CString text;
    text.LoadString(choice.stringId);
    // Text without a number never goes through Format, so a percent sign in it stays as it is. A
    // row with a number needs a string with one integer placeholder.
    if (choice.number != Number::None && !text.IsEmpty()) {
        // Format overwrites text, so the pattern is copied first.
        const CString format = text;
        text.Format(format, NumberFor(choice.number, code));
    }
    return text;
}

// The second argument is not used. IDCANCEL is the answer when there is nothing to show; otherwise
// the box's own result is returned.
int ErrorMessageHandler::ShowError(int code, int) {
    UINT style = MB_OK;
    const CString text = MessageFor(code, &style);
    // This code also switches the capture setting, by page, before the box opens and waits for the
    // user. Without a current panel the setting is left alone.
    if (code == 411010 && m_stage && m_stage->GetCurrentPanel()) {
        if (CurrentSceneName().CompareNoCase(u"TopPage") == 0) {
            LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode();
        } else {
            LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
        }
    }
    if (text.IsEmpty()) {
        return IDCANCEL;
    }
    return AfxMessageBox(text, style);
}

} // namespace Velmora
