// The analyzer output: the analyzer is loaded from the downloader's own folder on first use.
#include "FetchAnalyzerOutput.h"

#include "COM/ModuleLoader.h"
#include "CoreKit/Log.h"

#include <mutex>

namespace Velmora {

namespace {

using AnalyzerFactory = IQivMpeg2TsAnalyzer* (*)();

// The analyzer's factory: the library beside this module, else where the linker finds it; null
// when there is none. Loaded once and kept.
AnalyzerFactory LoadAnalyzerFactory() {
    // The address of a function in this module tells the lookup which folder to search. A null
    // result is kept like a found one, so later downloads do not search again.
    static const auto factory = reinterpret_cast<AnalyzerFactory>(
        FindFunctionBesideModule(reinterpret_cast<const void*>(&FetchAnalyzerFailure),
                                 "libQivMpeg2TsAnalyzer.so", "QivCreateMpeg2TSAnalyzer"));
    return factory;
}

} // namespace

const char16_t* FetchAnalyzerErrorName(uint32_t code) {
    switch (code) {
    case QIV_TSANALYZER_NO_ERROR:
        return u"QIV_TSANALYZER_NO_ERROR";
    case QIV_TSANALYZER_INPUT_FAILED:
        return u"QIV_TSANALYZER_INPUT_FAILED";
    case QIV_TSANALYZER_CREATEFILE_FAILED:
        return u"QIV_TSANALYZER_CREATEFILE_FAILED";
    case QIV_TSANALYZER_ANALYZE_FAILED:
        return u"QIV_TSANALYZER_ANALYZE_FAILED";
    case QIV_TSANALYZER_DIVIDE_FAILED:
        return u"QIV_TSANALYZER_DIVIDE_FAILED";
    case QIV_TSANALYZER_WRITE_FAILED:
        return u"QIV_TSANALYZER_WRITE_FAILED";
    case QIV_TSANALYZER_DISKFULL:
        return u"QIV_TSANALYZER_DISKFULL";
    case QIV_TSANALYZER_EXCEPTION:
        return u"QIV_TSANALYZER_EXCEPTION";
    default:
        return u"Unknown error";
    }
}

// Only codes an observer can tell apart keep their own number; QIV_TSANALYZER_DIVIDE_FAILED, for
// one, becomes 470003.
int FetchAnalyzerFailure(uint32_t code) {
    switch (code) {
    case QIV_TSANALYZER_NO_ERROR:
    case QIV_TSANALYZER_CREATEFILE_FAILED:
    case QIV_TSANALYZER_WRITE_FAILED:
    case QIV_TSANALYZER_DISKFULL:
        return static_cast<int>(code);
    default:
        return kFetchAnalyzerFailed;
    }
}

bool FetchAnalyzerBilingual(uint32_t bilingualMs, uint32_t durationMs) {
    // Whole percents: 199 of 1000 ms gives 19 and is not bilingual, 200 gives 20 and is. The
    // product is 64 bits wide because 32 bits would overflow from about 12 hours on.
    return durationMs != 0 && uint64_t{bilingualMs} * 100 / durationMs > 19;
}

FetchAnalyzerOutput::FetchAnalyzerOutput(FetchRing& ring, FetchObservable& observable, FetchControl& control)
    : m_ring(ring), m_observable(observable), m_control(control) {
    const AnalyzerFactory factory = LoadAnalyzerFactory();
    m_analyzer = factory == nullptr ? nullptr : factory();
    if (m_analyzer == nullptr) {
        // Leaving the constructor this way skips the destructor, which would use the null
        // analyzer.
        throw InstantiationException("MpegTsAnalyzer::MpegTsAnalyzer");
    }
}

FetchAnalyzerOutput::~FetchAnalyzerOutput() {
    // The analyzer calls back into this object, so it must have finished before either goes.
    WaitUntilDone();
    m_analyzer->Destroy();
}

int FetchAnalyzerOutput::Start() {
    WaitUntilDone();
    {
        std::lock_guard lock(m_control.mutex);
        // Cleared before the start, since OnFinished may come before StartAnalysis returns;
        // clearing it later could lose that end and leave WaitUntilDone waiting forever.
        m_done = false;
    }
    if (!m_analyzer->StartAnalysis(this)) {
        std::lock_guard lock(m_control.mutex);
        // No OnFinished is awaited after a refused start, so the destructor must not wait for one.
        m_done = true;
        m_control.changed.notify_all();
        return kFetchAnalyzerFailed;
    }
    m_firstFile = true;
    return 0;
}

void FetchAnalyzerOutput::WaitUntilDone() {
    std::unique_lock lock(m_control.mutex);
    // An abort alone does not end this wait: it reaches the analyzer through ReadData and
    // GetOutputFileName, and OnFinished then ends the wait.
    m_control.changed.wait(lock, [&] { return m_done; });
}

bool FetchAnalyzerOutput::Stopped() {
    std::lock_guard lock(m_control.mutex);
    return m_control.abort || m_control.skip;
}

uint32_t FetchAnalyzerOutput::ReadData(uint8_t** data) {
    try {
        FetchRing::Block block;
        // Take gives the previous slot back to the download thread, so the bytes of one call are
        // good only until the next. A stop, an abandoned ring and the empty last block all return
        // 0.
        if (Stopped() || !m_ring.Take(block)) {
            return 0;
        }
        *data = block.data;
        return block.length;
    } catch (...) {
        return 0;
    }
}

const char16_t* FetchAnalyzerOutput::GetOutputFileName() {
    if (Stopped()) {
        return nullptr;
    }
    if (!FetchMakeWorkFile(m_current)) {
        m_observable.Failed(kFetchNoName);
        return nullptr;
    }
    // The text is kept in a member so that the returned pointer outlives this call; the next
    // part's name replaces it.
    m_currentPath = m_current.GetPathName().Text();
    return m_currentPath.c_str();
}

void FetchAnalyzerOutput::OnFileCompleted(const QIV_TSANALYZER_REPORT* report) {
    try {
        if (Stopped() || report == nullptr) {
            return;
        }
        LVideoSource source(m_current, false);
        // The movie now holds the work file; dropping this copy leaves the file's life to the
        // movie's copies.
        m_current = LFile();
        source.SetBilingual(FetchAnalyzerBilingual(report->dualChannelMs, report->totalMs));
        source.SetCreateNewFolder(m_firstFile);
        m_firstFile = false;
        m_observable.AddSource(source);
    } catch (...) {
        // The part is lost; the analysis goes on.
    }
}

void FetchAnalyzerOutput::OnError(uint32_t code) {
    LFILE_LOG(u"IQivMpeg2TsAnalyzer reported an error(%s)\n", FetchAnalyzerErrorName(code));
    // Failed also sets skip, which wakes the download thread and makes the next ReadData return 0.
    m_observable.Failed(FetchAnalyzerFailure(code));
}

void FetchAnalyzerOutput::OnFinished() {
    std::lock_guard lock(m_control.mutex);
    m_done = true;
    m_control.changed.notify_all();
}

} // namespace Velmora
