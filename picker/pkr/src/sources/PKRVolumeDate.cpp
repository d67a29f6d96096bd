// Volume identifiers through the drive map, and the ISO-8601 date-time texts of media servers.
#include "sources/PKRVolumeDate.h"

#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include "os/DateFormat.h"
#include "os/DriveMap.h"
#include "os/SystemTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Velmora {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// One "%Nd" conversion of the C run time's scanner: blanks skipped, an optional sign, then digits,
// at most `width` characters in all (0: no limit). False when no digit was read.
bool ScanInt(std::u16string_view text, size_t& at, size_t width, int& value) {
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) {
        ++at;
    }
    size_t limit = width ? std::min(text.size(), at + width) : text.size();
    bool negative = false;
    if (at < limit && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    int64_t number = 0;
    size_t first = at;
    for (; at < limit && IsDigit(text[at]); ++at) {
        number = std::min<int64_t>(number * 10 + (text[at] - u'0'), INT32_MAX);
    }
    if (at == first) {
        return false;
    }
    value = static_cast<int>(negative ? -number : number);
    return true;
}

// A field of the fixed-position form: every character a digit.
bool FixedNumber(std::u16string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + (c - u'0');
    }
    return true;
}

} // namespace

uint32_t PKRGetVolumeIdentifier(const char16_t* path, std::u16string& out) {
    std::u16string drive;
    PKRSplitPath(path, &drive, nullptr, nullptr, nullptr);
    if (drive.size() != 2 ||
        !((drive[0] >= u'A' && drive[0] <= u'Z') || (drive[0] >= u'a' && drive[0] <= u'z'))) {
        return 0;
    }
    char16_t letter = drive[0] >= u'a' ? static_cast<char16_t>(drive[0] - u'a' + u'A') : drive[0];
    for (const Os::DriveEntry& entry : Os::GetDrives()) {
        if (entry.letter != letter || entry.mountPoint.empty()) {
            continue;
        }
        if (entry.serialNumber != 0) {
            out = PKRFormat(u"%4X-%4X", entry.serialNumber >> 16, entry.serialNumber & 0xFFFF);
            return entry.serialNumber;
        }
        return PKRReadVolumeIdFile(drive.c_str(), out) ? 1 : 0;
    }
    return 0;
}

bool PKRReadVolumeIdFile(const char16_t* drive, std::u16string& out) {
    std::u16string file = PKRFormat(u"%s%cigvolid", PKRView(drive), u'\\');
    if (!PKRIsFile(file.c_str())) {
        file = PKRFormat(u"%s%cImagrove\\identifier", PKRView(drive), u'\\');
        if (!PKRIsFile(file.c_str())) {
            return false;
        }
    }
    std::string native;
    if (!PKRToNativePath(file, native)) {
        return false;
    }
    FILE* stream = std::fopen(native.c_str(), "rb");
    if (!stream) {
        return false;
    }
    unsigned char bytes[260];
    size_t count = std::fread(bytes, 1, sizeof bytes, stream);
    std::fclose(stream);
    if (count == 0) {
        return false;
    }
    out.clear();
    for (size_t at = 0; at + 1 < count; at += 2) {
        out += static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    }
    return true;
}

bool PKRScanIsoDateTime(const char16_t* text, int& year, int& month, int& day, int& hour, int& minute,
                        int& second, int& fraction) {
    std::u16string_view input = PKRView(text);
    int* fields[] = {&year, &month, &day, &hour, &minute, &second, &fraction};
    constexpr size_t kWidths[] = {4, 2, 2, 2, 2, 2, 0};
    constexpr char16_t kAfter[] = {u'-', u'-', u'T', u':', u':', u'.', 0};
    size_t at = 0;
    for (size_t field = 0; field < 7; ++field) {
        if (!ScanInt(input, at, kWidths[field], *fields[field])) {
            return false;
        }
        if (kAfter[field]) {
            if (at >= input.size() || input[at] != kAfter[field]) {
                return false;
            }
            ++at;
        }
    }
    return true;
}

double PKRGetLocalUtcOffsetHours() {
    tzset();
    return -static_cast<double>(timezone) / 3600.0;
}

