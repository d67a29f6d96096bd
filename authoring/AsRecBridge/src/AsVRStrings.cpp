// Engine string records.
#include "AsVRStrings.h"

#include "os/Text.h"

#include <cstring>

using Velmora::LString;

namespace {
// Wraps texts for the engine's string records, whose pointers lead into storage owned by the
// wrapping object and so are valid only while it lives.
constexpr uint32_t kOutputCharacters = 256;
}

AsVRStringIn::AsVRStringIn(const LString& text) : m_text(text.Text()) {
    m_record.kind = AS_STRING_UTF16;
    // The length counts the terminator, so "abc" gives 4.
    m_record.length = static_cast<uint32_t>(m_text.size() + 1);
    m_record.text = m_text.data();
}

// One unit more than the length told to the engine keeps a final zero behind 256 characters.
AsVRStringOut::AsVRStringOut() : m_buffer(kOutputCharacters + 1, u'\0') {
    m_record.kind = AS_STRING_UTF16;
    m_record.length = kOutputCharacters;
    m_record.text = m_buffer.data();
}

LString AsVRStringOut::Text() const {
    if (m_record.length == 0) {
        return LString();
    }
    if (m_record.kind == AS_STRING_UTF16) {
        // Never past the buffer, terminated or not.
        size_t count = 0;
        while (count < kOutputCharacters && m_buffer[count] != u'\0') {
            ++count;
        }
        return LString(std::u16string(m_buffer.data(), count));
    }
    // Other kinds are bytes in the same buffer, at most 256 * 2 = 512 of them.
    const char* bytes = reinterpret_cast<const char*>(m_buffer.data());
    const size_t length = strnlen(bytes, kOutputCharacters * sizeof(char16_t));
    if (m_record.kind == AS_STRING_UTF8) {
        return LString(Velmora::Os::Utf8ToUtf16(std::string_view(bytes, length)));
    }
    std::u16string text;
    Velmora::Os::AnsiToUtf16(std::string_view(bytes, length), text);
    return LString(text);
}
