// The recording graphs and their source.
#include "LineInGraphDoubles/RecordingLineInGraph.h"

namespace Velmora {

namespace {

// Builds graphs that do no media work: each one turns a call into a text line or a byte count in
// the one source that made it. The source registers itself as the keeper source for its lifetime,
// and its Create hands out the graphs. The graphs hold a reference to it, so it must outlive them.
// The log, the counters and the scripted answers are shared by all graphs of that source, under
// one lock.
class RecordingGraph final : public ILLineInGraphKeeper {
public:
    explicit RecordingGraph(RecordingLineInGraphSource& source) : m_source(source) {}

    void Release() override {
        // Recorded before the delete, because m_source is a member of the object that goes away.
        m_source.Record("Release");
        delete this;
    }
    int Open(const LineInPictureFormat& format) override {
        m_source.Record("Open " + std::to_string(format.width) + "x" + std::to_string(format.height) + " " +
                        std::to_string(format.aspectHorizontal) + ":" +
                        std::to_string(format.aspectVertical) + " system " +
                        std::to_string(format.videoSystem));
        return m_source.OpenResult();
    }
    int Run() override {
        // The call counts as a run even when the scripted answer that follows is a failure.
        m_source.RecordRun();
        return m_source.RunResult();
    }
    void Stop() override { m_source.Record("Stop"); }
    void Close() override { m_source.Record("Close"); }
    void SetVideoWindow(HWND window) override {
        m_source.Record(window ? "SetVideoWindow" : "SetVideoWindow null");
    }
    void Hide() override { m_source.Record("Hide"); }
    void PutData(const uint8_t*, size_t count) override {
        m_source.RecordData(count, !m_put);
        m_put = true;
    }

private:
    RecordingLineInGraphSource& m_source;
    bool m_put = false;
};

} // namespace

RecordingLineInGraphSource::RecordingLineInGraphSource() {
    SetLineInGraphKeeperSource(this);
}

RecordingLineInGraphSource::~RecordingLineInGraphSource() {
    SetLineInGraphKeeperSource(nullptr);
}

void RecordingLineInGraphSource::SetOpenResult(int result) {
    std::lock_guard guard(m_lock);
    m_openResult = result;
}

void RecordingLineInGraphSource::SetRunResult(int result) {
    std::lock_guard guard(m_lock);
    m_runResult = result;
}

void RecordingLineInGraphSource::SetCreateFails(bool fails) {
    std::lock_guard guard(m_lock);
    m_createFails = fails;
}

std::vector<std::string> RecordingLineInGraphSource::Calls() const {
    std::lock_guard guard(m_lock);
    return m_calls;
}

uint64_t RecordingLineInGraphSource::BytesPut() const {
    std::lock_guard guard(m_lock);
    return m_bytes;
}

uint64_t RecordingLineInGraphSource::BytesPutBeforeRun() const {
    std::lock_guard guard(m_lock);
    return m_bytesBeforeRun;
}

int RecordingLineInGraphSource::GraphsMade() const {
    std::lock_guard guard(m_lock);
    return m_made;
}

ILLineInGraphKeeper* RecordingLineInGraphSource::Create() {
    {
        std::lock_guard guard(m_lock);
        if (m_createFails) {
            m_calls.push_back("Create failed");
            return nullptr;
        }
        ++m_made;
        m_calls.push_back("Create");
    }
    // Reached only when creation is allowed, so GraphsMade leaves out the attempts listed as
    // "Create failed". The caller owns the graph and ends it with Release.
    return new RecordingGraph(*this);
}

void RecordingLineInGraphSource::Record(const std::string& call) {
    std::lock_guard guard(m_lock);
    m_calls.push_back(call);
}

void RecordingLineInGraphSource::RecordData(size_t count, bool first) {
    std::lock_guard guard(m_lock);
    if (first) {
        m_calls.push_back("PutData");
    }
    m_bytes += count;
}

void RecordingLineInGraphSource::RecordRun() {
    std::lock_guard guard(m_lock);
    m_calls.push_back("Run");
    // Only the first Run of the whole source takes the snapshot, whichever graph it comes from.
    // With puts of 100 and 50 bytes, Run, then 30 more, BytesPutBeforeRun stays 150 while BytesPut
    // reaches 180.
    if (!m_ran) {
        m_ran = true;
        m_bytesBeforeRun = m_bytes;
    }
}

int RecordingLineInGraphSource::OpenResult() const {
    std::lock_guard guard(m_lock);
    return m_openResult;
}

int RecordingLineInGraphSource::RunResult() const {
    std::lock_guard guard(m_lock);
    return m_runResult;
}

} // namespace Velmora
