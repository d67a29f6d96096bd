// LAsMetadata: named values of a program or stream; names cross as ANSI text.
#include "AsBridge/LAsMetadata.h"

#include "AsBridge/LAsStringRecord.h"
#include "AsWrap.h"
#include "os/Text.h"

#include <string>

using AsWrap::Logged;
using AsWrap::Rec;
using Velmora::LString;

namespace {

const AS_Metadata* M(const LAsBase& wrapper) { return Rec<AS_Metadata>(wrapper); }

// The name in the ANSI code page (characters it lacks become what the conversion makes of them).
std::string Name(const LString& name) {
    std::string ansi;
    Velmora::Os::Utf16ToAnsi(name.Text(), ansi);
    // Callers take c_str() from this returned temporary inside the engine call. It lives until the
    // end of that full expression, so the pointer holds for the call and must not be kept longer.
    return ansi;
}

} // namespace

LAsError LAsMetadata::GetBool(const LString& name, bool& value, bool flag) {
    // Starts from the caller's value because v is read back even after a failure: if the engine
    // leaves it alone, `value` comes out unchanged.
    int32_t v = value ? 1 : 0;
    const LAsError result = Logged(AS_Metadata_GetBool(M(*this), Name(name).c_str(), &v, flag ? 1 : 0));
    value = v != 0;
    return result;
}

LAsError LAsMetadata::SetBool(const LString& name, bool value) {
    return Logged(AS_Metadata_SetBool(M(*this), Name(name).c_str(), value ? 1 : 0));
}

LAsError LAsMetadata::GetInteger(const LString& name, long& value, bool flag) {
    // The name is converted inside the lambda, so its text lives through the engine call that
    // Value makes; `value` is written only on success.
    return AsWrap::Value<int32_t>(
        [&](int32_t* v) { return AS_Metadata_GetInteger(M(*this), Name(name).c_str(), v, flag ? 1 : 0); }, value);
}

LAsError LAsMetadata::SetInteger(const LString& name, long value) {
    // The engine's integers have 32 bits, so `value` must fit int32_t to arrive unchanged.
    return Logged(AS_Metadata_SetInteger(M(*this), Name(name).c_str(), static_cast<int32_t>(value)));
}

LAsError LAsMetadata::GetFloat(const LString& name, double& value, bool flag) {
    // The engine writes directly into `value`, without the local and the success check that
    // GetInteger gets from Value.
    return Logged(AS_Metadata_GetFloat(M(*this), Name(name).c_str(), &value, flag ? 1 : 0));
}

LAsError LAsMetadata::SetFloat(const LString& name, double value) {
    return Logged(AS_Metadata_SetFloat(M(*this), Name(name).c_str(), value));
}

LAsError LAsMetadata::GetString(const LString& name, LString& value, bool flag) {
    // Sized by the same constant as the error text in LogEngineError, so changing it there changes
    // the room for metadata values too.
    LAsStringOut text(kAsLogMessageLength);
    const LAsError result = Logged(AS_Metadata_GetString(M(*this), Name(name).c_str(), text.Get(), flag ? 1 : 0));
    if (!result.IsError()) {
        value = text.Convert();
    }
    return result;
}

LAsError LAsMetadata::SetString(const LString& name, const LString& value) {
    // A named local, so the text record stays alive while the engine reads it.
    LAsStringIn text(value);
    return Logged(AS_Metadata_SetString(M(*this), Name(name).c_str(), text.Get()));
}

// The set crosses as one string in the engine's own form; nothing here splits or joins its parts.
LAsError LAsMetadata::GetStringset(const LString& name, LString& value, bool flag) {
    LAsStringOut text(kAsLogMessageLength);
    const LAsError result = Logged(AS_Metadata_GetStringset(M(*this), Name(name).c_str(), text.Get(), flag ? 1 : 0));
    if (!result.IsError()) {
        value = text.Convert();
    }
    return result;
}

LAsError LAsMetadata::SetStringset(const LString& name, const LString& value) {
    LAsStringIn text(value);
    return Logged(AS_Metadata_SetStringset(M(*this), Name(name).c_str(), text.Get()));
}

LAsError LAsMetadata::GetDate(const LString& name, short& year, unsigned char& month, unsigned char& day, bool flag) {
    // Read into a local first, so year, month and day change together or not at all.
    AS_Date date{};
    const LAsError result = Logged(AS_Metadata_GetDate(M(*this), Name(name).c_str(), &date, flag ? 1 : 0));
    if (!result.IsError()) {
        year = date.year;
        month = date.month;
        day = date.day;
    }
    return result;
}

LAsError LAsMetadata::SetDate(const LString& name, short year, unsigned char month, unsigned char day) {
    // Filled by position, so the order must follow the fields of AS_Date. No range is checked
    // here; an impossible date goes to the engine as given.
    const AS_Date date{year, month, day};
    return Logged(AS_Metadata_SetDate(M(*this), Name(name).c_str(), &date));
}

LAsError LAsMetadata::GetTime(const LString& name, unsigned char& hour, unsigned char& minute, unsigned char& second,
                              unsigned char& frame, bool flag) {
    AS_TimeOfDay time{};
    const LAsError result = Logged(AS_Metadata_GetTime(M(*this), Name(name).c_str(), &time, flag ? 1 : 0));
    if (!result.IsError()) {
        hour = time.hour;
        minute = time.minute;
        second = time.second;
        frame = time.frame;
    }
    return result;
}

LAsError LAsMetadata::SetTime(const LString& name, unsigned char hour, unsigned char minute, unsigned char second,
                              unsigned char frame) {
    // Also filled by position: 1:02:03 and frame 4 gives {1, 2, 3, 4}.
    const AS_TimeOfDay time{hour, minute, second, frame};
    return Logged(AS_Metadata_SetTime(M(*this), Name(name).c_str(), &time));
}

// Taking the array by reference fixes its length at eight when compiled, which the copying loop
// relies on; a pointer or an array of another size is not accepted.
LAsError LAsMetadata::GetTimeDate(const LString& name, short& year, unsigned char (&values)[8], bool& first,
                                  bool& second, bool flag) {
    AS_DateTime record{};
    const LAsError result = Logged(AS_Metadata_GetTimeDate(M(*this), Name(name).c_str(), &record, flag ? 1 : 0));
    if (!result.IsError()) {
        year = record.year;
        for (int i = 0; i < 8; ++i) {
            values[i] = record.value[i];
        }
        first = record.flag1 != 0;
        second = record.flag2 != 0;
    }
    return result;
}

LAsError LAsMetadata::SetTimeDate(const LString& name, short year, const unsigned char (&values)[8], bool first,
                                  bool second) {
    // Zeroed first, so a field that is not assigned below still has a defined value.
    AS_DateTime record{};
    record.year = year;
    for (int i = 0; i < 8; ++i) {
        record.value[i] = values[i];
    }
    // Flags are sent as 1 or 0, and GetTimeDate reads back a nonzero one as true.
    record.flag1 = first ? 1 : 0;
    record.flag2 = second ? 1 : 0;
    return Logged(AS_Metadata_SetTimeDate(M(*this), Name(name).c_str(), &record));
}
