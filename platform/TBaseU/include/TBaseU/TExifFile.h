// TExifFile: the Exif time text ("YYYY:MM:DD HH:MM:SS") of a local time, and back; the Exif file test.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TString.h"
#include "os/SystemTime.h"

class TBASEU_API TExifFile {
public:
    // The Exif time text of `time` (milliseconds and day of week are dropped). Empty for a null
    // pointer or a date or time out of range (year 1-9999, month 1-12, a day of that month, 0-23:59:59).
    static TString ConvertLocalTimeToExifTime(const Velmora::Os::SystemTime* time);
    // Parses Exif time text into `time` (day of week computed, milliseconds 0). Returns nonzero on
    // success; 0 leaves `time` unchanged (null arguments, wrong shape or out-of-range fields).
    static int ConvertExifTimeToSysTime(const char16_t* text, Velmora::Os::SystemTime* time);
    // Whether the file at `path` is a JPEG picture that carries an Exif block.
    static bool isExifFile(const char16_t* path);
};
