// The progress callbacks of the imports that run on the contents importer: video capsules of the TV
// recorder, downloads from home-network media servers and the transcoding of movie files. Each
// starts its operation when the dialog opens, turns the core's reports into the message line or the
// item progress, shows its operation's failure messages and, on Cancel, asks the core to abort and
// lets the aborted report close the dialog.
#pragma once

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/PagesExport.h"

#include "CoreKit/LFileList.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace Velmora {

class ILContentsImporter;
class ILDiscFlowKeeper;
class LContentsDownloadContextList;
class LVideoCapsuleIdList;

// Core commands the callbacks watch.
inline constexpr int kDownloadCommand = 5;
inline constexpr int kTranscodeCommand = 6;
inline constexpr int kCapsuleImportCommand = 7;

// "<lead>    (n/count) (name)" of a started or progress report of the core, or empty for a record
// that carries no item; `tail` follows it.
RLQPAGES_API CString ItemMessageLine(const CString& lead, LCommandResult* result, const char16_t* tail = u"");

// The strings a callback shows, loaded on the UI thread when its dialog opens: the resource module
// is the UI thread's, while the reports arrive on the core's.
struct RLQPAGES_API CallbackTexts {
    void Load(std::initializer_list<UINT> ids);
    CString Get(UINT id) const;

private:
    std::vector<std::pair<UINT, CString>> m_texts;
};

class RLQPAGES_API IDlgProgressCallbackForHarbora : public IDlgProgressCallback {
public:
    IDlgProgressCallbackForHarbora(ILDiscFlowKeeper* core, LVideoCapsuleIdList* ids)
        : m_core(core), m_ids(ids) {}
    void Start(DlgProgress* dialog) override;
    void OnStarted(LCommandResult* result, DlgProgress* dialog) override;
    void OnProgress(LCommandResult* result, DlgProgress* dialog) override;
    void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;
    void OnFailed(LCommandResult* result, DlgProgress* dialog) override;
    bool OnCancel(DlgProgress* dialog) override;

private:
    ILContentsImporter* Importer() const;

    ILDiscFlowKeeper* m_core;
    LVideoCapsuleIdList* m_ids;
    CallbackTexts m_texts;
};

class RLQPAGES_API IDlgProgressCallbackForOrbelForPlus : public IDlgProgressPlusCallback {
public:
    IDlgProgressCallbackForOrbelForPlus(ILDiscFlowKeeper* core, LContentsDownloadContextList* contexts)
        : m_core(core), m_contexts(contexts) {}
    void Start(DlgProgressPlus* dialog) override;
    void OnStarted(LCommandResult* result, DlgProgressPlus* dialog) override;
    void OnProgress(LCommandResult* result, DlgProgressPlus* dialog) override;
    void OnCompleted(LCommandResult* result, DlgProgressPlus* dialog) override;
    void OnFailed(LCommandResult* result, DlgProgressPlus* dialog) override;
    bool OnCancel(DlgProgressPlus* dialog) override;

private:
    ILContentsImporter* Importer() const;

    ILDiscFlowKeeper* m_core;
    LContentsDownloadContextList* m_contexts;
    CallbackTexts m_texts;
};

class RLQPAGES_API IDlgProgressCallbackTranscode : public IDlgProgressCallback {
public:
    IDlgProgressCallbackTranscode(ILContentsImporter* importer, const LFileList& files, int bitRate)
        : m_importer(importer), m_files(files), m_bitRate(bitRate) {}
    void Start(DlgProgress* dialog) override;
    void OnStarted(LCommandResult* result, DlgProgress* dialog) override;
    void OnProgress(LCommandResult* result, DlgProgress* dialog) override;
    void OnCompleted(LCommandResult* result, DlgProgress* dialog) override;
    void OnFailed(LCommandResult* result, DlgProgress* dialog) override;
    bool OnCancel(DlgProgress* dialog) override;

private:
    ILContentsImporter* m_importer;
    LFileList m_files;
    int m_bitRate;
    bool m_failureShown = false;
    CallbackTexts m_texts;
};

} // namespace Velmora
