// The scripted engine table.
#include "ScriptedEngine.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>

namespace Scripted {

namespace {

// Replaces the authoring engine with a table of small functions that all work on this one global
// script. Each entry passes through Answer, which records the call and takes the next queued code.
// Entries that fill an output do so only after a 0 answer, whereas entries that keep what they
// were sent store it even when the answer is an error. Install has to run before the code under
// test calls the engine. Nothing here takes a lock, so calls must not overlap between threads.
Script g_script;

// The call is recorded before the answer is chosen, so failed calls count too. A queue of {-61001}
// gives -61001 once and 0 from then on. Looking up with find keeps the map free of empty entries
// for functions that were never scripted.
AS_Error Answer(const char* name) {
    g_script.calls.emplace_back(name);
    auto found = g_script.answers.find(name);
    if (found == g_script.answers.end() || found->second.empty()) {
        return 0;
    }
    const AS_Error code = found->second.front();
    found->second.pop_front();
    return code;
}

// A null record and a null text both read as empty. Otherwise the text must end with a zero unit,
// because the record's length is not consulted.
std::u16string Read(const AS_String* s) {
    return s && s->text ? std::u16string(static_cast<const char16_t*>(s->text)) : std::u16string();
}

// The length counts UTF-16 units including the terminator, so it must be at least 1. With a length
// of 4, "Scripted" is cut to "Scr" plus the zero unit.
void Write(AS_String* out, const std::u16string& text) {
    auto* units = static_cast<char16_t*>(out->text);
    const size_t count = std::min<size_t>(text.size(), out->length - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), units);
    units[count] = u'\0';
}

// The return leaves the lambda that uses the macro, so whatever follows it, such as filling an
// output, is skipped on a nonzero code. The variable lives only inside the if and cannot clash
// with names in the entry.
#define CODE_OR_RETURN(name)                                                                                 \
    if (AS_Error code = Answer(name)) return code

// The entries are matched to the table's members by position alone. Two neighbours with the same
// signature, such as the disc-name and program-text pairs have among their kind, could be swapped
// without a compile error, so keep the order of AsVREngine. The lambdas capture nothing and reach
// the test's data only through g_script.
const AsVREngine kTable{
    [](const AS_String* n) { g_script.applicationName = Read(n); return Answer("AS_Init"); },
    [](const AS_String* p) { g_script.logFile = Read(p); return Answer("AS_SetLogFile"); },
    [] { return Answer("AS_Quit"); },
    [](AS_String* m) { CODE_OR_RETURN("AS_GetErrorMessage"); Write(m, g_script.errorMessage); return 0; },
    [](uint32_t* c) { CODE_OR_RETURN("AS_GetDeviceCount"); *c = g_script.deviceCount; return 0; },
    [](uint32_t i, AS_Device* d) {
        CODE_OR_RETURN("AS_SelectDevice");
        // Drive 0 gets id 1, so a filled handle differs from a zeroed one. Only the first four
        // bytes of the record are written.
        const uint32_t id = i + 1;
        std::memcpy(d, &id, sizeof id);
        return 0;
    },
    [](const AS_Device*) { return Answer("AS_Device_Deselect"); },
    [](const AS_Device*, AS_DeviceCaps* c) { CODE_OR_RETURN("AS_Device_GetCaps"); *c = AS_DeviceCaps{1, 2, 3, 4, 5}; return 0; },
    [](const AS_Device*, AS_String* n) { CODE_OR_RETURN("AS_Device_GetName"); Write(n, u"Scripted"); return 0; },
    [](const AS_Device*, AS_String* a, AS_String* b, AS_String* c) {
        CODE_OR_RETURN("AS_Device_GetIDStrings");
        // The second string is the one the manager's tests read back as the product.
        Write(a, u"V"); Write(b, u"P"); Write(c, u"1");
        return 0;
    },
    [](const AS_Device*, uint32_t* c) { CODE_OR_RETURN("AS_Device_GetSpeedCount"); *c = 2; return 0; },
    [](const AS_Device*, uint32_t i, uint32_t* s) { CODE_OR_RETURN("AS_Device_GetSpeedValue"); *s = 4 * (i + 1); return 0; },
    [](const AS_Device*, uint32_t) { return Answer("AS_Device_SetSpeed"); },
    [](const AS_Device*, uint32_t, int32_t* s) { CODE_OR_RETURN("AS_Device_GetState"); *s = g_script.driveState; return 0; },
    [](const AS_Device*, int32_t* s) { CODE_OR_RETURN("AS_Device_GetMediaState"); *s = g_script.mediaState; return 0; },
    [](const AS_Device*, int32_t e) { g_script.eject = e; return Answer("AS_Device_SetMediaEject"); },
    [](const AS_Device*, int32_t tv, AS_DashVR* p) {
        // Stored before the answer is taken, so a test can see the requested value even when
        // creation is scripted to fail.
        g_script.createTv = tv;
        CODE_OR_RETURN("AS_Device_CreateDashVR");
        const uint32_t id = 7;
        std::memcpy(p, &id, sizeof id);
        return 0;
    },
    [](const AS_Device*, AS_DashVR* p) {
        CODE_OR_RETURN("AS_Device_OpenDashVR");
        // Opening gives the same id as creating, and no entry reads it back, so a test tells the
        // two paths apart by the recorded call names.
        const uint32_t id = 7;
        std::memcpy(p, &id, sizeof id);
        return 0;
    },
    [](const AS_DashVR*, const AS_DashVRVideo* v, uint32_t n, const AS_DashVRAudio* a) {
        g_script.video = *v;
        // Kept apart from the copy below, because a null array and an empty one both leave the
        // audio list empty when n is 0. With a larger n the array must hold n records.
        g_script.audioArrayGiven = a != nullptr;
        g_script.audio.assign(a, a + n);
        return Answer("AS_DashVR_PrepareRecording");
    },
    [](const AS_DashVR*, int32_t m) { g_script.streamOverride = m; return Answer("AS_DashVR_SetStreamOverride"); },
    [](const AS_DashVR*) { return Answer("AS_DashVR_StartRecording"); },
    [](const AS_DashVR*, const void*, uint32_t) { return Answer("AS_DashVR_Write"); },
    [](const AS_DashVR*, uint32_t*, uint32_t*) { return Answer("AS_DashVR_StopRecording"); },
    [](const AS_DashVR*) { return Answer("AS_DashVR_FinishRecording"); },
    [](const AS_DashVR*, int32_t f) { g_script.closeFlag = f; return Answer("AS_DashVR_Close"); },
    [](const AS_DashVR*, int32_t* tv) { CODE_OR_RETURN("AS_DashVR_GetTVSystem"); *tv = g_script.tv; return 0; },
    [](const AS_DashVR*, uint32_t* c) { CODE_OR_RETURN("AS_DashVR_GetProgramCount"); *c = g_script.programCount; return 0; },
    [](const AS_DashVR*, uint32_t) { return Answer("AS_DashVR_DeleteProgram"); },
    [](const AS_DashVR*, uint64_t* b) { CODE_OR_RETURN("AS_DashVR_GetFreeSpace"); *b = 123456; return 0; },
    [](const AS_DashVR*, int32_t c) { g_script.charset = c; return Answer("AS_DashVR_SetCharset"); },
    [](const AS_DashVR*, int32_t* c) { CODE_OR_RETURN("AS_DashVR_GetCharset"); *c = g_script.charset; return 0; },
    [](const AS_DashVR*, const AS_DashVRText* t) { g_script.text = *t; return Answer("AS_DashVR_SetDiscName"); },
    [](const AS_DashVR*, AS_DashVRText* t) { CODE_OR_RETURN("AS_DashVR_GetDiscName"); *t = g_script.text; return 0; },
    [](const AS_DashVR*, uint32_t, const AS_DashVRText* t) { g_script.text = *t; return Answer("AS_DashVR_SetProgramText"); },
    [](const AS_DashVR*, uint32_t, AS_DashVRText* t) { CODE_OR_RETURN("AS_DashVR_GetProgramText"); *t = g_script.text; return 0; },
    [](const AS_DashVR*, uint32_t, uint16_t n, const uint8_t* d) {
        // Copied by length and not up to a zero, so zero bytes inside the data are kept.
        g_script.sentTextData.assign(reinterpret_cast<const char*>(d), n);
        return Answer("AS_DashVR_SetProgramTextData");
    },
    [](const AS_DashVR*, uint32_t, uint16_t* n) { CODE_OR_RETURN("AS_DashVR_GetProgramTextDataSize"); *n = g_script.textDataSize; return 0; },
    [](const AS_DashVR*, uint32_t, uint16_t n, uint8_t* d) {
        CODE_OR_RETURN("AS_DashVR_GetProgramTextData");
        // Copies the smaller of the two sizes: with 10 asked and 4 scripted, 4 bytes are written
        // and the other 6 stay as they were. The size reported by the entry above comes from
        // textDataSize, so a test sets both.
        std::memcpy(d, g_script.textData.data(), std::min<size_t>(n, g_script.textData.size()));
        return 0;
    },
    [](const AS_DashVR*, uint32_t, uint32_t, const AS_DashVRDate* d) { g_script.date = *d; return Answer("AS_DashVR_SetProgramCellTime"); },
    [](const AS_DashVR*, uint32_t, uint32_t, AS_DashVRDate* d) { CODE_OR_RETURN("AS_DashVR_GetProgramCellTime"); *d = g_script.date; return 0; },
    [](const AS_DashVR*, uint32_t, uint32_t* c) { CODE_OR_RETURN("AS_DashVR_GetProgramCellCount"); *c = g_script.cellCount; return 0; },
    [](const AS_DashVR*, uint32_t, uint32_t cell, AS_DashVRTime* t) {
        CODE_OR_RETURN("AS_DashVR_GetProgramCellDuration");
        // A cell index outside cellTicks throws std::out_of_range. A test that raises cellCount
        // must therefore lengthen cellTicks as well.
        t->value = g_script.cellTicks.at(cell);
        return 0;
    },
    [](const AS_DashVR*, uint32_t, int32_t, const AS_DashVRTime* t) { g_script.position = *t; return Answer("AS_DashVR_SetProgramPicture"); },
    [](const AS_DashVR*, uint32_t, const AS_DashVRTime* t, uint32_t*) { g_script.position = *t; return Answer("AS_DashVR_AddProgramEntrypoint"); },
    [](const AS_DashVR*, int32_t, int32_t, const AS_DashVRTime* t) { g_script.position = *t; return Answer("AS_DashVR_SetDiscPicture"); },
    [](const AS_DashVR*, const AS_String* n) { g_script.volumeName = Read(n); return Answer("AS_DashVR_SetVolumeName"); },
};

} // namespace

