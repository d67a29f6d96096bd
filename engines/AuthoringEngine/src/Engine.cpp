// Engine: process state, handle records, strings, error texts and the log.
#include "Engine.h"

#include <utility>

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <cassert>

namespace Velmora::AsEngine {

// The records whose layout callers rely on.
static_assert(sizeof(AS_Time) == 16 && sizeof(AS_Audio) == 16 && sizeof(AS_Rect) == 16);
// The sizes are checked at compile time, so adding or widening a field in one of these records
// stops the build here. Swapping two fields of equal size is not caught, and Call reads and writes
// the leading 32-bit words by position.
static_assert(sizeof(AS_Segment) == 56 && sizeof(AS_Project) == 4 && sizeof(AS_Program) == 36);
static_assert(sizeof(AS_Slide) == 52 && sizeof(AS_Track) == 52 && sizeof(AS_Button) == 52);
static_assert(sizeof(AS_Stream) == 24 && sizeof(AS_Metadata) == 28 && sizeof(AS_Remote) == 20);
static_assert(sizeof(AS_Session) == 20 && sizeof(AS_Style) == 12 && sizeof(AS_Styleset) == 8);
static_assert(sizeof(AS_Preview) == 4 && sizeof(AS_DDP) == 4 && sizeof(AS_ROM) == 4 &&
              sizeof(AS_Device) == 4);

// The first call creates the engine; C++ runs a local static's initialiser once even when several
// threads arrive together.
Engine& Engine::Get() {
    static Engine* engine = new Engine(); // never destroyed: AS_ calls may come during exit
    return *engine;
}

void Engine::LogLine(const std::u16string& line) {
    // With no log path set the line is dropped. The text goes in as an argument, not as the
    // format, so a percent sign in it stays plain text.
    if (!logPath.empty()) {
        LDebug2File(LString(logPath), u"%s\n", line.c_str());
    }
}

// The result is a string literal: never null, valid for the life of the process and not to be
// freed. Codes without a case get the default text.
const char16_t* ErrorMessage(AS_Error code) {
    switch (code) {
    case AS_OK:
        return u"No error.";
    case AS_ERR_NOT_INITIALIZED:
        return u"The authoring engine is not initialised.";
    case AS_ERR_INVALID_ARGUMENT:
        return u"An argument is missing or not valid.";
    case AS_ERR_INVALID_HANDLE:
        return u"The object no longer exists or its project is closed.";
    case AS_ERR_INDEX_OUT_OF_RANGE:
        return u"The index is past the end of the list.";
    case AS_ERR_OUT_OF_MEMORY:
        return u"Not enough memory.";
    case AS_ERR_FILE_NOT_FOUND:
        return u"The file cannot be found.";
    case AS_ERR_IMPORT_FAILED:
        return u"The file cannot be imported.";
    case AS_ERR_FOLDER_NOT_FOUND:
        return u"The folder cannot be found.";
    case AS_ERR_WRITE_FAILED:
        return u"The output cannot be written.";
    case AS_ERR_NOT_SUPPORTED:
        return u"The operation is not supported.";
    case AS_ERR_STYLE_FILE:
        return u"A style file cannot be read.";
    case AS_ERR_NO_DEVICE:
        return u"The device cannot be found.";
    case AS_ERR_NO_MEDIA:
        return u"There is no writable disc in the device.";
    case AS_ERR_BACKEND:
        return u"The build back end is not available.";
    case AS_ERR_EMPTY_PROJECT:
        return u"The project has nothing to build.";
    case AS_ERR_NOT_FOUND:
        return u"The entry cannot be found.";
    case AS_ERR_WRONG_KIND:
        return u"The object is of another kind.";
    case AS_ERR_BUSY:
        return u"The project is being built.";
    case AS_ERR_MEDIA_NOT_WRITABLE:
        return u"The disc cannot be written.";
    case AS_ERR_UNKNOWN_TRACK_TYPE:
        return u"The track type is not known.";
    case AS_ERR_INVALID_TIME:
        return u"The time is outside the object.";
    case AS_ERR_NOT_LOADED:
        return u"The preview is not loaded.";
    case AS_ERR_NAVIGATION:
        return u"The disc cannot be played through.";
    case AS_ERR_PROJECT_FILE:
        return u"The project file cannot be read.";
    case AS_ERR_NO_POSITION:
        return u"The preview has no position.";
    case AS_ERR_INTERNAL:
        return u"The engine failed.";
    case AS_ERR_STREAM_TOO_SHORT:
        return u"The stream is shorter than the trim.";
    case AS_ERR_CANCELLED:
        return u"The operation was cancelled.";
    default:
        return u"Unknown error.";
    }
}

// Turns a caller's string of any of the three kinds into UTF-16. The code after each FailIf
// depends on it not returning when its condition holds, as the next line here dereferences the
// pointer.
std::u16string ReadString(const AS_String* text) {
    FailIf(text == nullptr, AS_ERR_INVALID_ARGUMENT);
    if (text->text == nullptr || text->length == 0) {
        // A null pointer with length 0 is an empty string, but a null pointer with length 5 is an
        // error. The kind is not looked at for empty strings.
        FailIf(text->text == nullptr && text->length != 0, AS_ERR_INVALID_ARGUMENT);
        return {};
    }
    if (text->kind == AS_STRING_UTF16) {
        // Up to the terminator, and never past the length the record gives.
        const char16_t* units = static_cast<const char16_t*>(text->text);
        size_t count = 0;
        // The length is tested first, so the unit at index length is never read when the text has
        // no terminator.
        while (count < text->length && units[count] != u'\0') {
            ++count;
        }
        return std::u16string(units, count);
    }
    const char* bytes = static_cast<const char*>(text->text);
    // For the narrow kinds length counts bytes, and here too the terminator may be absent.
    const size_t length = strnlen(bytes, text->length);
    if (text->kind == AS_STRING_UTF8) {
        return Os::Utf8ToUtf16(std::string_view(bytes, length));
    }
    FailIf(text->kind != AS_STRING_ANSI, AS_ERR_INVALID_ARGUMENT);
    std::u16string result;
    FailIf(!Os::AnsiToUtf16(std::string_view(bytes, length), result), AS_ERR_INVALID_ARGUMENT);
    return result;
}

namespace {

// The longest prefix of `text` that fits `capacity` units with the terminator, never splitting a
// surrogate pair.
std::u16string_view FitUnits(std::u16string_view text, size_t capacity) {
    if (text.size() + 1 <= capacity) {
        return text;
    }
    size_t count = capacity == 0 ? 0 : capacity - 1;
    // Cutting before a low surrogate would leave its high half alone at the end. For "A" plus a
    // pair (3 units) and capacity 3, count starts at 2, text[2] is the low half, so count drops to
    // 1 and only "A" is kept.
    if (count > 0 && count < text.size() && text[count] >= 0xDC00 && text[count] <= 0xDFFF) {
        --count;
    }
    return text.substr(0, count);
}

std::string NarrowForm(std::u16string_view text, int32_t kind) {
    if (kind == AS_STRING_UTF8) {
        return Os::Utf16ToUtf8(text);
    }
    std::string out;
    Os::Utf16ToAnsi(text, out);
    return out;
}

// The narrow form of the longest prefix whose bytes fit `capacity` with the terminator.
std::string FitBytes(std::u16string_view text, int32_t kind, size_t capacity) {
    std::string out = NarrowForm(text, kind);
    // The bytes per character vary, so the shortened text is converted again on each pass. "aé" in
    // UTF-8 is 3 bytes and needs 4 with the terminator; at capacity 3 the "é" goes and "a" fits.
    while (out.size() + 1 > capacity && !text.empty()) {
        text = FitUnits(text, text.size()); // drops the last character
        out = NarrowForm(text, kind);
    }
    return out.size() + 1 > capacity ? std::string() : out;
}

} // namespace

// Works in two ways: a record with null text gets a new buffer, while one with a buffer is filled
// in place, with the text cut to fit and length left as the caller set it.
void WriteString(AS_String* out, std::u16string_view text) {
    FailIf(out == nullptr, AS_ERR_INVALID_ARGUMENT);
    const int32_t forced = GateOutputKind();
    // A gate value of 0 forces no kind, so the text goes out as UTF-16.
    const int32_t kind = forced == 0 ? AS_STRING_UTF16 : forced;
    const bool narrow = kind == AS_STRING_ANSI || kind == AS_STRING_UTF8;
    if (out->text == nullptr) {
        FailIf(out->length != 0, AS_ERR_INVALID_ARGUMENT);
        // The engine allocates the text; AS_ReleaseString frees it.
        const std::string bytes = narrow ? NarrowForm(text, kind) : std::string();
        // Rounds up so that a zero byte always follows the text: 5 bytes take 3 units (6 bytes),
        // and 4 bytes also take 3. The buffer is zeroed when allocated, which supplies the
        // terminator.
        const size_t units = narrow ? bytes.size() / 2 + 1 : text.size() + 1;
        char16_t* buffer = new char16_t[units]();
        if (narrow && !bytes.empty()) {
            std::memcpy(buffer, bytes.data(), bytes.size());
        } else if (kind == AS_STRING_UTF16 && !text.empty()) {
            std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
        }
        out->text = buffer;
        out->length = static_cast<uint32_t>(units);
        out->kind = kind;
        return;
    }
    // Even an empty result needs room for its terminator, written below without another check.
    FailIf(out->length == 0, AS_ERR_INVALID_ARGUMENT);
    out->kind = kind;
    if (narrow) {
        const std::string bytes = FitBytes(text, kind, out->length);
        char* target = static_cast<char*>(out->text);
        if (!bytes.empty()) {
            std::memcpy(target, bytes.data(), bytes.size());
        }
        target[bytes.size()] = '\0';
        return;
    }
    char16_t* target = static_cast<char16_t*>(out->text);
    // A kind that is neither narrow nor UTF-16 yields an empty string.
    const std::u16string_view fitted =
        kind == AS_STRING_UTF16 ? FitUnits(text, out->length) : std::u16string_view();
    if (!fitted.empty()) {
        std::memcpy(target, fitted.data(), fitted.size() * sizeof(char16_t));
    }
    target[fitted.size()] = u'\0';
}

// Every record begins with its project's id, so any record type can be passed. The project found
// is kept in the call, where Resolve and Put expect it.
ProjectRuntime& Call::Project(const void* record) {
    FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
    uint32_t id = 0;
    std::memcpy(&id, record, sizeof id);
    auto found = engine.projects.find(id);
    FailIf(found == engine.projects.end(), AS_ERR_INVALID_HANDLE);
    project = &found->second;
    return found->second;
}

ObjectRef Call::RefOf(const void* record, size_t size) {
    ProjectModel& model = Model(record);
    uint32_t words[3] = {0, 0, 0};
    std::memcpy(words, record, size < sizeof words ? size : sizeof words);
    // A record of 12 bytes or more carries the generation it was issued with; a shorter one has
    // only the id, and the model supplies the generation.
    const ObjectRef ref = size >= 12 ? ObjectRef{words[1], words[2]} : model.RefOf(words[1]);
    FailIf(model.FindObject(ref) == nullptr, AS_ERR_INVALID_HANDLE);
    return ref;
}

Object* Call::Resolve(const void* record, size_t size) {
    FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
    const ObjectRef ref = RefOf(record, size);
    // project is set by now, through the model lookup in RefOf.
    return project->model->FindObject(ref);
}

// Needs a project already looked up in this call. Bytes past the three words are zeroed, and a
// 4-byte record receives the project id alone.
void Call::Put(void* out, size_t size, ObjectRef ref) {
    FailIf(out == nullptr, AS_ERR_INVALID_ARGUMENT);
    assert(project != nullptr);
    std::memset(out, 0, size);
    const uint32_t words[3] = {project->model->id, ref.id, ref.generation};
    std::memcpy(out, words, size < sizeof words ? size : sizeof words);
}

DeviceRuntime& Call::Device(const AS_Device* record) {
    FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
    uint32_t id = 0;
    std::memcpy(&id, record, sizeof id);
    auto found = engine.selections.find(id);
    // The selection holds an index into devices, not a pointer, so it is checked against the
    // list's present size.
    FailIf(found == engine.selections.end() || found->second >= engine.devices.size(), AS_ERR_INVALID_HANDLE);
    return engine.devices[found->second];
}

std::u16string ErrorMessage(AS_Error code, const std::u16string& detail) {
    std::u16string message = ErrorMessage(code);
    if (!detail.empty()) {
        message += u" " + detail;
    }
    return message;
}

namespace Detail {

AS_Error Finish(Engine& engine, const char* name, AS_Error code, ProjectRuntime* project, bool recordsError) {
    // Taken and cleared even on success, so that a leftover detail cannot attach itself to a later
    // failure.
    const std::u16string detail = std::exchange(engine.pendingErrorDetail, {});
    if (code == AS_OK) {
        return code;
    }
    // Without recordsError the last errors stay as they were, but the failure is still logged.
    if (recordsError) {
        engine.lastError = code;
        engine.lastErrorDetail = detail;
        if (project != nullptr) {
            project->lastError = code;
            project->lastErrorDetail = detail;
        }
    }
    LString line;
    line.Format(u"%S failed: %d %s", name, code, ErrorMessage(code, detail).c_str());
    engine.LogLine(line.Text());
    return code;
}

} // namespace Detail

} // namespace Velmora::AsEngine

using namespace Velmora::AsEngine;

// Only for text that WriteString allocated: delete[] must match its new char16_t[]. Clearing both
// fields makes a second call harmless and lets WriteString allocate into the record again.
extern "C" void AS_ReleaseString(AS_String* text) {
    if (text != nullptr && text->text != nullptr) {
        delete[] static_cast<char16_t*>(text->text);
        text->text = nullptr;
        text->length = 0;
    }
}
