// EstimateTimeLog: the rolling history of how long conversions really took ("EstimateTime.xml" in
// the work-and-capture base folder), kept for inspection.
#pragma once

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class LXmlFileReader;
class LXmlFileWriter;
struct LAudioFormat;
struct LVideoFormat;

// One conversion: media seconds, wall-clock seconds and the two format texts (the values of the
// "Source" and "Destination" attributes, in their fixed order).
struct EstimateTimeRecord {
    uint64_t duration = 0;
    uint64_t convertTime = 0;
    std::vector<LString> source;
    std::vector<LString> destination;
};

// The sessions of one conversion run: when it began, on which processor, and its records. Records
// may be added from any thread.
class EstimateTimeSession {
public:
    // Now, and the processor's family, count and clock.
    EstimateTimeSession();
    // The given values, without records (sessions read back from the file).
    EstimateTimeSession(const LDateTime& date, uint32_t family, uint32_t count, uint32_t clock);

    void AddVideoConversion(const LVideoFormat& source, const LVideoFormat& destination, uint64_t duration,
                            uint64_t convertTime);
    void AddAudioConversion(const LAudioFormat& source, const LAudioFormat& destination, uint64_t duration,
                            uint64_t convertTime);
    bool HasRecords() const;

    const LDateTime& GetDate() const { return m_date; }
    uint32_t GetProcessorFamily() const { return m_family; }
    uint32_t GetProcessorCount() const { return m_count; }
    uint32_t GetClock() const { return m_clock; }
    std::vector<EstimateTimeRecord> GetVideoRecords() const;
    std::vector<EstimateTimeRecord> GetAudioRecords() const;

    // The format texts, attribute values in the order of the file.
    static std::vector<LString> VideoFormatText(const LVideoFormat& format);
    static std::vector<LString> AudioFormatText(const LAudioFormat& format);
    // "%.3f" of duration / convert time; "0.000" when the conversion took no measurable time.
    static LString RatioText(uint64_t duration, uint64_t convertTime);

    // The session at the reader's current "Session" element. NoSuchElementException
    // "EstimateTimeSession::xmlReadAttributeString" when a required attribute is missing.
    static std::unique_ptr<EstimateTimeSession> Read(LXmlFileReader& reader);
    void Write(LXmlFileWriter& writer) const;

private:
    LDateTime m_date;
    uint32_t m_family = 0;
    uint32_t m_count = 0;
    uint32_t m_clock = 0;
    mutable std::mutex m_mutex;
    std::vector<EstimateTimeRecord> m_video;
    std::vector<EstimateTimeRecord> m_audio;
};

// Owned by a conversion run: reads the history when made, writes it back with the run's session in
// front (at most ten sessions kept) when destroyed. Nothing here throws to the caller.
class EstimateTimeLog {
public:
    static constexpr size_t MAX_SESSIONS = 10;

    // The file in the work-and-capture base folder.
    EstimateTimeLog();
    explicit EstimateTimeLog(const LString& path);
    ~EstimateTimeLog();
    EstimateTimeLog(const EstimateTimeLog&) = delete;
    EstimateTimeLog& operator=(const EstimateTimeLog&) = delete;

    // A new current session (an earlier current one is dropped); null when it cannot be made.
    EstimateTimeSession* BeginSession();
    EstimateTimeSession* GetCurrentSession() const { return m_current.get(); }
    // The sessions read from the file, newest first.
    size_t GetSessionCount() const { return m_sessions.size(); }
    const EstimateTimeSession& GetSession(size_t index) const { return *m_sessions.at(index); }
    const LString& GetFilePath() const { return m_path; }

private:
    void read();
    void close();
    void write();

    LString m_path;
    std::vector<std::unique_ptr<EstimateTimeSession>> m_sessions;
    std::unique_ptr<EstimateTimeSession> m_current;
};

} // namespace Velmora
