// UTF-16, UTF-8 and ANSI code page text; case folding and the comparisons built on it.
#include "os/Text.h"

#include "Utf8Codec.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora::Os {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

using Detail::AppendUtf16;
using Detail::AppendUtf8;
using Detail::IsHighSurrogate;
using Detail::IsLowSurrogate;

// One iconv conversion descriptor per thread and direction, opened on first use.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvHandle() {
        // A failed iconv_open yields -1, which must not be passed to iconv_close.
        if (Valid()) {
            iconv_close(handle_);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // Resets the descriptor on each call, so a conversion that ended early leaves nothing behind
    // for the next. Call it only when Valid().
    iconv_t Get() const {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr); // reset the shift state
        return handle_;
    }

private:
    iconv_t handle_;
};

const IconvHandle& ToAnsi() {
    // A descriptor carries conversion state and cannot serve two threads at once, hence one for
    // each thread.
    thread_local IconvHandle handle(AnsiCodePage().c_str(), "UTF-16LE");
    return handle;
}

const IconvHandle& FromAnsi() {
    thread_local IconvHandle handle("UTF-16LE", AnsiCodePage().c_str());
    return handle;
}

// Converts one run of UTF-16 units (a character, or a pair) to the code page; false when the
// character has no equivalent there.
bool ConvertCharacterToAnsi(iconv_t handle, const char16_t* units, size_t count, std::string& out) {
    // Room for two units, the most the caller passes (a surrogate pair).
    char input[4];
    for (size_t i = 0; i < count; ++i) {
        // Low byte first, as the descriptor's UTF-16LE expects on any host: U+20AC is stored as AC
        // 20.
        input[2 * i] = static_cast<char>(units[i] & 0xFF);
        input[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    char output[16];
    char* in = input;
    size_t inLeft = count * 2;
    char* outPtr = output;
    size_t outLeft = sizeof(output);
    if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return false;
    }
    // Reached only on success, so a failed character adds nothing to out and the caller can put
    // '?' in its place.
    out.append(output, static_cast<size_t>(outPtr - output));
    return true;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        // A pair becomes one code point: D83D DE00 gives U+1F600, four bytes in UTF-8. The bounds
        // test makes a high surrogate at the very end count as unpaired.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, Detail::CombineSurrogates(unit, text[i + 1]));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // UTF-8 has no valid form for a lone surrogate, so U+FFFD stands in for it.
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t code = 0;
        size_t length = Detail::DecodeUtf8(text, i, code);
        // A length of 0 marks bytes that do not decode. Skipping just one byte keeps the loop
        // moving and lets decoding resume at the next byte.
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        AppendUtf16(out, code);
        i += length;
    }
    return out;
}

const std::string& AnsiCodePage() {
    // The variable is read once for the process, so later changes to it have no effect on the
    // conversions.
    static const std::string name = [] {
        const char* value = std::getenv("VELMORA_ACP");
        return std::string(value && *value ? value : "WINDOWS-1252");
    }();
    return name;
}

bool Utf16ToAnsi(std::u16string_view text, std::string& out, bool* exact) {
    const IconvHandle& handle = ToAnsi();
    if (exact != nullptr) {
        *exact = true;
    }
    if (!handle.Valid()) {
        return false;
    }
    iconv_t cd = handle.Get();
    out.clear();
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // One character at a time, so that one without an equivalent becomes a single '?'.
        size_t count = 1;
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            count = 2;
        }
        bool held = true;
        // ASCII units bypass iconv and are copied as they are, whatever the code page.
        if (text[i] < 0x80) {
            out.push_back(static_cast<char>(text[i]));
        } else if (IsHighSurrogate(text[i]) && count == 1) {
            held = false;
        } else if (IsLowSurrogate(text[i])) {
            // A low surrogate met here is unpaired, since the low half of a pair is stepped over
            // together with its high half.
            held = false;
        } else if (!ConvertCharacterToAnsi(cd, text.data() + i, count, out)) {
            // Clears any state the failed conversion left, as the same descriptor converts the
            // next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            held = false;
        }
        if (!held) {
            out.push_back('?');
            if (exact != nullptr) {
                *exact = false;
            }
        }
        // Steps over both halves of a pair, so a pair without an equivalent gives one '?', not
        // two.
        i += count;
    }
    return true;
}

