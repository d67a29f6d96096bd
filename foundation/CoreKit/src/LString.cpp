// LString: searches, insertion, the ANSI code page form, comparisons and formatting.
#include "CoreKit/LString.h"

#include "CoreKit/Exceptions.h"
#include "os/Format.h"
#include "os/Text.h"

namespace Velmora {
namespace {

// Format's result, terminator excluded, is at most this many code units.
constexpr size_t kFormatLimitUnits = 1023;

} // namespace

// npos cut to 32 bits is 0xFFFFFFFF; Find and Rfind turn the wide npos into this value.
const uint32_t LString::STRING_NOT_FOUND = static_cast<uint32_t>(std::u16string::npos);

Os::FormatArg Detail::ToFormatArg(const LString& value) { return Os::FormatArg(value.Text()); }

// The returned pointer refers to narrow_ and lasts until that buffer is next filled, which
// GetMBCSByteSize also does. Converting into a local first keeps the old buffer when conversion
// fails.
const char* LString::GetMBCSString() const {
    std::string converted;
    if (!Os::Utf16ToAnsi(text_, converted)) {
        throw SystemApiErrorException("LString::GetMBCSString");
    }
    narrow_ = std::move(converted);
    return narrow_.c_str();
}

// Converts again to refill narrow_, so the count fits the present text; the terminator is not
// counted.
unsigned LString::GetMBCSByteSize() const {
    GetMBCSString();
    return static_cast<unsigned>(narrow_.size());
}

void LString::SetMBCSString(const char* text) {
    std::u16string converted;
    if (!Os::AnsiToUtf16(text ? text : "", converted)) {
        throw SystemApiErrorException("LString::SetMBCSString");
    }
    text_ = std::move(converted);
}

unsigned LString::Find(const LString& needle, unsigned from) const {
    size_t position = text_.find(needle.text_, from);
    return position == std::u16string::npos ? STRING_NOT_FOUND : static_cast<unsigned>(position);
}

// A match may start at `from` or before it: in "abcabc", "abc" from 2 is found at 0.
// STRING_NOT_FOUND as `from` searches from the end.
unsigned LString::Rfind(const LString& needle, unsigned from) const {
    size_t start = from == STRING_NOT_FOUND ? std::u16string::npos : from;
    size_t position = text_.rfind(needle.text_, start);
    return position == std::u16string::npos ? STRING_NOT_FOUND : static_cast<unsigned>(position);
}

// A start equal to the length gives an empty string; a greater one throws std::out_of_range.
LString LString::SubString(unsigned start, unsigned count) const { return LString(text_.substr(start, count)); }

// A position equal to the length appends. Null text inserts nothing, but the position is still
// checked.
void LString::Insert(unsigned position, const char16_t* text) {
    try {
        text_.insert(position, text ? text : u"");
    } catch (...) {
        throw StringIndexOutOfBoundsException("LString::Insert");
    }
}

int LString::CompareWithNoCase(const LString& other) const { return Os::CompareNoCase(text_, other.text_); }

int LString::CompareShellStringNoCase(const LString& other) const {
    return Os::CompareShellNoCase(text_, other.text_);
}

void LString::FormatArguments(const char16_t* format, const Os::FormatArg* args, size_t count) {
    text_ = Os::FormatText(format ? format : u"", args, count, kFormatLimitUnits);
}

} // namespace Velmora
