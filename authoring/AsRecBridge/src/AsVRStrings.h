// Engine string records of the DVD-VR bridge: inputs over a copy of a text, 256-character outputs.
#pragma once

#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"

#include <string>
#include <vector>

// An input record (kind 3) over its own copy of the text.
class AsVRStringIn {
public:
    explicit AsVRStringIn(const Velmora::LString& text);
    const AS_String* Record() const { return &m_record; }

private:
    std::u16string m_text;
    AS_String m_record{};
};

// An output record of 256 characters, zeroed.
class AsVRStringOut {
public:
    AsVRStringOut();
    AS_String* Record() { return &m_record; }
    // The text the engine wrote, by the kind it set; empty for a count of 0.
    Velmora::LString Text() const;

private:
    std::vector<char16_t> m_buffer;
    AS_String m_record{};
};
