// Reports of malformed entries, and number parsing.
#include "FormReport.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <string>

namespace Velmora::ResourcesDetail {

// Formats the messages about rejected entries and parses the numbers of the text forms.
// ReportMalformed joins file, line and reason into one string and sends it in a single call, for
// example "Resources: menus.xml:12: no class". ParseNumber is separate and silent: on failure it
// returns false and leaves the output value untouched, so reporting is up to its caller.
void ReportMalformed(std::u16string_view file, long line, std::string_view what) {
    std::u16string text = u"Resources: ";
    text += file;
    if (line > 0) {
        text += u":" + Os::Utf8ToUtf16(std::to_string(line));
    }
    text += u": " + Os::Utf8ToUtf16(what) + u"\n";
    Os::WriteDebugOutput(text);
}

// Takes off the sign first and the prefix second, so -0x10 gives -16, while a leading plus is
// refused as a non-digit.
bool ParseNumber(std::string_view text, int64_t minimum, int64_t maximum, int64_t& value) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare 0x is too short to count as a prefix; it is read as decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t magnitude = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        // Past 2^40 no field of ours fits any more; stopping there keeps the arithmetic exact.
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > (uint64_t{1} << 40)) {
            return false;
        }
    }
    // The magnitude is at most 2^40 here, so neither the cast nor the negation can overflow.
    const int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (signedValue < minimum || signedValue > maximum) {
        return false;
    }
    value = signedValue;
    return true;
}

} // namespace Velmora::ResourcesDetail
