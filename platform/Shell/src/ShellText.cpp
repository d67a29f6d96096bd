// The logical order of names (ICU collation between runs of digits) and the short byte-size text.
#include "Shell/Shell.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>

namespace Velmora {

namespace {

// Orders names the way a reader counts, with digit runs compared as numbers and the text between
// them by ICU collation, and writes byte sizes as short text. StrCmpLogicalW walks both names run
// by run, and the first pair of runs that differs decides. Its collator is shared by the process,
// opened on the first call and kept from then on. StrFormatByteSizeW fits the text made by
// ByteSizeText into the caller's buffer.
bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The process's collator: the default locale's (the root order under the C locale, whose POSIX
// collation orders by code), case and width ignored (secondary strength).
UCollator* Collator() {
    static UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        const char* locale = uloc_getDefault();
        if (std::strcmp(locale, "en_US_POSIX") == 0) {
            locale = "";
        }
        UCollator* made = ucol_open(locale, &status);
        if (U_FAILURE(status)) {
            // ICU calls do nothing when handed a failed status, so it must be cleared before the
            // root order is tried.
            status = U_ZERO_ERROR;
            made = ucol_open("", &status);
        }
        if (made != nullptr) {
            ucol_setStrength(made, UCOL_SECONDARY);
        }
        // The result is kept for good, even a null one; StrCmpLogicalW then falls back to code
        // unit order.
        return made;
    }();
    return collator;
}

std::mutex collatorLock; // ucol_strcoll on one collator is thread-safe; the lock only guards the open

int Sign(long long value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int StrCmpLogicalW(const char16_t* first, const char16_t* second) {
    // A null name compares as an empty one.
    const std::u16string_view a = first != nullptr ? first : u"";
    const std::u16string_view b = second != nullptr ? second : u"";
    UCollator* collator = nullptr;
    {
        std::lock_guard<std::mutex> guard(collatorLock);
        collator = Collator();
    }
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            size_t startA = i;
            size_t startB = j;
            // Leading zeros are dropped but the last digit stays, so "000" becomes "0" and "007"
            // equals "7".
            while (startA + 1 < endA && a[startA] == u'0') {
                ++startA;
            }
            while (startB + 1 < endB && b[startB] == u'0') {
                ++startB;
            }
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number, so "file2" sorts before
            // "file10" (1 digit against 2). Nothing is converted to an integer, so long runs
            // cannot overflow.
            if (lengthA != lengthB) {
                return lengthA < lengthB ? -1 : 1;
            }
            // The lengths are equal here, so code unit order is numeric order.
            const int digits = a.substr(startA, lengthA).compare(b.substr(startB, lengthB));
            if (digits != 0) {
                return Sign(digits);
            }
            i = endA;
            j = endB;
            continue;
        }
        size_t endA = i;
        size_t endB = j;
        while (endA < a.size() && !IsDigit(a[endA])) {
            ++endA;
        }
        while (endB < b.size() && !IsDigit(b[endB])) {
            ++endB;
        }
        // Two digits were handled above, so at most one of the two runs is empty: the one whose
        // name has a digit here.
        if (endA == i || endB == j) {
            return endA == i ? -1 : 1; // digits sort before other text
        }
        const std::u16string_view runA = a.substr(i, endA - i);
        const std::u16string_view runB = b.substr(j, endB - j);
        int order = 0;
        if (collator != nullptr) {
            order = ucol_strcoll(
                collator, reinterpret_cast<const UChar*>(runA.data()), static_cast<int32_t>(runA.size()),
                reinterpret_cast<const UChar*>(runB.data()), static_cast<int32_t>(runB.size()));
        } else {
            order = Sign(runA.compare(runB));
        }
        if (order != 0) {
            return order < 0 ? -1 : 1;
        }
        // Runs that collate as equal may differ in length, so each index moves to its own end.
        i = endA;
        j = endB;
    }
    // All shared runs were equal; the name with text left sorts later, as "a1" after "a".
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    return 0;
}

std::u16string ByteSizeText(uint64_t size) {
    char text[64];
    if (size < 1024) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(size));
    } else {
        static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
        double value = static_cast<double>(size) / 1024.0;
        int unit = 0;
        // Stepping up at 1000 rather than 1024 keeps the number to three digits: 1024000 bytes is
        // 1000 KB and reads "0.97 MB". The limit of 5 keeps the index inside the table.
        while (value >= 1000.0 && unit < 5) {
            value /= 1024.0;
            ++unit;
        }
        // Truncated rather than rounded, so that a size never reads larger than it is.
        if (value < 10.0) {
            // The fraction is padded to two digits: 1080 bytes is 1.054 KB and reads "1.05 KB".
            std::snprintf(text, sizeof text, "%d.%02d %s", static_cast<int>(value),
                          static_cast<int>(value * 100) % 100, units[unit]);
        } else if (value < 100.0) {
            std::snprintf(text, sizeof text, "%d.%d %s", static_cast<int>(value),
                          static_cast<int>(value * 10) % 10, units[unit]);
        } else {
            std::snprintf(text, sizeof text, "%d %s", static_cast<int>(value), units[unit]);
        }
    }
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

char16_t* StrFormatByteSizeW(int64_t size, char16_t* buffer, UINT bufferUnits) {
    if (buffer == nullptr || bufferUnits == 0) {
        return nullptr;
    }
    const std::u16string text = ByteSizeText(size < 0 ? 0 : static_cast<uint64_t>(size));
    // One unit is kept for the closing zero, which copy does not write: "1.50 KB" in 5 units
    // becomes "1.50".
    const size_t copied = std::min<size_t>(text.size(), bufferUnits - 1);
    text.copy(buffer, copied);
    buffer[copied] = 0;
    return buffer;
}

} // namespace Velmora
