// AsVRProject: disc texts, times, pictures, entry points, durations and free space of the open
// DVD-VR project.
#include "AsVRProject.h"

#include "AsVRCharset.h"
#include "AsVREngine.h"
#include "AsVRErrorTable.h"
#include "AsVRStrings.h"

#include "CoreKit/Log.h"

#include <cstring>
#include <vector>

using Velmora::LDateTime;
using Velmora::LFILE_LOG;
using Velmora::LString;

namespace {

// Runs the disc-information operations on one engine record. A public operation first tests that
// the record is open and, where a program is named, that its index is below the engine's current
// count; only then does it call the engine. Names also pass through the disc's character set, read
// from the engine each time, so nothing cached here can go stale. Refusals made here are
// InvalidOperation without a project and InvalidParameter for a bad index or text, while most
// engine failures go through ReportIfFailed. Output arguments of the public getters are written
// only on success.
constexpr int64_t kTicksPerSecond = 90000;

// Wraps a frame number as an engine time with unit 0. The braces zero the record first, so a field
// not set here does not carry stray data into the engine.
AS_DashVRTime Position(int64_t frame) {
    AS_DashVRTime time{};
    time.unit = 0;
    time.value = frame;
    return time;
}

} // namespace

// The braces zero the record, which is what makes IsOpen answer false until something fills it in.
AsVRProject::AsVRProject() : m_record(new AS_DashVR{}) {}
AsVRProject::~AsVRProject() = default;

// Looks at the leading four bytes of the record; any nonzero value counts as open. Copying them
// with memcpy avoids reading the record through a pointer of another type.
bool AsVRProject::IsOpen() const {
    uint32_t id = 0;
    std::memcpy(&id, m_record.get(), sizeof id);
    return id != 0;
}

// Both a closed project and a failed query give 0, so callers that compare an index with this
// count then refuse every program.
uint32_t AsVRProject::GetProgramCount() {
    LFILE_LOG(u"AsVRProject::GetProgramCount \n");
    if (!IsOpen()) {
        return 0;
    }
    uint32_t count = 0;
    if (ReportIfFailed(VREngine().GetProgramCount(m_record.get(), &count)).IsError()) {
        return 0;
    }
    return count;
}

// The shared gate of the operations that take a signed program index. It returns a default error
// object when the program exists, and it asks the engine for the count each time, so a deletion is
// taken into account at once.
LAsVRError AsVRProject::checkProgram(int program) {
    if (!IsOpen()) {
        return InvalidOperation();
    }
    // The cast lets one comparison refuse negative indexes too: with 3 programs, 0 to 2 pass, 3
    // fails, and -1 becomes 4294967295 and fails.
    if (static_cast<uint32_t>(program) >= GetProgramCount()) {
        return InvalidParameter();
    }
    return LAsVRError();
}

// Makes the same two tests as checkProgram, but on an index that is already unsigned, so no cast
// is needed.
LAsVRError AsVRProject::DeleteProgram(uint32_t program) {
    LFILE_LOG(u"AsVRProject::DeleteProgram : %d\n", static_cast<int>(program));
    if (!IsOpen()) {
        return InvalidOperation();
    }
    if (program >= GetProgramCount()) {
        return InvalidParameter();
    }
    return ReportIfFailed(VREngine().DeleteProgram(m_record.get(), program));
}

LAsVRError AsVRProject::SetCharset(int charset) {
    LFILE_LOG(u"AsVRProject::SetCharset \n");
    if (!IsOpen()) {
        return InvalidOperation();
    }
    // This one value is refused before the engine sees it; any other value is left for the engine
    // to judge.
    if (charset == kCharsetRefused) {
        return InvalidParameter();
    }
    return ReportIfFailed(VREngine().SetCharset(m_record.get(), charset));
}

// Does not test IsOpen, so callers must have done that already. The argument is written only when
// the engine call succeeds.
bool AsVRProject::getCharset(int& charset) {
    LFILE_LOG(u"AsVRProject::GetCharset \n");
    int32_t value = 0;
    if (ReportIfFailed(VREngine().GetCharset(m_record.get(), &value)).IsError()) {
        return false;
    }
    charset = value;
    return true;
}

// Reads the character set first because the encoding depends on it. The record is filled only when
// both steps succeed; callers turn a false result into InvalidParameter, whichever step failed.
bool AsVRProject::encodeName(const LString& primary, const LString& text, AS_DashVRText& record) {
    int charset = 0;
    if (!getCharset(charset)) {
        return false;
    }
    const std::optional<AS_DashVRText> encoded = EncodeNameText(charset, primary, text);
    if (!encoded) {
        return false;
    }
    record = *encoded;
    return true;
}

// The reverse of encodeName. An unreadable character set and an undecodable record give the same
// InvalidParameter, and the name keeps its old value in both cases.
LAsVRError AsVRProject::decodeName(const AS_DashVRText& record, LString& name) {
    int charset = 0;
    if (!getCharset(charset)) {
        return InvalidParameter();
    }
    const std::optional<LString> text = DecodeNameText(charset, record);
    if (!text) {
        return InvalidParameter();
    }
    name = *text;
    return LAsVRError();
}

