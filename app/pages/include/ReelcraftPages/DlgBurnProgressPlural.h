// The burn progress dialog for a series of discs (an HD data project over several discs, or the
// one-touch run onto several): a segmented bar over the series, its time left, what is still to come
// and the discs left, and the question for the next disc between discs.
#pragma once

#include "ReelcraftPages/DlgBurnProgress.h"
#include "ReelcraftShell/TolvaneLists.h"

#include <cstdint>

namespace Velmora {

// The workflow's progress block of a series, read from LBurningCommandResult::GetProgressDetails
// (16 words; a 64-bit field two words, the low one first). Owned by the message that carries it.
struct RLQPAGES_API PluralBurnProgressRecord : UiPayload {
    static constexpr int32_t kNoQuestion = 10000;

    int32_t currentDisc = 0; // counting from 1
    int32_t discCount = 0;
    int64_t bytesPerDisc = 0;
    int64_t currentDiscBytes = 0;
    int32_t seriesSecondsLeft = 0; // 0: none
    int32_t percent = 0;           // for 1211
    int64_t seriesBytes = 0;
    int64_t bytesBefore = 0; // written before the current disc
    int32_t discSecondsLeft = 0;
    int32_t stepPercent = 0;
    int32_t status = 0; // the step kind
    int32_t question = kNoQuestion;

    PluralBurnProgressRecord() = default;
    // A record of the observer's own: all 0 but the status and the step's percentage.
    PluralBurnProgressRecord(int32_t stepKind, int32_t stepPercentage)
        : stepPercent(stepPercentage), status(stepKind) {}
    static PluralBurnProgressRecord FromDetails(const std::array<int32_t, 16>& words);
};

// Fills "%1", "%2", ... of a message template with `inserts`, in the way of a message template.
RLQPAGES_API CString FillInserts(const CString& text, std::initializer_list<CString> inserts);

class RLQPAGES_API DlgBurnProgressPlural : public DlgBurnProgress {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kSeriesBar = 1240;
    static constexpr int kSeriesRemaining = 1242;
    static constexpr int kSeriesLabel = 1259;
    static constexpr int kSeriesLabel2 = 1264;
    static constexpr int kSeriesAmounts = 1258;
    static constexpr int kMoreDiscs = 1260;

    // The observer of a series: it posts PluralBurnProgressRecords only.
    class RLQPAGES_API BurnProgressPluralObserver : public BurnProgressObserver {
    public:
        using BurnProgressObserver::BurnProgressObserver;
        void update(QelObservable& observable, void* record) override;
    };

    // The values it ignores are kept for its callers; `hdData` writes an HD data series.
    DlgBurnProgressPlural(ILDiscFlowKeeper* facade, int unused1, int unused2, int hdData,
                          CUxStageCustom* stage, int unused3, CWnd* parent);

    void OnCancelButton() override;
    void OnOneMoreDisc() override;
    void OnTimer(UINT_PTR id) override;
    void UpdateLayout() override;
    // Asks the automatic run to go on with the next disc (event 1104 with `overwrite`, else 1103).
    virtual void ContinueWithNextDisc(bool overwrite, bool unused1, bool unused2, bool flag);

    TolvaneProgressCtrlEx m_seriesBar;
    CStatic m_seriesRemaining;
    CStatic m_seriesLabel;
    CStatic m_seriesLabel2;
    CStatic m_seriesAmounts;
    CStatic m_moreDiscs;

protected:
    std::unique_ptr<BurnProgressObserver> CreateObserver() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    LRESULT OnPluralProgress(WPARAM, LPARAM record);
    void ShowSeries(const PluralBurnProgressRecord& record);
    void AskBetweenDiscs(const PluralBurnProgressRecord& record);
    // The box between discs: answer 1 continues, any other the cancel question.
    void InsertBetweenDiscs(UINT text, UINT style, const CString& formatted = CString());
    void CancelQuestion();
    bool PluralCaptionOfStatus(int status, UINT& caption, int& phase) const;

    CString m_seriesRemainingFormat;
    CString m_seriesAmountsFormat;
    uint8_t m_hdData = 0;
    uint8_t m_cancelConfirmed = 0;
};

// The series dialog of the one-touch run and of the HDV project page.
class RLQPAGES_API DlgEasyrunBurnProgressPlural : public DlgBurnProgressPlural {
public:
    DlgEasyrunBurnProgressPlural(ILDiscFlowKeeper* facade, int unused1, int unused2, int hdData,
                                 CUxStageCustom* stage, int unused3, CWnd* parent);
    void StartBurning(bool overwrite, bool fitToDisc, bool flag1, bool flag2) override;
    void AbortBurning() override;
};

} // namespace Velmora
