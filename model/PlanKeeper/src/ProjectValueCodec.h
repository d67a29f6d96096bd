// ProjectValueCodec: the value words and number forms of the project file, both ways.
#pragma once

#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>

namespace Velmora {

class LDateTime;
class LVideoTime;

// A closed vocabulary: a word per value, with the word written for any other value and the value
// read for any other word.
class ProjectWordTable {
public:
    struct Entry {
        int value;
        const char16_t* word;
    };
    template <size_t N>
    constexpr ProjectWordTable(const Entry (&entries)[N], const char16_t* otherWord, int otherValue)
        : m_entries(entries), m_count(N), m_otherWord(otherWord), m_otherValue(otherValue) {}

    LString Word(int value) const;
    int Value(const LString& word) const;

private:
    const Entry* m_entries;
    size_t m_count;
    const char16_t* m_otherWord;
    int m_otherValue;
};

namespace ProjectWords {

// "Tv" 1, "Music" 2, "TvDirect" 4, "Generic" 8; "Unknown" (read as 0) otherwise.
extern const ProjectWordTable CREATOR_KIND;
// "ja" 1 .. "ko" 9; "en" written for any other code, any other word read as 0.
extern const ProjectWordTable LANGUAGE;
// "top" 0, "chapter" 1, "still" 2, "chapter_group" 3, "still_group" 4; "top" otherwise.
extern const ProjectWordTable MENU_KIND;
// "top" 1, "prev" 2, "next" 3; "top" otherwise.
extern const ProjectWordTable NAVI_TYPE;
// "chapter" 0, "chapter_list" 1, "still" 2, "still_list" 3, "slideshow" 4; read as -1 otherwise.
extern const ProjectWordTable LINK_CONTENT;
// "left"/"top" 0, "center"/"middle" 1, "right"/"bottom" 2; empty otherwise.
extern const ProjectWordTable HORIZONTAL_ALIGN;
extern const ProjectWordTable VERTICAL_ALIGN;
// "left_right" 1, "up_down" 2, "circle" 3, "solid" 4; read as 0 otherwise.
extern const ProjectWordTable GRADATION;
// "OPENING_TITLER" 0, "OVERWRAP_TITLER" 1, "ENDROLL_TITLER" 2; empty otherwise.
extern const ProjectWordTable TITLER_KIND;
// "6" 6; "2" otherwise.
extern const ProjectWordTable AUDIO_CHANNEL;

// The three forms of a truth value; reading takes the true word only.
LString OnOff(bool value);    // "on"/"off"
LString TrueFalse(bool value); // "true"/"false"
LString UpperOnOff(bool value); // "ON"/"OFF"
bool IsOn(const LString& word);
bool IsTrue(const LString& word);
bool IsUpperOn(const LString& word);

LString Integer(int32_t value);
LString Unsigned(uint32_t value);
LString LongLong(int64_t value);
// The time that starts frame `frame` of the current video system.
LVideoTime FrameTime(int64_t frame);
// Whole milliseconds of a time.
LString Milliseconds(const LVideoTime& time);

// The no-date form: what a date without calendar fields (the null date 0.0) is written as.
extern const char16_t* const NO_DATE; // "1899/12/30 00:00:00"
LString Date(const LDateTime& date);
// NO_DATE and text that gives no valid date read as the null date.
LDateTime ReadDate(const LString& text);

// A date's seconds since 1970 (its calendar fields taken as local time); false for no date.
bool SecondsSince1970(const LDateTime& date, int64_t& seconds);

// A colour held as 0x00BBGGRR: its red, green and blue bytes.
inline uint32_t Red(uint32_t colour) { return colour & 0xFFu; }
inline uint32_t Green(uint32_t colour) { return (colour >> 8) & 0xFFu; }
inline uint32_t Blue(uint32_t colour) { return (colour >> 16) & 0xFFu; }
inline uint32_t Colour(uint32_t red, uint32_t green, uint32_t blue) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}
// A gradation alpha outside 0 to 255 is written 0.
inline uint32_t GradationAlpha(uint32_t alpha) { return alpha > 255u ? 0u : alpha; }

} // namespace ProjectWords

} // namespace Velmora