LAsVRError AsVRProject::SetDiscName(const LString& primary, const LString& text) {
    LFILE_LOG(u"AsVRProject::SetDiscName \n");
    if (!IsOpen()) {
        return InvalidOperation();
    }
    // Encoding comes before the engine call, so a text that cannot be encoded leaves the disc name
    // unchanged.
    AS_DashVRText record{};
    if (!encodeName(primary, text, record)) {
        return InvalidParameter();
    }
    return ReportIfFailed(VREngine().SetDiscName(m_record.get(), &record));
}

// Works as SetDiscName does, with checkProgram in place of the plain open test because a program
// index is involved.
LAsVRError AsVRProject::SetProgramName(int program, const LString& primary, const LString& text) {
    LFILE_LOG(u"AsVRProject::SetProgramName [ programID = %d ] \n", program);
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    AS_DashVRText record{};
    if (!encodeName(primary, text, record)) {
        return InvalidParameter();
    }
    return ReportIfFailed(VREngine().SetProgramText(m_record.get(), static_cast<uint32_t>(program), &record));
}

LAsVRError AsVRProject::GetDiscName(LString& name) {
    LFILE_LOG(u"AsVRProject::GetDiscName \n");
    if (!IsOpen()) {
        return InvalidOperation();
    }
    AS_DashVRText record{};
    // An engine failure is returned as it is; only a failure to decode what was read becomes
    // InvalidParameter.
    if (LAsVRError error = ReportIfFailed(VREngine().GetDiscName(m_record.get(), &record)); error.IsError()) {
        return error;
    }
    return decodeName(record, name);
}

LAsVRError AsVRProject::GetProgramName(int program, LString& name) {
    LFILE_LOG(u"AsVRProject::GetProgramName [ programID = %d ] \n", program);
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    AS_DashVRText record{};
    if (LAsVRError error = ReportIfFailed(VREngine().GetProgramText(m_record.get(), static_cast<uint32_t>(program), &record));
        error.IsError()) {
        return error;
    }
    return decodeName(record, name);
}

// Station names use their own encoding and engine call, not the text record of program names. The
// encoded item is passed as bytes with an explicit size.
LAsVRError AsVRProject::SetProgramStationName(int program, const LString& name) {
    LFILE_LOG(u"AsVRProject::SetProgramStationName [ programID = %d StationName = %s]  \n", program, name.GetString());
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    int charset = 0;
    if (!getCharset(charset)) {
        return InvalidParameter();
    }
    const std::optional<std::string> item = EncodeStationText(charset, name);
    if (!item) {
        return InvalidParameter();
    }
    return ReportIfFailed(VREngine().SetProgramTextData(m_record.get(), static_cast<uint32_t>(program),
                                                  static_cast<uint16_t>(item->size()),
                                                  reinterpret_cast<const uint8_t*>(item->data())));
}

// Reads in two steps: the engine first gives the item's size, then fills a buffer made from it.
// The character set is needed only for decoding, so it is read last.
LAsVRError AsVRProject::GetProgramStationName(int program, LString& name) {
    LFILE_LOG(u"AsVRProject::GetProgramStationName \n");
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    const AsVREngine& engine = VREngine();
    uint16_t size = 0;
    if (LAsVRError error = ReportIfFailed(engine.GetProgramTextDataSize(m_record.get(), static_cast<uint32_t>(program), &size));
        error.IsError()) {
        return error;
    }
    // An item holds at least its two header bytes and the terminator.
    if (size < 3) {
        return InvalidParameter();
    }
    // The buffer has three times the reported size and starts zeroed, while the engine and the
    // decoder are both given the size itself. The smallest accepted size, 3, gives 9 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(size) * 3, 0);
    if (LAsVRError error =
            ReportIfFailed(engine.GetProgramTextData(m_record.get(), static_cast<uint32_t>(program), size, buffer.data()));
        error.IsError()) {
        return error;
    }
    int charset = 0;
    if (!getCharset(charset)) {
        return InvalidParameter();
    }
    const std::optional<LString> text = DecodeStationText(charset, buffer.data(), size);
    if (!text) {
        return InvalidParameter();
    }
    name = *text;
    return LAsVRError();
}

// Stores the time on cell 0 of the program, the same cell GetProgramTime reads, so the two must
// keep using the same index.
LAsVRError AsVRProject::SetProgramTime(int program, const LDateTime& time) {
    LFILE_LOG(u"AsVRProject::SetProgramTime [ programID = %d ]  \n", program);
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    AS_DashVRDate date{};
    date.year = static_cast<int16_t>(time.GetYear());
    date.month = static_cast<uint8_t>(time.GetMonth());
    date.day = static_cast<uint8_t>(time.GetDay());
    date.hour = static_cast<uint8_t>(time.GetHour());
    date.minute = static_cast<uint8_t>(time.GetMinute());
    date.second = static_cast<uint8_t>(time.GetSecond());
    date.zero = 0;
    return ReportIfFailed(VREngine().SetProgramCellTime(m_record.get(), static_cast<uint32_t>(program), 0, &date));
}

