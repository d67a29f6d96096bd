// TExifFile: Exif time text to and from a broken-down local time.
#include "TBaseU/TExifFile.h"

#include "FileBytes.h"
#include "JpegExif.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts between a system time and the 19-character Exif form, and tells whether a JPEG file
// carries an Exif block. Both conversions pass their fields through the same range check, so an
// impossible date is refused in either direction; that check relies on the leap-year and
// month-length helpers. Parsing also derives the weekday, which the text does not carry. Failure
// shows as an empty string, 0 or false.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return false;
    }
    // The month is known to be 1 to 12 by now, which the table lookup in DaysInMonth needs. 29
    // February passes for 2000 and 2024 but not for 1900.
    return day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

// 0 = Sunday (Sakamoto's method).
int DayOfWeek(int year, int month, int day) {
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day comes last in the counted
    // year. For 2024-02-29 the year becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 =
    // 2545, which leaves 4, a Thursday.
    if (month < 3) {
        year -= 1;
    }
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// Reads `count` decimal digits at `text[at]`; -1 when any is not a digit.
int ReadDigits(const char16_t* text, int at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i];
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

TString TExifFile::ConvertLocalTimeToExifTime(const Velmora::Os::SystemTime* time) {
    if (time == nullptr ||
        !IsValidTime(time->wYear, time->wMonth, time->wDay, time->wHour, time->wMinute, time->wSecond)) {
        return TString();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u", unsigned{time->wYear},
                  unsigned{time->wMonth}, unsigned{time->wDay}, unsigned{time->wHour},
                  unsigned{time->wMinute}, unsigned{time->wSecond});
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide.push_back(static_cast<char16_t>(*c));
    }
    return TString(wide);
}

int TExifFile::ConvertExifTimeToSysTime(const char16_t* text, Velmora::Os::SystemTime* time) {
    if (text == nullptr || time == nullptr) {
        return 0;
    }
    // "YYYY:MM:DD HH:MM:SS", exactly 19 characters.
    for (int i = 0; i < 19; ++i) {
        if (text[i] == u'\0') {
            return 0;
        }
    }
    // The loop has found no terminator in the first 19 characters, so index 19 can be read; it
    // must be the end, and longer text fails.
    if (text[19] != u'\0' || text[4] != u':' || text[7] != u':' || text[10] != u' ' || text[13] != u':' ||
        text[16] != u':') {
        return 0;
    }
    const int year = ReadDigits(text, 0, 4);
    const int month = ReadDigits(text, 5, 2);
    const int day = ReadDigits(text, 8, 2);
    const int hour = ReadDigits(text, 11, 2);
    const int minute = ReadDigits(text, 14, 2);
    const int second = ReadDigits(text, 17, 2);
    // A -1 from ReadDigits lies below the lower bound of each field, so non-digits are rejected
    // here, before anything is written to time.
    if (!IsValidTime(year, month, day, hour, minute, second)) {
        return 0;
    }
    time->wYear = static_cast<uint16_t>(year);
    time->wMonth = static_cast<uint16_t>(month);
    time->wDay = static_cast<uint16_t>(day);
    time->wHour = static_cast<uint16_t>(hour);
    time->wMinute = static_cast<uint16_t>(minute);
    time->wSecond = static_cast<uint16_t>(second);
    time->wMilliseconds = 0;
    time->wDayOfWeek = static_cast<uint16_t>(DayOfWeek(year, month, day));
    return 1;
}

bool TExifFile::isExifFile(const char16_t* path) {
    std::vector<uint8_t> bytes;
    TBaseUDetail::JpegExifParts parts;
    return path != nullptr && TBaseUDetail::ReadWholeFile(path, size_t{1} << 28, bytes) &&
           TBaseUDetail::SplitJpegExif(bytes.data(), bytes.size(), parts) && !parts.exif.empty();
}
