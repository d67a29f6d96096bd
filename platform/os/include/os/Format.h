// The bounded, type-safe printf-style formatter behind LString::Format and the log functions.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Velmora::Os {

// One argument of a formatted text, captured by value (strings by view: they must outlive the call).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Wide, Narrow, Pointer };

    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char16_t> && std::is_signed_v<T>, int> = 0>
    FormatArg(T value) : kind_(Kind::Signed), signed_(value) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char16_t> && std::is_unsigned_v<T>, int> = 0>
    FormatArg(T value) : kind_(Kind::Unsigned), unsigned_(value) {}
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(bool value) : kind_(Kind::Signed), signed_(value ? 1 : 0) {}
    FormatArg(char16_t value) : kind_(Kind::Unsigned), unsigned_(value) {}
    FormatArg(double value) : kind_(Kind::Floating), floating_(value) {}
    FormatArg(float value) : kind_(Kind::Floating), floating_(value) {}
    FormatArg(const char16_t* text) : kind_(Kind::Wide), wide_(text ? text : u"(null)") {}
    FormatArg(char16_t* text) : FormatArg(static_cast<const char16_t*>(text)) {}
    FormatArg(const std::u16string& text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(std::u16string_view text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(const char* text) : kind_(Kind::Narrow), narrow_(text ? text : "(null)") {}
    FormatArg(char* text) : FormatArg(static_cast<const char*>(text)) {}
    FormatArg(const std::string& text) : kind_(Kind::Narrow), narrow_(text) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    int64_t signedValue() const { return signed_; }
    uint64_t unsignedValue() const { return unsigned_; }
    double floatingValue() const { return floating_; }
    std::u16string_view wideValue() const { return wide_; }
    std::string_view narrowValue() const { return narrow_; }
    const void* pointerValue() const { return pointer_; }

private:
    Kind kind_;
    union {
        int64_t signed_;
        uint64_t unsigned_;
        double floating_;
        const void* pointer_;
    };
    std::u16string_view wide_;
    std::string_view narrow_;
};

// Formats `format` with the conversions of the Windows C run time's wide printf family: flags
// "-+ 0#", widths and precisions (also "*"), the sizes h, hh, l, ll, L, w, z, I, I32 and I64, and the
// conversions d i u o x X c C s S f F e E g G a A p and %%. "%s" and "%S" take either kind of string.
// Integers are cut to the size the conversion names (no size: 32 bits, as "l" on Windows), so the
// output matches that run time's. An argument that is missing or cannot serve its conversion is
// written as "(?)". The result is cut after `maxUnits` code units; it never overflows.
OS_API std::u16string FormatText(std::u16string_view format, const FormatArg* args, size_t count,
                                 size_t maxUnits);

} // namespace Velmora::Os
