// The transport-stream analyzer: it copies a stream that the caller hands over chunk by chunk into
// output files, begins a new file where the analysing decoder reports a division, ends each file with
// a trailer of analysis entries and reports every finished file with its durations.
#pragma once

#include <cstdint>

// A finished output file, valid during OnFileCompleted only.
struct QIV_TSANALYZER_REPORT {
    char16_t path[260];
    uint32_t totalMs;       // from the first segment's start to the end
    uint32_t dualChannelMs; // the intervals that begin at a segment of type 2 (dual-channel sound)
    uint32_t word0;         // of the file's division entry: the picture width
    uint32_t word1;         // the picture height
};
static_assert(sizeof(QIV_TSANALYZER_REPORT) == 536);

enum : uint32_t {
    QIV_TSANALYZER_NO_ERROR = 0,
    QIV_TSANALYZER_INPUT_FAILED = 1,
    QIV_TSANALYZER_CREATEFILE_FAILED = 2,
    QIV_TSANALYZER_ANALYZE_FAILED = 3,
    QIV_TSANALYZER_DIVIDE_FAILED = 4,
    QIV_TSANALYZER_WRITE_FAILED = 5,
    QIV_TSANALYZER_DISKFULL = 6,
    QIV_TSANALYZER_EXCEPTION = 15,
};

// The caller's side; every call comes on the analysis thread.
class IQivStreamProvider {
public:
    // The size and address of the next chunk (valid until the next call); 0 ends the input.
    virtual uint32_t ReadData(uint8_t** data) = 0;
    // The path of the next output file (made or replaced); null ends the analysis with error 2.
    virtual const char16_t* GetOutputFileName() = 0;
    virtual void OnFileCompleted(const QIV_TSANALYZER_REPORT* report) = 0;
    // The analysis failed; the current output file was closed and deleted.
    virtual void OnError(uint32_t code) = 0;
    // The analysis thread ends (after completion, an error or a stop).
    virtual void OnFinished() = 0;

protected:
    ~IQivStreamProvider() = default;
};

class IQivMpeg2TsAnalyzer {
public:
    // False for a null provider or when the decoder cannot be set up; else the analysis thread runs.
    virtual bool StartAnalysis(IQivStreamProvider* provider) = 0;
    // No provider call follows its return (it waits for one in progress); then the analyzer is
    // deleted once its thread has ended. Called from a provider call (OnFinished, say), it returns at
    // once and the thread deletes the analyzer as it ends.
    virtual void Destroy() = 0;
    virtual ~IQivMpeg2TsAnalyzer() = default;
};

extern "C" __attribute__((visibility("default"))) IQivMpeg2TsAnalyzer* QivCreateMpeg2TSAnalyzer();
