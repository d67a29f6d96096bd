// LAsStringIn / LAsStringOut: strings as they cross to the engine (kind, length, text).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"

#include <memory>
#include <string>

// Output capacities in characters, by what the string holds.
constexpr unsigned kAsLogMessageLength = 512;   // log and alert messages, metadata strings
constexpr unsigned kAsNameLength = 513;         // style names, button titles, transition names
constexpr unsigned kAsMessageLength = 514;      // error messages, language names, device strings, progress
constexpr unsigned kAsRomPathLength = 260;      // DVD-ROM paths

// An input: a UTF-16 copy of the text, kind 3, length = characters + 1. Lives for the call.
class ASBRIDGE_API LAsStringIn {
public:
    explicit LAsStringIn(const Velmora::LString& text);
    LAsStringIn(const LAsStringIn&) = delete;
    LAsStringIn& operator=(const LAsStringIn&) = delete;
    const AS_String* Get() const { return &record_; }

private:
    std::u16string text_;
    AS_String record_{};
};

// An output: a zeroed buffer of `capacity` characters, kind 3; capacity 0 gives the engine an empty
// record to fill with a text of its own, freed here with AS_ReleaseString.
class ASBRIDGE_API LAsStringOut {
public:
    explicit LAsStringOut(unsigned capacity);
    ~LAsStringOut();
    LAsStringOut(const LAsStringOut&) = delete;
    LAsStringOut& operator=(const LAsStringOut&) = delete;
    AS_String* Get() { return &record_; }
    // The text by the kind the record now holds: 1 ANSI and 2 UTF-8 up to the first zero byte, 3
    // UTF-16 up to its terminator (all within the buffer); any other kind gives an empty string.
    Velmora::LString Convert() const;

private:
    std::unique_ptr<char16_t[]> buffer_;
    unsigned capacity_;
    AS_String record_{};
};
