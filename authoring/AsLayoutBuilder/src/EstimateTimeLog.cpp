// EstimateTimeLog: reading, trimming and writing the conversion time history.
#include "EstimateTimeLog.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LProcessorInformation.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "os/Text.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>

namespace Velmora {

namespace {

// Keeps the history of conversion times in an XML file, newest session first. Making a log reads
// the old sessions, BeginSession adds a current one that the converters fill, and destroying the
// log puts that one in front, trims the list and rewrites the whole file. Formats are held as text
// in vectors whose positions match these name tables, which both reading and writing use. Adding
// to a session takes its mutex, so several threads may do it. Errors in reading or writing the
// file end inside the log and do not reach the run.
const char16_t* const kVideoAttributes[] = {u"Codec",         u"SubType",       u"Bitrate",    u"AspectRatio",
                                            u"FrameRate",     u"Size",          u"InterlaceMode", u"ClosedCaption",
                                            u"ModifyMode",    u"EncodeEngine",  u"MultiPassCount"};
// Name i belongs to value i of AudioFormatText, so a new attribute must go to the same position in
// both.
const char16_t* const kAudioAttributes[] = {u"Codec",        u"Mode",          u"ChannelCount",
                                            u"Bitrate",      u"SamplingRate",  u"BitsPerSample"};

template <class... Args>
LString Printf(const char* format, Args... args) {
    // Longer results are cut to 63 characters; snprintf ends the text with a zero in either case.
    char text[64] = {};
    std::snprintf(text, sizeof text, format, args...);
    return LString(Os::Utf8ToUtf16(text));
}

LString Decimal(uint64_t value) {
    return LString(Os::Utf8ToUtf16(std::to_string(value)));
}

// A wide-string to number conversion: leading blanks, an optional sign, the digits that follow; text
// that is no number gives 0.
uint64_t ParseNumber(const LString& text) {
    const std::string narrow = Os::Utf16ToUtf8(text.Text());
    const char* begin = narrow.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin)) != 0) {
        ++begin;
    }
    // A negative number wraps when cast: "-1" becomes 18446744073709551615, and 4294967295 once
    // Read narrows it to 32 bits.
    if (*begin == '-') {
        return static_cast<uint64_t>(std::strtoll(begin, nullptr, 10));
    }
    // Reading stops at the first character that is no digit, so "12abc" gives 12; a number too
    // large for 64 bits gives the largest value.
    return std::strtoull(begin, nullptr, 10);
}

LString BitrateText(int mode, uint32_t bitRate, uint32_t maxBitRate) {
    // Mode 2 writes both rates: 6000000 and 8000000 give "6000000/8000000". Other modes write the
    // first rate alone.
    return mode == 2 ? Printf("%d/%d", static_cast<int>(bitRate), static_cast<int>(maxBitRate))
                     : Printf("%d", static_cast<int>(bitRate));
}

LString VideoCodecText(int codec) {
    switch (codec) {
    case 0:
        return u"RAW-DV";
    case 1:
        return u"DV_AVI";
    case 3:
        return u"MPEG1 PS";
    case 4:
        return u"MPEG1 ES";
    case 5:
        return u"MPEG2 PS";
    case 6:
        return u"MPEG2 TS";
    case 7:
        return u"MPEG2 ES";
    default:
        // Keeps the number of a codec without a name: 2 gives "Unknown(2)".
        return Printf("Unknown(%d)", codec);
    }
}

LString SubTypeText(int codec, int subType) {
    // Sub-types are named only for the MPEG2 codecs 5 to 7. Codec 3 with sub-type 1 gives empty
    // text, not "MICROMV".
    if (codec < 5 || codec > 7) {
        return LString();
    }
    switch (subType) {
    case 1:
        return u"MICROMV";
    case 2:
        return u"Sorvik";
    case 3:
        return u"HD1";
    case 4:
        return u"HD2";
    default:
        return LString();
    }
}

LString AudioCodecText(int codec) {
    switch (codec) {
    case 0:
        return u"RAW-DV";
    case 1:
        return u"DV-AVI";
    case 3:
        return u"MPEG1-L2";
    case 5:
        return u"MPEG2-TS L2";
    case 6:
        return u"MPEG1-L3";
    case 11:
        return u"AC3";
    case 12:
        return u"Wave";
    case 13:
        return u"AUDIO_PCM";
    default:
        return Printf("Unknown(%d)", codec);
    }
}