Script& Install() {
    // Assigning over the same object clears recorded calls and queues while references handed out
    // earlier stay valid, though they now show the fresh script.
    g_script = Script();
    SetVREngine(&kTable);
    return g_script;
}

// Only the table is withdrawn; the script keeps its contents until the next Install.
void Remove() { SetVREngine(nullptr); }
Script& Current() { return g_script; }

// Matches the whole name and includes calls that were answered with an error.
size_t CountOf(const std::string& name) {
    return static_cast<size_t>(std::count(g_script.calls.begin(), g_script.calls.end(), name));
}

} // namespace Scripted

std::string SuiteLog() {
    const Velmora::LString path = Velmora::GetLogFilePath();
    // An empty path means there is no log to read, so the answer is empty text.
    if (path.IsEmpty()) {
        return {};
    }
    // The log ends its lines with CR LF.
    const std::string lines =
        Velmora::Os::Utf16ToUtf8(TestSupport::FromUtf16Le(TestSupport::ReadFileBytes(Velmora::Os::Utf16ToUtf8(path.Text()))));
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Drops a CR only when an LF follows directly, so "a\r\nb\rc" becomes "a\nb\rc". The bound
        // check keeps a CR at the very end from reading past the text.
        if (!(lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n')) {
            out.push_back(lines[i]);
        }
    }
    return out;
}
