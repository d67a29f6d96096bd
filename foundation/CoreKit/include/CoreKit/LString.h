// LString: the UTF-16 string of every interface of the suite, with its ANSI code page form.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/FormatArgument.h"

#include <cstdint>
#include <string>

namespace Velmora {

// A value type over UTF-16 code units. Lengths and positions count code units. Not shared between
// threads without the caller's lock (GetMBCSString writes its cache even through a const object).
class COREKIT_API LString {
public:
    // The position that Find and Rfind answer when there is no match: all 32 bits set.
    static const uint32_t STRING_NOT_FOUND;

    LString() = default;
    LString(const LString& other) : text_(other.text_) {}
    LString(LString&& other) noexcept = default;
    LString(const std::u16string& text) : text_(text) {}
    LString(const char16_t* text) : text_(text ? text : u"") {}
    ~LString() = default;

    LString& operator=(const LString& other) = default; // copies the text and the narrow form
    LString& operator=(LString&& other) noexcept = default;

    bool IsEmpty() const { return text_.empty(); }
    void Erase() { text_.clear(); }
    void Append(const char16_t* text) { text_.append(text ? text : u""); }
    void Append(const LString& text) { text_.append(text.text_); }
    void AppendCharactor(char16_t unit) { text_.push_back(unit); }

    // The NUL-terminated text; valid until the string next changes or goes.
    const char16_t* GetString() const { return text_.c_str(); }
    const char16_t* GetUnicodeString() const { return text_.c_str(); }
    void SetString(const LString& text) { text_ = text.text_; }
    void SetString(const char16_t* text) { text_ = text ? text : u""; }
    void SetUnicodeString(const char16_t* text) { SetString(text); }
    int GetLength() const { return static_cast<int>(text_.size()); }

    // The text in the ANSI code page; a character with no equivalent there becomes '?'. Converts on
    // every call; the result stays valid until the next call, a change or destruction.
    // Throws SystemApiErrorException ("LString::GetMBCSString") when the code page cannot be used.
    const char* GetMBCSString() const;
    unsigned GetMBCSByteSize() const;
    // Replaces the text with ANSI code page text. Throws SystemApiErrorException
    // ("LString::SetMBCSString") when the code page cannot be used; the text is then unchanged.
    void SetMBCSString(const char* text);

    bool operator==(const LString& other) const { return text_ == other.text_; }
    bool operator==(const char16_t* other) const { return text_ == (other ? other : u""); }
    bool operator!=(const LString& other) const { return !(*this == other); }
    bool operator!=(const char16_t* other) const { return !(*this == other); }
    bool operator>(const LString& other) const { return text_ > other.text_; }
    bool operator>(const char16_t* other) const { return text_ > std::u16string_view(other ? other : u""); }

    unsigned Find(const LString& needle, unsigned from) const;
    unsigned Rfind(const LString& needle, unsigned from) const;
    // At most `count` units from `start`; throws std::out_of_range when `start` is past the end.
    LString SubString(unsigned start, unsigned count) const;
    // Inserts before `position`; throws StringIndexOutOfBoundsException ("LString::Insert") when
    // `position` is past the end.
    void Insert(unsigned position, const char16_t* text);

    // As the C run time's _wcsicmp, per code unit under the process locale.
    int CompareWithNoCase(const LString& other) const;
    // As the shell's case-insensitive comparison (linguistic, the user's locale).
    int CompareShellStringNoCase(const LString& other) const;

    // Replaces the text with the printf-style result (see Os::FormatText), cut at 1023 code units.
    template <class... Args>
    void Format(const char16_t* format, const Args&... args) {
        const Os::FormatArg captured[] = {Detail::ToFormatArg(args)..., Os::FormatArg(0)};
        FormatArguments(format, captured, sizeof...(Args));
    }

    // The formatted text at most 1023 code units long.
    void FormatArguments(const char16_t* format, const Os::FormatArg* args, size_t count);

    // The text as a standard string (our own addition for the platform layers).
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
    mutable std::string narrow_;
};

} // namespace Velmora