LString AudioModeText(int mode) {
    static const char16_t* const kModes[] = {u"Unknown", u"Stereo", u"Dual", u"Single", u"JointStereo", u"Multi"};
    // The range is tested before the table is read. Mode 0 gives plain "Unknown", whereas 6 gives
    // "Unknown(6)".
    return mode >= 0 && mode <= 5 ? LString(kModes[mode]) : Printf("Unknown(%d)", mode);
}

LString RequiredAttribute(LXmlFileReader& reader, const char16_t* name) {
    LString value;
    if (!reader.ReadAttributeString(name, value)) {
        // Caught only in EstimateTimeLog::read, outside its loop, so the sessions after the
        // incomplete one are not read either.
        throw NoSuchElementException("EstimateTimeSession::xmlReadAttributeString");
    }
    return value;
}

template <size_t N>
std::vector<LString> ReadFormatText(LXmlFileReader& reader, const char16_t* element,
                                    const char16_t* const (&names)[N]) {
    // Sized to N before anything is read, so each value keeps its table position even when
    // attributes or the whole element are absent.
    std::vector<LString> values(N);
    if (reader.ReadStartElementOnlyChild(element)) {
        for (size_t i = 0; i < N; ++i) {
            reader.ReadAttributeString(names[i], values[i]); // a missing one stays empty
        }
        reader.ReadEndElement();
    }
    return values;
}

template <size_t N>
void ReadRecords(LXmlFileReader& reader, const char16_t* list, const char16_t* const (&names)[N],
                 std::vector<EstimateTimeRecord>& records) {
    // A session without this list is accepted and just has no records of that kind.
    if (!reader.ReadStartElementOnlyChild(list)) {
        return;
    }
    // The first Convert is entered here and the loop moves on to its siblings; an empty list skips
    // the loop, and only the list element is left to close.
    if (reader.ReadStartElementOnlyChild(u"Convert")) {
        do {
            EstimateTimeRecord record;
            // Duration and ConvertTime are required, while the format texts may be missing. The
            // Ratio attribute is not read, since WriteRecords works it out again from these two
            // numbers.
            record.duration = ParseNumber(RequiredAttribute(reader, u"Duration"));
            record.convertTime = ParseNumber(RequiredAttribute(reader, u"ConvertTime"));
            record.source = ReadFormatText(reader, u"Source", names);
            record.destination = ReadFormatText(reader, u"Destination", names);
            records.push_back(std::move(record));
        } while (reader.MoveToNextElement());
        reader.ReadEndElement();
    }
    reader.ReadEndElement();
}

template <size_t N>
void WriteFormatText(LXmlFileWriter& writer, const char16_t* element, const char16_t* const (&names)[N],
                     const std::vector<LString>& values) {
    writer.WriteStartElement(element);
    // Bounded by both sizes, so a shorter vector writes fewer attributes and a longer one never
    // reads past the name table.
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        writer.WriteAttributeString(names[i], values[i]);
    }
    writer.WriteEndElement();
}

