// Preview graphs that record what their owner asks of them and answer as the test says.
#pragma once

#include "LineInGraphKeeper/ILLineInGraphKeeper.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

// While it lives, CreateLineInGraphKeeper makes its graphs. Each call of any of them is listed in
// order ("Open 720x480 4:3 system 1", "Run", "SetVideoWindow", "Hide", "Stop", "Close", "Release");
// PutData is counted, not listed, except for the first call of each graph ("PutData"). Thread-safe:
// the graphs are called from the owner's reader and receiver threads.
class RecordingLineInGraphSource : public LineInGraphKeeperSource {
public:
    RecordingLineInGraphSource();
    ~RecordingLineInGraphSource() override;
    RecordingLineInGraphSource(const RecordingLineInGraphSource&) = delete;
    RecordingLineInGraphSource& operator=(const RecordingLineInGraphSource&) = delete;

    // What the graphs made from now on answer to Open and Run (0 at first).
    void SetOpenResult(int result);
    void SetRunResult(int result);
    // No graph can be made (the factory answers null).
    void SetCreateFails(bool fails);

    std::vector<std::string> Calls() const;
    // The bytes every graph was given, and the count of them when Run was first called.
    uint64_t BytesPut() const;
    uint64_t BytesPutBeforeRun() const;
    int GraphsMade() const;

    ILLineInGraphKeeper* Create() override;

    // For the graphs.
    void Record(const std::string& call);
    void RecordData(size_t count, bool first);
    void RecordRun();
    int OpenResult() const;
    int RunResult() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    uint64_t m_bytes = 0;
    uint64_t m_bytesBeforeRun = 0;
    bool m_ran = false;
    int m_made = 0;
    int m_openResult = 0;
    int m_runResult = 0;
    bool m_createFails = false;
};

} // namespace Velmora
