// Volume identifiers (what names a drive's medium, so data can be kept per medium rather than per
// letter) and the date-time texts of media servers: ISO-8601 texts read, moved into a time zone and
// shown, and any text of digit groups read as a FILETIME. Local time is the process's time zone.
#pragma once

#include "os/SystemTime.h"

#include <cstdint>
#include <string>

namespace Velmora {

// The identifier of the medium in the drive of `path` ("C:\..."): its serial written "%4X-%4X"
// (upper and lower halves, blank-padded) and the serial returned; for a medium without serial the
// text of its identifier file and 1; 0 (no identifier) otherwise.
uint32_t PKRGetVolumeIdentifier(const char16_t* path, std::u16string& out);
// Reads "<drive>\igvolid", else "<drive>\Imagrove\identifier": at most 260 bytes taken as UTF-16.
// False when neither file exists or it is empty.
bool PKRReadVolumeIdFile(const char16_t* drive, std::u16string& out);

// "%4d-%2d-%2dT%2d:%2d:%2d.%d" read from the text; true when all seven fields were read.
bool PKRScanIsoDateTime(const char16_t* text, int& year, int& month, int& day, int& hour, int& minute,
                        int& second, int& fraction);
// The local zone's offset from UTC in hours, without daylight saving.
double PKRGetLocalUtcOffsetHours();
// "YYYY-MM-DDThh:mm:ss..." (at least 23 characters) as local seconds since 1970; false for a text
// too short, a year outside 1970 to 2036 or a field out of range.
bool PKRParseIsoDateTime(const char16_t* text, int64_t& time);
// The text moved into the zone `zoneHours` (from its own zone "+hh:mm", else from local time for a
// text without one) and written "YYYY-MM-DDThh:mm:ss.sss" with "Z", "+hh:mm" or "-hh:mm". False when
// it cannot be read.
bool PKRNormalizeIsoDateTime(const char16_t* text, double zoneHours, std::u16string& out);
// The text in local time as the user's short date, a blank and the time without seconds; `out`
// stays as it was when the text cannot be read. Always true.
bool PKRFormatIsoDateTimeForDisplay(std::u16string& out, const char16_t* text);
// The year at the start of the text and the following digit groups as month, day, hour, minute,
// second and milliseconds, as a FILETIME value; 0 when they make no time.
uint64_t PKRParseDateTime(const char16_t* text);

// A FILETIME (taken as it is, no zone) as the user's short date, a blank and the time without
// seconds; empty when it makes no calendar time.
std::u16string PKRFileTimeText(const Os::FileTime& time);

} // namespace Velmora