template <size_t N>
void WriteRecords(LXmlFileWriter& writer, const char16_t* list, const char16_t* const (&names)[N],
                  const std::vector<EstimateTimeRecord>& records) {
    writer.WriteStartElement(list);
    for (const EstimateTimeRecord& record : records) {
        writer.WriteStartElement(u"Convert");
        writer.WriteAttributeString(u"Duration", Decimal(record.duration));
        writer.WriteAttributeString(u"ConvertTime", Decimal(record.convertTime));
        writer.WriteAttributeString(u"Ratio", EstimateTimeSession::RatioText(record.duration, record.convertTime));
        WriteFormatText(writer, u"Source", names, record.source);
        WriteFormatText(writer, u"Destination", names, record.destination);
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

} // namespace

// ----- session -----

EstimateTimeSession::EstimateTimeSession()
    : m_date(static_cast<int64_t>(std::time(nullptr))), m_count(static_cast<uint32_t>(LProcessorInformation::GetCpuCount())) {
    const LProcessorInformation processor;
    m_family = static_cast<uint32_t>(processor.GetProcessorFamily());
    m_clock = static_cast<uint32_t>(processor.GetProcessorSpeed());
}

EstimateTimeSession::EstimateTimeSession(const LDateTime& date, uint32_t family, uint32_t count, uint32_t clock)
    : m_date(date), m_family(family), m_count(count), m_clock(clock) {}

void EstimateTimeSession::AddVideoConversion(const LVideoFormat& source, const LVideoFormat& destination,
                                             uint64_t duration, uint64_t convertTime) {
    // The record, with all its text formatting, is built before the lock is taken, so other
    // threads wait only for the push.
    EstimateTimeRecord record{duration, convertTime, VideoFormatText(source), VideoFormatText(destination)};
    std::lock_guard lock(m_mutex);
    m_video.push_back(std::move(record));
}

void EstimateTimeSession::AddAudioConversion(const LAudioFormat& source, const LAudioFormat& destination,
                                             uint64_t duration, uint64_t convertTime) {
    EstimateTimeRecord record{duration, convertTime, AudioFormatText(source), AudioFormatText(destination)};
    std::lock_guard lock(m_mutex);
    m_audio.push_back(std::move(record));
}

bool EstimateTimeSession::HasRecords() const {
    std::lock_guard lock(m_mutex);
    return !m_video.empty() || !m_audio.empty();
}

std::vector<EstimateTimeRecord> EstimateTimeSession::GetVideoRecords() const {
    std::lock_guard lock(m_mutex);
    // The copy is made while the lock is held, so the caller can walk it while conversions go on
    // adding records.
    return m_video;
}

std::vector<EstimateTimeRecord> EstimateTimeSession::GetAudioRecords() const {
    std::lock_guard lock(m_mutex);
    return m_audio;
}

std::vector<LString> EstimateTimeSession::VideoFormatText(const LVideoFormat& format) {
    static const char16_t* const kInterlace[] = {u"Unknown", u"TopFieldFirst", u"BottomFieldFirst"};
    static const char16_t* const kModify[] = {u"DontCare", u"Regulate", u"Reencode"};
    static const char16_t* const kEngine[] = {u"KovoMPEG", u"TMPEGEnc"};
    // The eleven values stand in the order of kVideoAttributes. The frame rate is held in
    // hundredths: 2997 is written as "29.97". Interlace, modify and engine numbers outside their
    // tables become "Unknown" and are never used as an index.
    return {
        VideoCodecText(format.codec),
        SubTypeText(format.codec, format.transportStreamKind),
        BitrateText(format.bitRateMode, format.bitRate, format.maxBitRate),
        Printf("%d:%d", static_cast<int>(format.aspectX), static_cast<int>(format.aspectY)),
        Printf("%.2f", static_cast<double>(format.frameRate) * 0.01),
        Printf("%dx%d", static_cast<int>(format.width), static_cast<int>(format.height)),
        format.scanCode == 1 || format.scanCode == 2 ? kInterlace[format.scanCode] : kInterlace[0],
        format.closedCaptions ? u"Yes" : u"No",
        format.conversionState >= 0 && format.conversionState <= 2 ? kModify[format.conversionState] : u"Unknown",
        format.reencode == 0 || format.reencode == 1 ? kEngine[format.reencode] : u"Unknown",
        Printf("%d", static_cast<int>(format.spare2)),
    };
}

std::vector<LString> EstimateTimeSession::AudioFormatText(const LAudioFormat& format) {
    // The six values stand in the order of kAudioAttributes. For audio, auxiliary1 decides the
    // form of the bitrate text and auxiliary2 supplies its second number.
    return {
        AudioCodecText(format.codec),
        AudioModeText(format.audioMode),
        Decimal(format.channels),
        BitrateText(format.auxiliary1, format.bitRate, static_cast<uint32_t>(format.auxiliary2)),
        Decimal(format.samplingRate),
        Decimal(format.bitsPerSample),
    };
}

LString EstimateTimeSession::RatioText(uint64_t duration, uint64_t convertTime) {
    // Avoids the division by zero. Otherwise the ratio is duration over conversion time: 600 and
    // 400 give "1.500", so a larger value means a faster conversion.
    if (convertTime == 0) {
        return u"0.000";
    }
    return Printf("%.3f", static_cast<double>(duration) / static_cast<double>(convertTime));
}

std::unique_ptr<EstimateTimeSession> EstimateTimeSession::Read(LXmlFileReader& reader) {
    // Read first, while the reader still stands on the Session element; the calls below move it
    // into the children.
    const LDateTime date(RequiredAttribute(reader, u"Date"));
    // Stay 0 when the processor elements are missing. The element names must match those in Write
    // exactly, or the values in existing files would no longer be found.
    uint32_t values[3] = {};
    if (reader.ReadStartElementOnlyChild(u"RuntimeEnviroment")) {
        if (reader.ReadStartElementOnlyChild(u"Processor")) {
            values[0] = static_cast<uint32_t>(ParseNumber(RequiredAttribute(reader, u"Family")));
            values[1] = static_cast<uint32_t>(ParseNumber(RequiredAttribute(reader, u"Count")));
            values[2] = static_cast<uint32_t>(ParseNumber(RequiredAttribute(reader, u"Clock")));
            reader.ReadEndElement();
        }
        reader.ReadEndElement();
    }
    auto session = std::make_unique<EstimateTimeSession>(date, values[0], values[1], values[2]);
    // The record lists are filled without the lock, because no other thread can know this session
    // yet.
    ReadRecords(reader, u"Video", kVideoAttributes, session->m_video);
    ReadRecords(reader, u"Audio", kAudioAttributes, session->m_audio);
    return session;
}

void EstimateTimeSession::Write(LXmlFileWriter& writer) const {
    // Held for the whole session, so a conversion that finishes meanwhile waits to add its record
    // and the element is written from one state. Nothing called from here may take the same mutex
    // again.
    std::lock_guard lock(m_mutex);
    LString date;
    m_date.ToStringForProjectFile(date);
    writer.WriteStartElement(u"Session");
    writer.WriteAttributeString(u"Date", date);
    writer.WriteStartElement(u"RuntimeEnviroment");
    writer.WriteStartElement(u"Processor");
    writer.WriteAttributeString(u"Family", Decimal(m_family));
    writer.WriteAttributeString(u"Count", Decimal(m_count));
    writer.WriteAttributeString(u"Clock", Decimal(m_clock));
    writer.WriteEndElement();
    writer.WriteEndElement();
    WriteRecords(writer, u"Video", kVideoAttributes, m_video);
    WriteRecords(writer, u"Audio", kAudioAttributes, m_audio);
    writer.WriteEndElement();
}

// ----- log -----

namespace {

LString DefaultPath() {
    // A failure to find the base path must not stop the run: the empty path lets the log work in
    // memory, and write then leaves without making a file.
    try {
        LString path(LUnique::GetInstance()->GetWorkAndCaptureBasePath());
        path.Append(u"/EstimateTime.xml");
        return path;
    } catch (...) {
        return LString();
    }
}

} // namespace

EstimateTimeLog::EstimateTimeLog() : EstimateTimeLog(DefaultPath()) {}

EstimateTimeLog::EstimateTimeLog(const LString& path) : m_path(path) {
    read();
}

EstimateTimeLog::~EstimateTimeLog() {
    close();
}

EstimateTimeSession* EstimateTimeLog::BeginSession() {
    try {
        // The session belongs to the log and the returned pointer is borrowed. Calling this again
        // destroys the previous current session without writing it. On failure the result is null,
        // and the run goes on without a session.
        m_current = std::make_unique<EstimateTimeSession>();
    } catch (...) {
        m_current.reset();
    }
    return m_current.get();
}

void EstimateTimeLog::read() {
    try {
        LXmlFileReader reader(m_path);
        reader.ReadStartElement(u"EstimateTimeLog");
        reader.ReadStartElement(u"Session");
        do {
            // Added only once it has been read completely, so an exception inside Read leaves no
            // half-filled session in the list.
            m_sessions.push_back(EstimateTimeSession::Read(reader));
        } while (reader.MoveToNextElement());
    } catch (...) {
        // A missing attribute drops the session being read; a missing or damaged file gives what was
        // read so far. Either way the next write replaces the file.
    }
}

void EstimateTimeLog::close() {
    try {
        // The new session goes to the front, which keeps the list newest first. Without a current
        // session the ones read earlier are still written back.
        if (m_current) {
            m_sessions.insert(m_sessions.begin(), std::move(m_current));
        }
        // Since the newest come first, cutting the tail drops the oldest sessions. The test before
        // it makes sure that resize only shrinks the list and never adds null entries, which write
        // would dereference.
        if (m_sessions.size() > MAX_SESSIONS) {
            m_sessions.resize(MAX_SESSIONS);
        }
        write();
    } catch (...) {
        // the log never fails a run
    }
    m_sessions.clear();
}

void EstimateTimeLog::write() {
    if (m_path.IsEmpty()) {
        return;
    }
    LXmlFileWriter writer(m_path);
    writer.WriteStartElement(u"EstimateTimeLog");
    writer.WriteAttributeString(u"Version", u"1.00");
    for (const std::unique_ptr<EstimateTimeSession>& session : m_sessions) {
        // A run that converted nothing leaves no element in the file. HasRecords takes the
        // session's lock and releases it before Write takes it again.
        if (!session->HasRecords()) {
            continue;
        }
        try {
            session->Write(writer);
        } catch (const FileErrorException&) {
            writer.WriteEndElement();
            break;
        }
    }
    writer.WriteEndElement();
    writer.Close();
}

} // namespace Velmora
