// The contents importer's progress callbacks.
#include "ReelcraftPages/ImportProgressCallbacks.h"

#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILContentsImporter.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LVideoCapsuleIdList.h"

namespace Velmora {
namespace {

// Drives three long jobs from progress dialogs: importing video capsules, downloading contents and
// transcoding movies. Start loads the job's texts, has the dialog watch the job's command and only
// then launches it. Later results come back through OnStarted, OnProgress and OnFailed, which turn
// them into progress display or a message box. OnCancel asks the importer to stop. The first two
// jobs fetch the importer from the core at each use, while transcoding holds its importer
// directly.
constexpr int kDownloadServerGone = 470000;
constexpr int kCapsuleMissing = 480004;
constexpr int kCapsuleProtected = 480006;

CString ItemName(const LBurningCommandResult& record) {
    return CString(record.GetText().GetUnicodeString());
}

} // namespace

void CallbackTexts::Load(std::initializer_list<UINT> ids) {
    // Replaces the texts held before, so a second Start does not pile up duplicates.
    m_texts.clear();
    for (UINT id : ids) {
        CString text;
        text.LoadString(id);
        m_texts.emplace_back(id, text);
    }
}

CString CallbackTexts::Get(UINT id) const {
    for (const auto& [known, text] : m_texts) {
        if (known == id) {
            return text;
        }
    }
    // An id that Load was not given yields an empty string.
    return CString();
}

CString ItemMessageLine(const CString& lead, LCommandResult* result, const char16_t* tail) {
    // The cast gives null for a null result as well as for another result type; the empty string
    // returned then tells callers to leave the message alone.
    const auto* record = dynamic_cast<LBurningCommandResult*>(result);
    if (!record) {
        return CString();
    }
    CString line;
    // With the lead Importing, task 2 of 5 and the name clip, the line reads Importing    (2/5)
    // (clip).
    line.Format(u"%s    (%d/%d) (%s)", lead.GetString(), record->GetTaskCurrent(), record->GetTaskTotal(),
                ItemName(*record).GetString());
    return line + tail;
}

// ---- video capsules ----

ILContentsImporter* IDlgProgressCallbackForHarbora::Importer() const {
    return m_core ? m_core->GetContentsImporter() : nullptr;
}

void IDlgProgressCallbackForHarbora::Start(DlgProgress* dialog) {
    m_texts.Load({53000, 45082, 45083, 45084});
    dialog->WatchCommand(kCapsuleImportCommand);
    // Without a core, an importer or an id list nothing is launched, though the dialog already
    // watches the command.
    if (ILContentsImporter* importer = Importer(); importer && m_ids) {
        importer->ImportVideoCapsules(*m_ids);
    }
}

void IDlgProgressCallbackForHarbora::OnStarted(LCommandResult* result, DlgProgress* dialog) {
    if (const CString line = ItemMessageLine(m_texts.Get(53000), result); !line.IsEmpty()) {
        dialog->SetMessage(line);
    }
}

void IDlgProgressCallbackForHarbora::OnProgress(LCommandResult* result, DlgProgress* dialog) {
    OnStarted(result, dialog);
}

void IDlgProgressCallbackForHarbora::OnCompleted(LCommandResult*, DlgProgress*) {}

void IDlgProgressCallbackForHarbora::OnFailed(LCommandResult* result, DlgProgress* dialog) {
    const auto* record = dynamic_cast<LBurningCommandResult*>(result);
    if (!record) {
        return;
    }
    const int error = static_cast<int>(record->GetError());
    CString text;
    if (error == kCapsuleMissing || error == kCapsuleProtected) {
        // Here the loaded text is itself the format string, so texts 45083 and 45084 may use only
        // the one string argument given, the item name. Error 480004 picks 45083 and 480006 picks
        // 45084; any other error shows 45082 as it stands.
        text.Format(m_texts.Get(error == kCapsuleMissing ? 45083 : 45084), ItemName(*record).GetString());
    } else {
        text = m_texts.Get(45082);
    }
    dialog->ShowBox(text, MB_OK);
}

bool IDlgProgressCallbackForHarbora::OnCancel(DlgProgress*) {
    if (ILContentsImporter* importer = Importer()) {
        importer->CapsuleImporterOperation4();
    }
    return false;
}

// ---- downloads ----

ILContentsImporter* IDlgProgressCallbackForOrbelForPlus::Importer() const {
    return m_core ? m_core->GetContentsImporter() : nullptr;
}

void IDlgProgressCallbackForOrbelForPlus::Start(DlgProgressPlus* dialog) {
    m_texts.Load({45081, 45082});
    dialog->WatchCommand(kDownloadCommand);
    if (ILContentsImporter* importer = Importer(); importer && m_contexts) {
        importer->DownloadContents(*m_contexts);
    }
}

void IDlgProgressCallbackForOrbelForPlus::OnStarted(LCommandResult* result, DlgProgressPlus* dialog) {
    // Unlike in the other two jobs, name and counts go to the dialog separately instead of as one
    // formatted line.
    if (const auto* record = dynamic_cast<LBurningCommandResult*>(result)) {
        dialog->SetItemProgress(ItemName(*record), static_cast<unsigned>(record->GetTaskCurrent()),
                                static_cast<unsigned>(record->GetTaskTotal()));
    }
}

void IDlgProgressCallbackForOrbelForPlus::OnProgress(LCommandResult* result, DlgProgressPlus* dialog) {
    OnStarted(result, dialog);
}

void IDlgProgressCallbackForOrbelForPlus::OnCompleted(LCommandResult*, DlgProgressPlus*) {}

void IDlgProgressCallbackForOrbelForPlus::OnFailed(LCommandResult* result, DlgProgressPlus* dialog) {
    // A null result counts as a general failure, so the box still appears with text 45082; only
    // error 470000 picks 45081.
    const bool serverGone = result && static_cast<int>(result->GetError()) == kDownloadServerGone;
    dialog->ShowBox(m_texts.Get(serverGone ? 45081 : 45082), MB_OK);
}

bool IDlgProgressCallbackForOrbelForPlus::OnCancel(DlgProgressPlus*) {
    if (ILContentsImporter* importer = Importer()) {
        importer->DownloaderOperation4();
    }
    return false;
}

// ---- transcoding ----

void IDlgProgressCallbackTranscode::Start(DlgProgress* dialog) {
    m_texts.Load({53003, 45065});
    dialog->WatchCommand(kTranscodeCommand);
    if (m_importer) {
        m_importer->TranscodeMovieFiles(m_files, m_bitRate);
    }
    m_failureShown = false;
}

void IDlgProgressCallbackTranscode::OnStarted(LCommandResult* result, DlgProgress* dialog) {
    // The two spaces are added after formatting, and so never to the empty string that stands for
    // no message.
    if (const CString line = ItemMessageLine(m_texts.Get(53003), result, u"  "); !line.IsEmpty()) {
        dialog->SetMessage(line);
    }
}

void IDlgProgressCallbackTranscode::OnProgress(LCommandResult* result, DlgProgress* dialog) {
    OnStarted(result, dialog);
}

void IDlgProgressCallbackTranscode::OnCompleted(LCommandResult*, DlgProgress*) {}

void IDlgProgressCallbackTranscode::OnFailed(LCommandResult* result, DlgProgress* dialog) {
    const auto* record = dynamic_cast<LBurningCommandResult*>(result);
    // Failures that belong to another command neither stop the conversions nor show a box.
    if (!record || static_cast<int>(record->GetCommandId()) != kTranscodeCommand) {
        return;
    }
    // The remaining conversions stop; one run tells of its failure once.
    if (m_importer) {
        m_importer->TranscoderOperation5();
    }
    if (!m_failureShown) {
        // Set before the box opens, so a failure that arrives while the box is up does not open a
        // second one.
        m_failureShown = true;
        dialog->ShowBox(m_texts.Get(45065), MB_OK);
    }
}

bool IDlgProgressCallbackTranscode::OnCancel(DlgProgress*) {
    if (m_importer) {
        m_importer->TranscoderOperation5();
    }
    return false;
}

} // namespace Velmora