bool PKRParseIsoDateTime(const char16_t* text, int64_t& time) {
    std::u16string_view input = PKRView(text);
    if (input.size() < 23) {
        return false;
    }
    size_t dash = input.find(u'-');
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (dash != 4 || !FixedNumber(input.substr(0, 4), year) || !FixedNumber(input.substr(5, 2), month) ||
        !FixedNumber(input.substr(8, 2), day) || !FixedNumber(input.substr(11, 2), hour) ||
        !FixedNumber(input.substr(14, 2), minute) || !FixedNumber(input.substr(17, 2), second)) {
        return false;
    }
    if (year < 1970 || year > 2036 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    time_t seconds = std::mktime(&fields);
    if (seconds == static_cast<time_t>(-1)) {
        return false;
    }
    time = seconds;
    return true;
}

bool PKRNormalizeIsoDateTime(const char16_t* text, double zoneHours, std::u16string& out) {
    std::u16string copy(PKRView(text));
    if (copy.size() == 19) {
        copy += u".000";
    } else if (copy.size() == 25) {
        size_t sign = copy.rfind(u'+');
        if (sign == std::u16string::npos) {
            sign = copy.rfind(u'-');
        }
        if (sign != std::u16string::npos) {
            copy.insert(sign, u".000");
        }
    }
    int64_t time = 0;
    if (!PKRParseIsoDateTime(copy.c_str(), time)) {
        return false;
    }

    std::u16string suffix = u"Z";
    if (zoneHours != 0) {
        double magnitude = std::fabs(zoneHours);
        int wholeHours = static_cast<int>(magnitude);
        int minutes = static_cast<int>((magnitude - wholeHours) * 60);
        suffix = PKRFormat(zoneHours < 0 ? u"-%02d:%02d" : u"+%02d:%02d", wholeHours, minutes);
    }

    double shift = zoneHours;
    if (copy.size() == 29) {
        std::u16string_view hours = std::u16string_view(copy).substr(23, 3);
        size_t at = 0;
        int sourceHours = 0, sourceMinutes = 0;
        bool read = ScanInt(hours, at, 3, sourceHours);
        FixedNumber(std::u16string_view(copy).substr(27, 2), sourceMinutes);
        double source = read ? sourceHours : 0;
        source += (hours.front() == u'-' ? -1 : 1) * sourceMinutes / 60.0;
        if (source == 0 && hours != u"+00" && hours != u"-00") {
            return false;
        }
        shift = zoneHours - source;
    } else if (copy.size() == 23) {
        shift = zoneHours - PKRGetLocalUtcOffsetHours();
    }
    int shiftHours = static_cast<int>(shift);
    int shiftMinutes = std::abs(static_cast<int>((shift - shiftHours) * 60));
    int64_t moved = (static_cast<int64_t>(std::abs(shiftHours)) * 60 + shiftMinutes) * 60;
    time += shift >= 0 ? moved : -moved;

    time_t seconds = static_cast<time_t>(time);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) {
        return false;
    }
    size_t dot = copy.find(u'.');
    if (dot == std::u16string::npos || dot + 1 >= copy.size()) {
        return false;
    }
    std::u16string fraction = copy.substr(dot + 1, 3);
    out = PKRFormat(u"%4d-%02d-%02dT%02d:%02d:%02d.%s%s", fields.tm_year + 1900, fields.tm_mon + 1,
                    fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec, fraction, suffix);
    return true;
}

bool PKRFormatIsoDateTimeForDisplay(std::u16string& out, const char16_t* text) {
    std::u16string local;
    if (!PKRNormalizeIsoDateTime(text, PKRGetLocalUtcOffsetHours(), local)) {
        return true;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!PKRScanIsoDateTime(local.c_str(), year, month, day, hour, minute, second, fraction)) {
        return true;
    }
    Os::SystemTime time{};
    time.wYear = static_cast<uint16_t>(year);
    time.wMonth = static_cast<uint16_t>(month);
    time.wDay = static_cast<uint16_t>(day);
    time.wHour = static_cast<uint16_t>(hour);
    time.wMinute = static_cast<uint16_t>(minute);
    time.wSecond = static_cast<uint16_t>(second);
    time.wMilliseconds = static_cast<uint16_t>(std::clamp(fraction, 0, 999));
    double date = 0;
    Os::SystemTime checked{};
    if (!Os::SystemTimeToVariantTime(time, date) || !Os::VariantTimeToSystemTime(date, checked)) {
        return true;
    }
    char16_t dateText[1024];
    char16_t timeText[1024];
    if (Os::GetDateFormat(checked, dateText, 1024) == 0 ||
        Os::GetTimeFormat(checked, Os::TIME_NOSECONDS, timeText, 1024) == 0) {
        return true;
    }
    out = std::u16string(dateText) + u' ' + timeText;
    return true;
}

uint64_t PKRParseDateTime(const char16_t* text) {
    std::u16string_view input = PKRView(text).substr(0, 1023);
    int values[7] = {};
    size_t at = 0;
    for (int field = 0; field < 7; ++field) {
        if (field > 0) {
            while (at < input.size() && !IsDigit(input[at])) {
                ++at;
            }
        }
        if (at >= input.size() || !IsDigit(input[at])) {
            if (field == 0) {
                continue; // no year at the start: 0, and the digit groups that follow go on
            }
            break;
        }
        int64_t number = 0;
        for (; at < input.size() && IsDigit(input[at]); ++at) {
            number = std::min<int64_t>(number * 10 + (input[at] - u'0'), 0xFFFF);
        }
        values[field] = static_cast<int>(number);
    }
    Os::SystemTime time{};
    time.wYear = static_cast<uint16_t>(values[0]);
    time.wMonth = static_cast<uint16_t>(values[1]);
    time.wDay = static_cast<uint16_t>(values[2]);
    time.wHour = static_cast<uint16_t>(values[3]);
    time.wMinute = static_cast<uint16_t>(values[4]);
    time.wSecond = static_cast<uint16_t>(values[5]);
    time.wMilliseconds = static_cast<uint16_t>(values[6]);
    Os::FileTime fileTime{};
    if (!Os::SystemTimeToFileTime(time, fileTime)) {
        return 0;
    }
    return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

std::u16string PKRFileTimeText(const Os::FileTime& time) {
    Os::SystemTime calendar{};
    Os::SystemTime checked{};
    double date = 0;
    if (!Os::FileTimeToSystemTime(time, calendar) || !Os::SystemTimeToVariantTime(calendar, date) ||
        !Os::VariantTimeToSystemTime(date, checked)) {
        return {};
    }
    char16_t dateText[1000];
    char16_t timeText[1000];
    if (Os::GetDateFormat(checked, dateText, 1000) == 0 ||
        Os::GetTimeFormat(checked, Os::TIME_NOSECONDS, timeText, 1000) == 0) {
        return {};
    }
    return std::u16string(dateText) + u' ' + timeText;
}

} // namespace Velmora
