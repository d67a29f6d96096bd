// The analyzer output of the contents downloader: the item's stream goes through the transport-stream
// analyzer, which writes one work file per part and reports each; every part becomes a movie.
#pragma once

#include "FetchParts.h"

#include "QivMpeg2TsAnalyzer/QivMpeg2TsAnalyzer.h"

#include <cstdint>
#include <string>

namespace Velmora {

// The analyzer's own name of an error code, for the log ("Unknown error" for any other).
const char16_t* FetchAnalyzerErrorName(uint32_t code);
// The download's error code for the analyzer's error `code`.
int FetchAnalyzerFailure(uint32_t code);
// Whether a part with `bilingualMs` of `durationMs` counts as bilingual: 20 % or more (a part of no
// duration is not).
bool FetchAnalyzerBilingual(uint32_t bilingualMs, uint32_t durationMs);

class FetchAnalyzerOutput final : public FetchOutput, public IQivStreamProvider {
public:
    // Throws InstantiationException when the analyzer cannot be loaded or made.
    FetchAnalyzerOutput(FetchRing& ring, FetchObservable& observable, FetchControl& control);
    FetchAnalyzerOutput(const FetchAnalyzerOutput&) = delete;
    FetchAnalyzerOutput& operator=(const FetchAnalyzerOutput&) = delete;
    // Waits for the analyzer's end and frees it; a part not reported is deleted.
    ~FetchAnalyzerOutput() override;

    int Start() override;
    void WaitUntilDone() override;

    uint32_t ReadData(uint8_t** data) override;
    const char16_t* GetOutputFileName() override;
    void OnFileCompleted(const QIV_TSANALYZER_REPORT* report) override;
    void OnError(uint32_t code) override;
    void OnFinished() override;

private:
    bool Stopped();

    FetchRing& m_ring;
    FetchObservable& m_observable;
    FetchControl& m_control;
    IQivMpeg2TsAnalyzer* m_analyzer = nullptr;
    // Under the control's lock.
    bool m_done = true;
    LFile m_current;
    std::u16string m_currentPath;
    bool m_firstFile = true;
};

} // namespace Velmora
