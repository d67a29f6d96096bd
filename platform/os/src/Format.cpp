// The bounded printf-style formatter: parses each conversion and writes it with the argument's type.
#include "os/Format.h"

#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Velmora::Os {
namespace {

// Widths and precisions beyond this are clamped, so a format cannot ask for unbounded work.
constexpr int kMaxFieldWidth = 4096;

enum class Size { Default, Char, Short, Long, LongLong, Pointer };

// One parsed conversion. A width or precision of -1 means not given, which differs from 0: "%.0f"
// prints no decimals, while "%f" prints the usual six. A conversion of 0 means the format ended
// before its conversion character.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    char16_t conversion = 0;
};

// Collects the output and silently drops what goes beyond maxUnits_. Each way in checks the limit
// itself, so callers write without asking for room first.
class Writer {
public:
    explicit Writer(size_t maxUnits) : maxUnits_(maxUnits) {}
    bool Full() const { return out_.size() >= maxUnits_; }
    void Put(char16_t unit) {
        if (!Full()) {
            out_.push_back(unit);
        }
    }
    void Put(std::u16string_view text) {
        size_t room = maxUnits_ - std::min(maxUnits_, out_.size());
        out_.append(text.substr(0, room));
    }
    void PutAscii(std::string_view text) {
        for (char c : text) {
            // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would
            // be extended to 0xFFE9.
            Put(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
    }
    void Pad(int count, char16_t unit) {
        for (int i = 0; i < count && !Full(); ++i) {
            out_.push_back(unit);
        }
    }
    std::u16string Take() { return std::move(out_); }

private:
    size_t maxUnits_;
    std::u16string out_;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int ReadNumber(std::u16string_view format, size_t& i) {
    long value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        // Clamping at each digit keeps the value at 4096 or less, so the next step reaches at most
        // 40969 and a long run of digits cannot overflow. With no digits the result is 0, which is
        // what "%.f" needs.
        value = std::min<long>(value * 10 + (format[i] - u'0'), kMaxFieldWidth);
        ++i;
    }
    return static_cast<int>(value);
}

// Takes the next argument as an int for "*" widths and precisions; a missing one counts as 0.
int TakeStarArgument(const FormatArg* args, size_t count, size_t& next) {
    if (next >= count) {
        return 0;
    }
    const FormatArg& arg = args[next++];
    int64_t value = 0;
    if (arg.kind() == FormatArg::Kind::Signed) {
        value = arg.signedValue();
    } else if (arg.kind() == FormatArg::Kind::Unsigned) {
        value = static_cast<int64_t>(arg.unsignedValue());
    }
    // The clamp keeps the sign, since a negative width or precision has a meaning of its own to
    // ReadSpec. An argument that is not an integer counts as 0 but is still used up.
    return static_cast<int>(std::clamp<int64_t>(value, -kMaxFieldWidth, kMaxFieldWidth));
}

// Reads flags, width, precision and size after a '%'; leaves `i` on the conversion character.
Spec ReadSpec(std::u16string_view format, size_t& i, const FormatArg* args, size_t count, size_t& next) {
    Spec spec;
    // A leading '0' is taken here as a flag, so "%08x" gives the flag '0' and the width 8.
    // Dropping repeats bounds the length of `flags` however long the run is.
    while (i < format.size() && std::u16string_view(u"-+ 0#").find(format[i]) != std::u16string_view::npos) {
        if (spec.flags.find(static_cast<char>(format[i])) == std::string::npos) {
            spec.flags.push_back(static_cast<char>(format[i]));
        }
        ++i;
    }
    if (i < format.size() && format[i] == u'*') {
        ++i;
        spec.width = TakeStarArgument(args, count, next);
        if (spec.width < 0) {
            // A negative "*" width means left alignment: -6 becomes the flag '-' and the width 6.
            spec.flags.push_back('-');
            spec.width = -spec.width;
        }
    } else if (i < format.size() && IsDigit(format[i])) {
        spec.width = ReadNumber(format, i);
    }
    if (i < format.size() && format[i] == u'.') {
        ++i;
        if (i < format.size() && format[i] == u'*') {
            ++i;
            // A negative precision needs no handling here, because later code treats anything
            // below 0 as not given.
            spec.precision = TakeStarArgument(args, count, next);
        } else {
            spec.precision = ReadNumber(format, i);
        }
    }
    auto startsWith = [&](std::u16string_view prefix) { return format.substr(i, prefix.size()) == prefix; };
    // The longer prefixes are tested before the single letters; otherwise "hh" would be read as
    // 'h' and leave the second 'h' as the conversion.
    if (startsWith(u"I64")) {
        spec.size = Size::LongLong;
        i += 3;
    } else if (startsWith(u"I32")) {
        spec.size = Size::Long;
        i += 3;
    } else if (startsWith(u"hh")) {
        spec.size = Size::Char;
        i += 2;
    } else if (startsWith(u"ll")) {
        spec.size = Size::LongLong;
        i += 2;
    } else if (i < format.size()) {
        switch (format[i]) {
        case u'h': spec.size = Size::Short; ++i; break;
        case u'l': spec.size = Size::Long; ++i; break;
        case u'w': spec.size = Size::Long; ++i; break;
        case u'L': spec.size = Size::LongLong; ++i; break;
        case u'I': spec.size = Size::Pointer; ++i; break;
        case u'z': spec.size = Size::Pointer; ++i; break;
        case u'j': spec.size = Size::LongLong; ++i; break;
        case u't': spec.size = Size::Pointer; ++i; break;
        default: break;
        }
    }
    if (i < format.size()) {
        spec.conversion = format[i];
    }
    return spec;
}

bool HasFlag(const Spec& spec, char flag) { return spec.flags.find(flag) != std::string::npos; }

// Pads `text` to the conversion's width, on the left unless the '-' flag is set.
void WritePadded(Writer& writer, const Spec& spec, std::u16string_view text) {
    // Padding is made of spaces even with the '0' flag; zero padding of numbers comes from
    // snprintf in RenderNumber.
    int padding = spec.width > static_cast<int>(text.size()) ? spec.width - static_cast<int>(text.size()) : 0;
    if (!HasFlag(spec, '-')) {
        writer.Pad(padding, u' ');
    }
    writer.Put(text);
    if (HasFlag(spec, '-')) {
        writer.Pad(padding, u' ');
    }
}

// Renders a number through the C library with a narrow spec rebuilt from `spec`.
std::string RenderNumber(const Spec& spec, const char* size, char conversion, auto value) {
    // Width, precision and flags all go into the rebuilt spec, so the result is already padded and
    // callers write it without WritePadded. For width 8, flag '0' and conversion 'x' with size
    // "ll" the spec is "%08llx".
    std::string narrow = "%" + spec.flags;
    if (spec.width >= 0) {
        narrow += std::to_string(spec.width);
    }
    if (spec.precision >= 0) {
        narrow += "." + std::to_string(spec.precision);
    }
    narrow += size;
    narrow.push_back(conversion);
    // Room for the longest result: the largest double has 309 digits before the point, and with a
    // sign, the point and 4096 decimals it stays below these 8592 bytes.
    char buffer[kMaxFieldWidth * 2 + 400];
    int written = std::snprintf(buffer, sizeof(buffer), narrow.c_str(), value);
    if (written < 0) {
        return {};
    }
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof(buffer) - 1));
}