LAsVRError AsVRProject::GetProgramTime(int program, LDateTime& time) {
    LFILE_LOG(u"AsVRProject::GetProgramTime \n");
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    AS_DashVRDate date{};
    const LAsVRError error = ReportIfFailed(VREngine().GetProgramCellTime(m_record.get(), static_cast<uint32_t>(program), 0, &date));
    // Date and time are set together or not at all, so a failed read leaves the caller's value
    // whole.
    if (!error.IsError()) {
        time.SetDate(date.year, date.month, date.day);
        time.SetTime(date.hour, date.minute, date.second);
    }
    return error;
}

LAsVRError AsVRProject::SetProgramPictureFrame(int program, int64_t frame) {
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    const AS_DashVRTime position = Position(frame);
    return ReportIfFailed(VREngine().SetProgramPicture(m_record.get(), static_cast<uint32_t>(program), 0, &position));
}

LAsVRError AsVRProject::AddEntryPoint(int program, int64_t frame) {
    LFILE_LOG(u"AsVRProject::AddProgramEntrypoint \n");
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    const AS_DashVRTime position = Position(frame);
    // The engine reports the new entry point's index here; it is needed for the call but not
    // passed on to the caller.
    uint32_t index = 0;
    return ReportIfFailed(VREngine().AddProgramEntrypoint(m_record.get(), static_cast<uint32_t>(program), &position, &index));
}

// The picture belongs to the disc, so there is no program index to check and an open project is
// enough. The cast to int shortens the frame for the log line only; the engine gets the full
// 64-bit value.
LAsVRError AsVRProject::SetDiscPictureFrame(int64_t frame) {
    LFILE_LOG(u"AsVRProject::SetDiscPictureFrame [ Frame = %d] \n", static_cast<int>(frame));
    if (!IsOpen()) {
        return InvalidOperation();
    }
    const AS_DashVRTime position = Position(frame);
    return ReportIfFailed(VREngine().SetDiscPicture(m_record.get(), 0, 0, &position));
}

LAsVRError AsVRProject::SetVolumeName(const LString& name) {
    if (!IsOpen()) {
        return InvalidOperation();
    }
    // The record points into text held by this local object, which must therefore live until the
    // engine call has returned.
    const AsVRStringIn record(name);
    return ReportIfFailed(VREngine().SetVolumeName(m_record.get(), record.Record()));
}

// Writes the count even on failure, so the caller must look at the error first. Failures here and
// in getCellDuration are returned without ReportIfFailed.
LAsVRError AsVRProject::getCellCount(uint32_t program, uint32_t& count) {
    LFILE_LOG(u"AsVRProject::GetProgramInCellCount \n");
    uint32_t value = 0;
    const LAsVRError error = VREngine().GetProgramCellCount(m_record.get(), program, &value);
    count = value;
    return error;
}

LAsVRError AsVRProject::getCellDuration(uint32_t program, uint32_t cell, uint32_t count, int64_t& seconds) {
    LFILE_LOG(u"AsVRProject::GetCellDuration \n");
    // The caller passes in the count it has already read, which saves asking the engine again for
    // every cell.
    if (cell >= count) {
        return InvalidParameter();
    }
    AS_DashVRTime duration{};
    const LAsVRError error = VREngine().GetProgramCellDuration(m_record.get(), program, cell, &duration);
    if (!error.IsError()) {
        // Integer division drops the part of a second: 225000 ticks / 90000 gives 2 seconds.
        seconds = duration.value / kTicksPerSecond;
    }
    return error;
}

// Adds up the whole seconds of the program's cells. For cells of 225000 and 450000 ticks the loop
// adds 2 and 5 and gives 7; a program without cells gives 0.
LAsVRError AsVRProject::GetProgramDuration(int program, int64_t& duration) {
    LFILE_LOG(u"AsVRProject::GetProgramDuration \n");
    if (LAsVRError error = checkProgram(program); error.IsError()) {
        return error;
    }
    uint32_t count = 0;
    if (LAsVRError error = getCellCount(static_cast<uint32_t>(program), count); error.IsError()) {
        return error;
    }
    int64_t sum = 0;
    for (uint32_t cell = 0; cell < count; ++cell) {
        int64_t seconds = 0;
        // One unreadable cell ends the whole query, and the partial sum is dropped with the
        // caller's duration untouched.
        if (LAsVRError error = getCellDuration(static_cast<uint32_t>(program), cell, count, seconds); error.IsError()) {
            return error;
        }
        sum += seconds;
    }
    duration = sum;
    return LAsVRError();
}

LAsVRError AsVRProject::GetDiskFreeSpace(uint64_t& bytes) {
    LFILE_LOG(u"AsVRProject::GetDiskFreeSpace \n");
    if (!IsOpen()) {
        return InvalidOperation();
    }
    uint64_t value = 0;
    const LAsVRError error = ReportIfFailed(VREngine().GetFreeSpace(m_record.get(), &value));
    if (!error.IsError()) {
        bytes = value;
    }
    return error;
}
