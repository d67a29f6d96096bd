// ProjectValueCodec: the value words and number forms of the project file.
#include "ProjectValueCodec.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LLongLong.h"
#include "Utility/LVideoTime.h"

#include <ctime>
#include <exception>
#include <string>

namespace Velmora {

// Translates between the program's values and the text of the project file. A ProjectWordTable is
// searched from the front in both directions, and its two fallbacks, a word and a number, answer
// for whatever the entries lack, so an unknown input still gets a result. The functions behind the
// tables do the same job for switches, numbers and dates, with NO_DATE standing for a missing date
// in writing and in reading.
LString ProjectWordTable::Word(int value) const {
    for (size_t index = 0; index < m_count; ++index) {
        if (m_entries[index].value == value) {
            return LString(m_entries[index].word);
        }
    }
    return LString(m_otherWord);
}

// Compares the whole word including its case: with LANGUAGE, "ja" gives 1, while "JA" matches no
// entry and gives the fallback 0.
int ProjectWordTable::Value(const LString& word) const {
    for (size_t index = 0; index < m_count; ++index) {
        if (word.Text() == m_entries[index].word) {
            return m_entries[index].value;
        }
    }
    return m_otherValue;
}

namespace ProjectWords {
namespace {

constexpr ProjectWordTable::Entry CREATOR_KIND_ENTRIES[] = {
    {1, u"Tv"}, {2, u"Music"}, {4, u"TvDirect"}, {8, u"Generic"}};
constexpr ProjectWordTable::Entry LANGUAGE_ENTRIES[] = {{1, u"ja"}, {2, u"en"}, {3, u"de"}, {4, u"fr"}, {5, u"it"},
                                                        {6, u"pt"}, {7, u"es"}, {8, u"zh"}, {9, u"ko"}};
constexpr ProjectWordTable::Entry MENU_KIND_ENTRIES[] = {
    {0, u"top"}, {1, u"chapter"}, {2, u"still"}, {3, u"chapter_group"}, {4, u"still_group"}};
constexpr ProjectWordTable::Entry NAVI_TYPE_ENTRIES[] = {{1, u"top"}, {2, u"prev"}, {3, u"next"}};
constexpr ProjectWordTable::Entry LINK_CONTENT_ENTRIES[] = {
    {0, u"chapter"}, {1, u"chapter_list"}, {2, u"still"}, {3, u"still_list"}, {4, u"slideshow"}};
constexpr ProjectWordTable::Entry HORIZONTAL_ALIGN_ENTRIES[] = {{0, u"left"}, {1, u"center"}, {2, u"right"}};
constexpr ProjectWordTable::Entry VERTICAL_ALIGN_ENTRIES[] = {{0, u"top"}, {1, u"middle"}, {2, u"bottom"}};
constexpr ProjectWordTable::Entry GRADATION_ENTRIES[] = {
    {1, u"left_right"}, {2, u"up_down"}, {3, u"circle"}, {4, u"solid"}};
constexpr ProjectWordTable::Entry TITLER_TYPE_ENTRIES[] = {
    {0, u"OPENING_TITLER"}, {1, u"OVERWRAP_TITLER"}, {2, u"ENDROLL_TITLER"}};
constexpr ProjectWordTable::Entry AUDIO_CHANNEL_ENTRIES[] = {{6, u"6"}, {2, u"2"}};

} // namespace

const ProjectWordTable CREATOR_KIND(CREATOR_KIND_ENTRIES, u"Unknown", 0);
// The two fallbacks do not mirror each other: code 0 is written as "en", and "en" is read back as
// 2.
const ProjectWordTable LANGUAGE(LANGUAGE_ENTRIES, u"en", 0);
const ProjectWordTable MENU_KIND(MENU_KIND_ENTRIES, u"top", 0);
const ProjectWordTable NAVI_TYPE(NAVI_TYPE_ENTRIES, u"top", 1);
const ProjectWordTable LINK_CONTENT(LINK_CONTENT_ENTRIES, u"", -1);
const ProjectWordTable HORIZONTAL_ALIGN(HORIZONTAL_ALIGN_ENTRIES, u"", -1);
const ProjectWordTable VERTICAL_ALIGN(VERTICAL_ALIGN_ENTRIES, u"", -1);
const ProjectWordTable GRADATION(GRADATION_ENTRIES, u"", 0);
const ProjectWordTable TITLER_KIND(TITLER_TYPE_ENTRIES, u"", -1);
const ProjectWordTable AUDIO_CHANNEL(AUDIO_CHANNEL_ENTRIES, u"2", 2);

LString OnOff(bool value) {
    return LString(value ? u"on" : u"off");
}

LString TrueFalse(bool value) {
    return LString(value ? u"true" : u"false");
}

LString UpperOnOff(bool value) {
    return LString(value ? u"ON" : u"OFF");
}

bool IsOn(const LString& word) {
    return word.Text() == u"on";
}

bool IsTrue(const LString& word) {
    return word.Text() == u"true";
}

bool IsUpperOn(const LString& word) {
    return word.Text() == u"ON";
}

LString Integer(int32_t value) {
    return LInteger(value).ToString();
}

// Widens to 64 bits before formatting, so 4294967295 keeps its value; as an int32_t it would turn
// into -1.
LString Unsigned(uint32_t value) {
    return LLongLong(static_cast<int64_t>(value)).ToString();
}

LString LongLong(int64_t value) {
    return LLongLong(value).ToString();
}

LString Milliseconds(const LVideoTime& time) {
    return LongLong(time.GetMilliSec());
}

const char16_t* const NO_DATE = u"1899/12/30 00:00:00";

LString Date(const LDateTime& date) {
    double value = 0.0;
    // GetDate has to run first, since it fills the value that the second test compares with 0.0.
    if (!date.GetDate(value) || value == 0.0 || date.GetYear() < 0) {
        return LString(NO_DATE);
    }
    LString text;
    date.ToStringForProjectFile(text);
    return text;
}

LDateTime ReadDate(const LString& text) {
    // Tested before parsing, so that what Date writes for a null date comes back as the null date
    // and not as a day in 1899.
    if (text.Text() == NO_DATE) {
        return LDateTime::m_nullDateTime;
    }
    // Text that makes the constructor throw and text that gives an invalid date end alike, so a
    // damaged date does not stop its caller.
    try {
        LDateTime date(text);
        return date.IsValid() ? date : LDateTime::m_nullDateTime;
    } catch (const std::exception&) {
        return LDateTime::m_nullDateTime;
    }
}

LVideoTime FrameTime(int64_t frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

// Leaves seconds untouched when it returns false.
bool SecondsSince1970(const LDateTime& date, int64_t& seconds) {
    if (!date.IsValid() || date.GetYear() < 1970) {
        return false;
    }
    // std::tm counts years from 1900 and months from 0, so March 2008 becomes tm_year 108 and
    // tm_mon 2.
    std::tm fields{};
    fields.tm_year = date.GetYear() - 1900;
    fields.tm_mon = date.GetMonth() - 1;
    fields.tm_mday = date.GetDay();
    fields.tm_hour = date.GetHour();
    fields.tm_min = date.GetMinute();
    fields.tm_sec = date.GetSecond();
    // A negative value lets mktime work out whether daylight saving time applies on that date; 0
    // would shift summer times by the daylight offset.
    fields.tm_isdst = -1;
    const std::time_t made = std::mktime(&fields);
    if (made == static_cast<std::time_t>(-1)) {
        return false;
    }
    seconds = static_cast<int64_t>(made);
    return true;
}

} // namespace ProjectWords

} // namespace Velmora