// The whole part of a floating argument, clamped to int64_t (NaN gives 0): converting a value
// outside the range is undefined.
int64_t WholePart(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^63, which a double holds exactly, while INT64_MAX is not representable. The
    // lower test is strict because -2^63 itself still fits.
    if (value >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    if (value < -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

// The argument as the integer of the conversion's size and signedness, as the C run time reads it.
bool IntegerValue(const FormatArg& arg, const Spec& spec, long long& asSigned, unsigned long long& asUnsigned) {
    // Every kind passes through 64 raw bits, and the size then picks the low bits and their
    // reading. With "hh", 200 becomes -56 as signed and 200 as unsigned. Text arguments have no
    // integer form and return false.
    uint64_t raw = 0;
    switch (arg.kind()) {
    case FormatArg::Kind::Signed: raw = static_cast<uint64_t>(arg.signedValue()); break;
    case FormatArg::Kind::Unsigned: raw = arg.unsignedValue(); break;
    case FormatArg::Kind::Floating: raw = static_cast<uint64_t>(WholePart(arg.floatingValue())); break;
    case FormatArg::Kind::Pointer: raw = reinterpret_cast<uintptr_t>(arg.pointerValue()); break;
    default: return false;
    }
    switch (spec.size) {
    case Size::Char:
        asSigned = static_cast<signed char>(raw);
        asUnsigned = static_cast<unsigned char>(raw);
        break;
    case Size::Short:
        asSigned = static_cast<short>(raw);
        asUnsigned = static_cast<unsigned short>(raw);
        break;
    case Size::LongLong:
        asSigned = static_cast<long long>(raw);
        asUnsigned = raw;
        break;
    default:
        asSigned = static_cast<int32_t>(raw);
        asUnsigned = static_cast<uint32_t>(raw);
        break;
    }
    return true;
}

void WriteString(Writer& writer, const Spec& spec, const FormatArg& arg) {
    std::u16string converted;
    std::u16string_view text;
    // The argument's own kind decides how the text is read, so 's', 'S' and a size such as 'l'
    // make no difference.
    if (arg.kind() == FormatArg::Kind::Wide) {
        text = arg.wideValue();
    } else if (arg.kind() == FormatArg::Kind::Narrow) {
        if (!AnsiToUtf16(arg.narrowValue(), converted)) {
            converted = Utf8ToUtf16(arg.narrowValue());
        }
        // `text` only views `converted`, which therefore has to live until WritePadded has copied
        // it.
        text = converted;
    } else {
        WritePadded(writer, spec, u"(?)");
        return;
    }
    // Precision is the largest number of UTF-16 units taken, and width applies after the cut:
    // "%6.3s" with "abcdef" gives three spaces and "abc".
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < text.size()) {
        text = text.substr(0, static_cast<size_t>(spec.precision));
    }
    WritePadded(writer, spec, text);
}

void WriteConversion(Writer& writer, const Spec& spec, const FormatArg* arg) {
    if (!arg) {
        WritePadded(writer, spec, u"(?)");
        return;
    }
    long long asSigned = 0;
    unsigned long long asUnsigned = 0;
    // A conversion that does not fit its argument's kind breaks out of the switch and ends at the
    // "(?)" below, so a mismatch shows in the output instead of misreading the value.
    switch (spec.conversion) {
    case u'd':
    case u'i':
        if (!IntegerValue(*arg, spec, asSigned, asUnsigned)) {
            break;
        }
        // The value has already been narrowed to its size and widened to long long, so "ll" is
        // right here whatever size the format named.
        writer.PutAscii(RenderNumber(spec, "ll", 'd', asSigned));
        return;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        if (!IntegerValue(*arg, spec, asSigned, asUnsigned)) {
            break;
        }
        // Uses the unsigned reading: a signed -1 under "%hx" prints ffff.
        writer.PutAscii(RenderNumber(spec, "ll", static_cast<char>(spec.conversion), asUnsigned));
        return;
    case u'c':
    case u'C': {
        if (!IntegerValue(*arg, spec, asSigned, asUnsigned)) {
            break;
        }
        // Keeps one UTF-16 unit, so a larger code is cut to its low 16 bits. A value of 0 is
        // written as a unit, not treated as an end.
        char16_t unit = static_cast<char16_t>(asUnsigned & 0xFFFF);
        WritePadded(writer, spec, std::u16string_view(&unit, 1));
        return;
    }
    case u's':
    case u'S':
        WriteString(writer, spec, *arg);
        return;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
        double value = 0;
        if (arg->kind() == FormatArg::Kind::Floating) {
            value = arg->floatingValue();
        } else if (arg->kind() == FormatArg::Kind::Signed) {
            value = static_cast<double>(arg->signedValue());
        } else if (arg->kind() == FormatArg::Kind::Unsigned) {
            value = static_cast<double>(arg->unsignedValue());
        } else {
            break;
        }
        // The size is left out because the value is a double; passing on an 'L' would make
        // snprintf read a long double.
        writer.PutAscii(RenderNumber(spec, "", static_cast<char>(spec.conversion), value));
        return;
    }
    case u'p': {
        if (!IntegerValue(*arg, spec, asSigned, asUnsigned)) {
            break;
        }
        Spec pointerSpec = spec;
        pointerSpec.flags.clear();
        pointerSpec.precision = -1;
        pointerSpec.width = -1;
        std::string digits = RenderNumber(pointerSpec, "ll", 'X', asUnsigned);
        digits.insert(0, digits.size() < 16 ? 16 - digits.size() : 0, '0');
        WritePadded(writer, spec, Utf8ToUtf16(digits));
        return;
    }
    default:
        break;
    }
    WritePadded(writer, spec, u"(?)");
}

} // namespace

std::u16string FormatText(std::u16string_view format, const FormatArg* args, size_t count, size_t maxUnits) {
    Writer writer(maxUnits);
    size_t next = 0;
    size_t i = 0;
    // Checking Full here ends the work once the limit is reached, so later arguments are not
    // rendered for nothing.
    while (i < format.size() && !writer.Full()) {
        char16_t c = format[i];
        if (c != u'%') {
            writer.Put(c);
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == u'%') {
            writer.Put(u'%');
            ++i;
            continue;
        }
        Spec spec = ReadSpec(format, i, args, count, next);
        if (spec.conversion == 0) {
            break; // a lone '%' at the end
        }
        ++i;
        if (spec.conversion == u'n') {
            continue; // never writes through an argument
        }
        // ReadSpec has already moved `next` past any "*" arguments: "%*d" with 5 and 42 takes 5 as
        // the width and 42 here. Once the arguments run out, the pointer is null and "(?)" is
        // written.
        const FormatArg* arg = next < count ? &args[next] : nullptr;
        ++next;
        WriteConversion(writer, spec, arg);
    }
    return writer.Take();
}

} // namespace Velmora::Os