bool AnsiToUtf16(std::string_view text, std::u16string& out) {
    const IconvHandle& handle = FromAnsi();
    if (!handle.Valid()) {
        return false;
    }
    iconv_t cd = handle.Get();
    out.clear();
    out.reserve(text.size());
    // iconv takes a non-const pointer to its input but does not modify the bytes.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    // Sized so that one pass normally suffices; should it fill up, the E2BIG branch goes round
    // again with the same buffer.
    std::string buffer(text.size() * 4 + 16, '\0');
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        size_t produced = buffer.size() - outLeft;
        // Runs before the result is examined, because iconv also stores what it converted ahead of
        // an error.
        for (size_t k = 0; k + 1 < produced; k += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[k]) |
                                                (static_cast<unsigned char>(buffer[k + 1]) << 8)));
        }
        if (result != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            // iconv has already moved in and inLeft past the converted input, so the next pass
            // carries on from there.
            continue;
        }
        // An invalid or incomplete sequence: replace its first byte and go on after it.
        out.push_back(kReplacement);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

char16_t ToLowerUnit(char16_t unit) {
    // Half a pair has no case of its own, so characters beyond U+FFFF are never folded.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        return unit;
    }
    // towlower follows the process's C locale, so which letters fold depends on LC_CTYPE.
    wint_t lower = std::towlower(static_cast<wint_t>(unit));
    // A mapping that does not fit in one unit is dropped and the unit kept, so folding never
    // changes the length of a text.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
}

char16_t ToUpperUnit(char16_t unit) {
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        return unit;
    }
    wint_t upper = std::towupper(static_cast<wint_t>(unit));
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

// Orders by the first differing lower-cased unit; only the sign of the result matters. It is an
// order by unit value, not a linguistic one.
int CompareNoCase(std::u16string_view left, std::u16string_view right) {
    size_t count = left.size() < right.size() ? left.size() : right.size();
    for (size_t i = 0; i < count; ++i) {
        int a = ToLowerUnit(left[i]);
        int b = ToLowerUnit(right[i]);
        if (a != b) {
            return a - b;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    // One text is a prefix of the other here, and the longer one sorts last: "ab" against "abc"
    // gives -99, the negated 'c'.
    return left.size() < right.size() ? -ToLowerUnit(right[count]) : ToLowerUnit(left[count]);
}

int CompareShellNoCase(std::u16string_view left, std::u16string_view right) {
    struct CollatorDeleter {
        void operator()(UCollator* collator) const { ucol_close(collator); }
    };
    static std::unique_ptr<UCollator, CollatorDeleter> collator;
    static std::once_flag once;
    // The collator is built once and then shared by all threads, so a later change of the default
    // locale is not picked up.
    std::call_once(once, [] {
        // The C and POSIX locales map to ICU's en_US_POSIX, whose order is the code point order of
        // ASCII; the shell sorts linguistically there too, so those use the root collation.
        std::string locale = uloc_getDefault();
        if (locale.find("POSIX") != std::string::npos) {
            locale.clear();
        }
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            // An empty locale name selects the root collation, the fallback when the default
            // locale's collator cannot be opened.
            made = ucol_open("", &status);
        }
        if (U_SUCCESS(status) && made) {
            // Secondary strength ignores case but still tells accents apart: "Resume" equals
            // "resume" but not "résumé".
            ucol_setStrength(made, UCOL_SECONDARY);
            collator.reset(made);
        }
    });
    // Without a collator, the order falls back to comparing folded units.
    if (!collator) {
        return CompareNoCase(left, right);
    }
    UCollationResult result =
        ucol_strcoll(collator.get(), reinterpret_cast<const UChar*>(left.data()), static_cast<int32_t>(left.size()),
                     reinterpret_cast<const UChar*>(right.data()), static_cast<int32_t>(right.size()));
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

} // namespace Velmora::Os
