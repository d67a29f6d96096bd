// The date-time picker ("SysDateTimePick32"): a date or time in the style's format (or one the
// program sets) whose fields the arrows step and typed digits fill, a box for "no date"
// (DTS_SHOWNONE), and a drop-down month calendar ("SysMonthCal32") to pick a day from with the
// pointer or the keys, or an up-down control (DTS_UPDOWN); the parent hears DTN_DATETIMECHANGE after
// each change the user makes.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace Velmora::Controls {

namespace {

// Painting and hit-testing both work from these sizes. The width is seven columns plus a margin of
// 2 on either side, 7 * 22 + 4 = 158. The height is the title, one row of weekday letters and six
// rows of weeks, 20 + 7 * 15 + 4 = 129. Six rows are enough because a 31-day month that starts on
// a Saturday ends at index 6 + 30 = 36, which is row 5 counting from 0.
constexpr int kCellWidth = 22;
constexpr int kCellHeight = 15;
constexpr int kTitleHeight = 20;
constexpr int kCalendarWidth = 7 * kCellWidth + 4;
constexpr int kCalendarHeight = kTitleHeight + 7 * kCellHeight + 4;
// The property of a dropped calendar naming the picker it belongs to (a pop-up's owner is the
// picker's top-level window, so the picker is named here).
constexpr char16_t kPickerProperty[] = u"Velmora.PickerOwner";

// The month must already be 1..12, since it indexes the table unchecked. The century rule makes
// February 28 days long in 1900 and 29 in 2000.
int DaysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The day of the week (0 Sunday) of a date in the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
    // Each entry is a month's shift of the weekday. January and February count with the year
    // before, so that a leap day falls at the end of the counted year. For 1 January 2026 the year
    // becomes 2025 and the sum is 2025 + 506 - 20 + 5 + 0 + 1 = 2517, which leaves 4 when divided
    // by 7: a Thursday.
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        year -= 1;
    }
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// A date the picker may hold: years 1601..9999 (what a FILETIME can say), a real day.
bool Valid(const SYSTEMTIME& time) {
    // The month is tested before the day because DaysIn indexes its table by month, and the &&
    // stops there for a bad one. The weekday is not looked at, so a caller's wDayOfWeek may be
    // wrong; the code that stores such a date passes it through WithWeekday.
    return time.wYear >= 1601 && time.wYear <= 9999 && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysIn(time.wYear, time.wMonth) && time.wHour < 24 &&
           time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Works the weekday out from the date and overwrites whatever was there. Commit compares whole
// SYSTEMTIMEs byte by byte, so a stale weekday would make an unchanged date look new.
SYSTEMTIME WithWeekday(SYSTEMTIME time) {
    time.wDayOfWeek = static_cast<uint16_t>(DayOfWeek(time.wYear, time.wMonth, time.wDay));
    return time;
}

std::u16string Digits(int value) {
    std::u16string text;
    for (char c : std::to_string(value)) {
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

// ---- The month calendar

struct CalendarState {
    // The members run year, month, weekday, day, so this is Thursday, 1 January 2026. The shown
    // month is kept apart from the selected date because the title's arrows turn the page without
    // changing the selection.
    SYSTEMTIME selected{2026, 1, 4, 1, 0, 0, 0, 0};
    int shownYear = 2026;
    int shownMonth = 1;
    HFONT font{};
};

// The month must be 1..12. The returned text is static, so callers need not copy or free it.
const char16_t* MonthName(int month) {
    static const char16_t* names[] = {u"January",   u"February", u"March",    u"April",
                                      u"May",       u"June",     u"July",     u"August",
                                      u"September", u"October",  u"November", u"December"};
    return names[month - 1];
}

// The cell of a day of the shown month: row 0 holds the week's first days.
RECT DayCell(const CalendarState& state, int day) {
    // The weekday of the 1st is the number of blank cells before it. January 2026 starts on a
    // Thursday, so day 1 has index 4 and sits at x = 2 + 4 * 22 = 90 in row 0, while day 31 has
    // index 34, which is column 6 of row 4.
    const int first = DayOfWeek(state.shownYear, state.shownMonth, 1);
    const int index = first + day - 1;
    const int x = 2 + (index % 7) * kCellWidth;
    const int y = kTitleHeight + kCellHeight + 2 + (index / 7) * kCellHeight;
    return RECT{x, y, x + kCellWidth, y + kCellHeight};
}

void PaintCalendar(HWND calendar, const CalendarState& state, HDC dc) {
    RECT client{};
    GetClientRect(calendar, &client);
    // The whole client area is filled here because the window procedure answers WM_ERASEBKGND
    // without erasing anything.
    FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    Frame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    RECT title{1, 1, client.right - 1, kTitleHeight};
    FillSolid(dc, title, GetSysColor(COLOR_ACTIVECAPTION));
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    const std::u16string heading =
        std::u16string(MonthName(state.shownMonth)) + u" " + Digits(state.shownYear);
    DrawTextW(dc, heading.c_str(), static_cast<int>(heading.size()), &title,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The arrows sit in squares as wide as the title is high. WM_LBUTTONDOWN tests for the same
    // width at the client's left and right edges, so a change to one needs the same change in the
    // other.
    RECT previous{title.left, title.top, title.left + kTitleHeight, title.bottom};
    RECT next{title.right - kTitleHeight, title.top, title.right, title.bottom};
    Arrow(dc, previous, 2, GetSysColor(COLOR_CAPTIONTEXT));
    Arrow(dc, next, 3, GetSysColor(COLOR_CAPTIONTEXT));
    static const char16_t* weekdays[] = {u"S", u"M", u"T", u"W", u"T", u"F", u"S"};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    for (int column = 0; column < 7; ++column) {
        // The columns use the same x formula as DayCell, which keeps each letter above its days.
        RECT cell{2 + column * kCellWidth, kTitleHeight, 2 + (column + 1) * kCellWidth,
                  kTitleHeight + kCellHeight};
        DrawTextW(dc, weekdays[column], 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RECT rule{2, kTitleHeight + kCellHeight, client.right - 2, kTitleHeight + kCellHeight + 1};
    FillSolid(dc, rule, GetSysColor(COLOR_BTNSHADOW));
    for (int day = 1; day <= DaysIn(state.shownYear, state.shownMonth); ++day) {
        const RECT cell = DayCell(state, day);
        // Year and month are compared as well as the day, so paging to another month shows no
        // highlight even though the selection still exists.
        const bool chosen = state.selected.wYear == state.shownYear &&
                            state.selected.wMonth == state.shownMonth && state.selected.wDay == day;
        if (chosen) {
            FillSolid(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::u16string text = Digits(day);
        RECT textRect = cell;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    Select(dc, old);
}

// Carries a month that is one step out of range into the neighbouring year: (2026, 0) becomes
// December 2025 and (2026, 13) becomes January 2027. Callers pass at most one month too few or too
// many. The year is then held to the range that Valid accepts.
void ShowMonth(CalendarState& state, int year, int month) {
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    state.shownYear = std::clamp(year, 1601, 9999);
    state.shownMonth = month;
}

// MCN_SELECT with the chosen day, to the picker the calendar dropped from or else the parent.
void Pick(HWND calendar, const CalendarState& state) {
    // The layout is that of NMSELCHANGE: the header followed by the first and last selected dates,
    // which are equal here because one day is picked. It can live on the stack because
    // SendMessageW returns after the receiver has handled it.
    struct {
        NMHDR header;
        SYSTEMTIME start;
        SYSTEMTIME end;
    } select{};
    select.start = select.end = state.selected;
    HANDLE picker = GetPropW(calendar, kPickerProperty);
    if (picker) {
        // The picker's WM_NOTIFY handler recognises its calendar by the window and code in this
        // header, so both must be filled in before sending.
        select.header = NMHDR{calendar, 0, MCN_SELECT};
        SendMessageW(HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picker))), WM_NOTIFY, 0,
                     reinterpret_cast<LPARAM>(&select));
    } else {
        NotifyParent(calendar, MCN_SELECT, &select);
    }
}

// Moves the chosen day by `days` (or, with `months`, by whole months, the day kept within the month).
void MoveSelection(HWND calendar, CalendarState& state, int days, int months) {
    SYSTEMTIME moved = state.selected;
    if (months != 0) {
        // Counts months from year 0 so that one addition carries across years. January 2026 is
        // 2026 * 12 + 0 = 24312; one month back is 24311, which divides into year 2025 and month
        // 11 + 1 = 12. The clamp holds the result between January 1601 and December 9999.
        int month = moved.wYear * 12 + (moved.wMonth - 1) + months;
        month = std::clamp(month, 1601 * 12, 9999 * 12 + 11);
        moved.wYear = static_cast<uint16_t>(month / 12);
        moved.wMonth = static_cast<uint16_t>(month % 12 + 1);
        // Shortens the day to fit the new month, so 31 January moved on by one month becomes 28 or
        // 29 February instead of spilling into March.
        moved.wDay = static_cast<uint16_t>(std::min<int>(moved.wDay, DaysIn(moved.wYear, moved.wMonth)));
    }
    int day = moved.wDay + days;
    // Borrows days from earlier months until the day is real. 3 January 2026 less 7 gives -4;
    // stepping back to December 2025 adds 31 and gives the 27th. At January 1601 it stops on the
    // 1st.
    while (day < 1) {
        if (moved.wMonth == 1 && moved.wYear == 1601) {
            day = 1;
            break;
        }
        moved.wMonth = static_cast<uint16_t>(moved.wMonth == 1 ? 12 : moved.wMonth - 1);
        // Reads the month just changed on the line above: a 12 here means the step went back from
        // January, so the year drops too. The order of the two lines matters.
        moved.wYear = static_cast<uint16_t>(moved.wMonth == 12 ? moved.wYear - 1 : moved.wYear);
        day += DaysIn(moved.wYear, moved.wMonth);
    }
    // Carries surplus days into later months: 30 January plus 7 is 37, and taking off January's 31
    // leaves 6 February. December 9999 stops at the 31st.
    while (day > DaysIn(moved.wYear, moved.wMonth)) {
        if (moved.wMonth == 12 && moved.wYear == 9999) {
            day = 31;
            break;
        }
        // The length to take off is that of the month being left, so this comes before the month
        // is advanced.
        day -= DaysIn(moved.wYear, moved.wMonth);
        moved.wMonth = static_cast<uint16_t>(moved.wMonth == 12 ? 1 : moved.wMonth + 1);
        moved.wYear = static_cast<uint16_t>(moved.wMonth == 1 ? moved.wYear + 1 : moved.wYear);
    }
    moved.wDay = static_cast<uint16_t>(day);
    state.selected = WithWeekday(moved);
    // Turns the page to the month of the new selection, which also brings it back into view after
    // paging with the arrows.
    ShowMonth(state, moved.wYear, moved.wMonth);
    InvalidateRect(calendar, nullptr, TRUE);
}

LRESULT CalendarProcedure(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<CalendarState>(calendar);
    // State exists from WM_NCCREATE until WM_NCDESTROY. Messages outside that span get default
    // handling, so the cases below can use the state without a null check.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(calendar, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE:
        AttachState<CalendarState>(calendar);
        return DefWindowProcW(calendar, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<CalendarState>(calendar);
        return DefWindowProcW(calendar, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click does not activate the pop-up, so the focus stays with the picker. If the picker
        // lost it, its WM_KILLFOCUS would close the calendar.
        return MA_NOACTIVATE;
    case WM_SETFONT:
        // The handle is kept but not deleted by this code, so the font has to outlive its use
        // here.
        state->font = HFONT(static_cast<uint32_t>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Tells Windows the background is done, which avoids a flash before PaintCalendar fills
        // the whole area.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(calendar, &paint);
        PaintCalendar(calendar, *state, dc);
        EndPaint(calendar, &paint);
        return 0;
    }
    case MCM_GETCURSEL:
        if (!lParam) {
            return FALSE;
        }
        *reinterpret_cast<SYSTEMTIME*>(lParam) = state->selected;
        return TRUE;
    case MCM_SETCURSEL: {
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // A null pointer or an impossible date is refused and leaves both the selection and the
        // shown month as they were.
        if (!time || !Valid(*time)) {
            return FALSE;
        }
        state->selected = WithWeekday(*time);
        ShowMonth(*state, time->wYear, time->wMonth);
        InvalidateRect(calendar, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // Without these flags a dialog would take the arrows and Enter for its own navigation and
        // the keys below would not arrive.
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        // Arrows move a day (up and down a week), Page Up and Page Down a month (with Control a year),
        // Home and End to the month's first and last days; Enter picks the day.
        const int day = state->selected.wDay;
        // Home and End are turned into day counts for MoveSelection. From 15 January, Home moves
        // by 1 - 15 = -14 to the 1st and End by 31 - 15 = 16 to the 31st.
        const int last = DaysIn(state->selected.wYear, state->selected.wMonth);
        const bool control = GetKeyState(VK_CONTROL) < 0;
        switch (wParam) {
        case VK_LEFT:
        case VK_RIGHT:
            MoveSelection(calendar, *state, wParam == VK_LEFT ? -1 : 1, 0);
            return 0;
        case VK_UP:
        case VK_DOWN:
            MoveSelection(calendar, *state, wParam == VK_UP ? -7 : 7, 0);
            return 0;
        case VK_PRIOR:
        case VK_NEXT:
            MoveSelection(calendar, *state, 0, (wParam == VK_PRIOR ? -1 : 1) * (control ? 12 : 1));
            return 0;
        case VK_HOME:
        case VK_END:
            MoveSelection(calendar, *state, wParam == VK_HOME ? 1 - day : last - day, 0);
            return 0;
        case VK_RETURN:
            Pick(calendar, *state);
            return 0;
        default:
            return DefWindowProcW(calendar, message, wParam, lParam);
        }
    }
    case WM_LBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client{};
        GetClientRect(calendar, &client);
        // A press in the title pages or does nothing, and returns before the day search. The month
        // passed may be 0 or 13, which ShowMonth carries into the next year or the one before.
        if (point.y < kTitleHeight) {
            if (point.x < kTitleHeight) {
                ShowMonth(*state, state->shownYear, state->shownMonth - 1);
            } else if (point.x >= client.right - kTitleHeight) {
                ShowMonth(*state, state->shownYear, state->shownMonth + 1);
            }
            InvalidateRect(calendar, nullptr, TRUE);
            return 0;
        }
        // Looks through the same rectangles that were painted, so what is hit is what is seen. A
        // press on a blank cell or a weekday letter matches no day and picks nothing.
        for (int day = 1; day <= DaysIn(state->shownYear, state->shownMonth); ++day) {
            const RECT cell = DayCell(*state, day);
            if (PtInRect(&cell, point)) {
                // Starting from the current selection keeps its time of day; the date alone is
                // replaced.
                SYSTEMTIME chosen = state->selected;
                chosen.wYear = static_cast<uint16_t>(state->shownYear);
                chosen.wMonth = static_cast<uint16_t>(state->shownMonth);
                chosen.wDay = static_cast<uint16_t>(day);
                state->selected = WithWeekday(chosen);
                InvalidateRect(calendar, nullptr, TRUE);
                // The selection must be stored before this call, because the picker answers
                // MCN_SELECT by asking for it with MCM_GETCURSEL.
                Pick(calendar, *state);
                return 0;
            }
        }
        return 0;
    }
    default:
        return DefWindowProcW(calendar, message, wParam, lParam);
    }
}

// ---- The picker

// The pieces of a display format: its fields and the literal text between them.
enum class Part { Literal, Day, Weekday, Month, MonthName, Year, Hour12, Hour24, Minute, Second, AmPm };
// One piece of a parsed format. The text in literal has meaning for Part::Literal; the other kinds
// take their text from the date when PartText is called.
struct FormatPart {
    Part part = Part::Literal;
    int letters = 1; // how many letters named it (dd: 2, MMMM: 4)
    std::u16string literal;
};

// Reads a format of the picker's letters (d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm,
// s ss, t tt); text in single quotes ('' a quote) and every other character stands for itself.
std::vector<FormatPart> ParseFormat(const std::u16string& format) {
    std::vector<FormatPart> parts;
    // Adds a character to the literal piece at the end of the list, or starts one after a field.
    // Neighbouring literal text therefore forms a single piece: "M/d/yyyy" gives five parts,
    // month, slash, day, slash, year.
    auto literal = [&](char16_t c) {
        if (parts.empty() || parts.back().part != Part::Literal) {
            parts.push_back(FormatPart{});
        }
        parts.back().literal.push_back(c);
    };
    for (size_t at = 0; at < format.size();) {
        const char16_t c = format[at];
        if (c == u'\'') {
            // Copies quoted text until the closing quote, taking a doubled quote inside as one:
            // 'o''clock' gives o'clock. When there is no closing quote the rest of the format is
            // literal, and the position past the end stops the outer loop.
            size_t end = at + 1;
            for (; end < format.size(); ++end) {
                if (format[end] == u'\'') {
                    if (end + 1 < format.size() && format[end + 1] == u'\'') {
                        literal(u'\'');
                        ++end;
                        continue;
                    }
                    break;
                }
                literal(format[end]);
            }
            at = end + 1;
            continue;
        }
        static const std::u16string letters = u"dMyhHmst";
        if (letters.find(c) == std::u16string::npos) {
            literal(c);
            ++at;
            continue;
        }
        size_t run = 1;
        while (at + run < format.size() && format[at + run] == c) {
            ++run;
        }
        FormatPart part;
        // The letter count is capped at 4, but the position later moves on by the whole run, so
        // "ddddd" is one weekday field and not a weekday followed by a day.
        part.letters = static_cast<int>(std::min<size_t>(run, 4));
        switch (c) {
        case u'd':
            part.part = run <= 2 ? Part::Day : Part::Weekday;
            break;
        case u'M':
            part.part = run <= 2 ? Part::Month : Part::MonthName;
            break;
        case u'y':
            part.part = Part::Year;
            // One or two letters give a two-digit year and three or more give four digits, so no
            // other width reaches PartText or TypeDigit.
            part.letters = run <= 2 ? 2 : 4;
            break;
        case u'h':
            part.part = Part::Hour12;
            break;
        case u'H':
            part.part = Part::Hour24;
            break;
        case u'm':
            part.part = Part::Minute;
            break;
        case u's':
            part.part = Part::Second;
            break;
        default:
            part.part = Part::AmPm;
            break;
        }
        // This has an effect on the AM/PM mark, where "ttt" is cut to 2; the other counts are
        // already within their limits.
        part.letters = std::min(part.letters, part.part == Part::Year ? 4 : part.part == Part::AmPm ? 2 : 4);
        parts.push_back(part);
        at += run;
    }
    return parts;
}

// The format a style names: the short date, the long date, or the time.
std::u16string StyleFormat(DWORD style) {
    // DTS_TIMEFORMAT is made of several bits, one of them DTS_UPDOWN, so the whole mask is
    // compared. Testing for any of the bits would show a date picker with an up-down control as a
    // time.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        return u"h:mm:ss tt";
    }
    // DTS_SHORTDATECENTURYFORMAT includes the long-date bit, so both bits are masked and compared
    // with the long-date value. The short date, with or without the century style, falls through
    // to the four-digit form.
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_LONGDATEFORMAT) {
        return u"dddd, MMMM d, yyyy";
    }
    return u"M/d/yyyy";
}

// The picker's state. The field is an index into parts and is -1 when the format has nothing to
// edit, which is why the editing methods test for it. Clearing the box sets none but keeps time,
// so ticking the box again brings the earlier date back. The calendar window is made at the first
// drop and then hidden and reused.
struct PickerState {
    SYSTEMTIME time{2026, 1, 4, 1, 0, 0, 0, 0};
    std::vector<FormatPart> parts;
    bool customFormat = false; // DTM_SETFORMATW gave one; a style change leaves it
    int field = -1;            // the chosen part
    std::u16string typed;      // the digits typed into it so far
    bool none = false;         // DTS_SHOWNONE with its box cleared: no date
    HFONT font{};
    HWND calendar{};
    HWND upDown{};
};

DWORD StyleOf(HWND picker) {
    return static_cast<DWORD>(GetWindowLongW(picker, GWL_STYLE));
}
bool Editable(const FormatPart& part) {
    return part.part != Part::Literal;
}
// The next field from `from` in `direction` (+1, -1), or `from` when there is none.
int NextField(const PickerState& state, int from, int direction) {
    // The search starts beside the given index, so -1 going forward finds the first field and the
    // part count going backward finds the last. Literal parts are passed over.
    for (int at = from + direction; at >= 0 && at < static_cast<int>(state.parts.size()); at += direction) {
        if (Editable(state.parts[static_cast<size_t>(at)])) {
            return at;
        }
    }
    return from;
}
void UseFormat(PickerState& state, const std::u16string& format) {
    state.parts = ParseFormat(format);
    // Digits typed so far are dropped, not stored, because the field index they belonged to has no
    // meaning in the new list of parts.
    state.typed.clear();
    state.field = NextField(state, -1, 1);
}

// Adds leading zeros but does not cut: 7 at width 2 is "07", while 2026 at width 2 stays "2026". A
// two-digit year is therefore reduced with % 100 before it gets here.
std::u16string Padded(int value, int width) {
    std::u16string text = Digits(value);
    while (static_cast<int>(text.size()) < width) {
        text.insert(text.begin(), u'0');
    }
    return text;
}

const char16_t* WeekdayName(int day) {
    static const char16_t* names[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                      u"Thursday", u"Friday", u"Saturday"};
    return names[day % 7];
}

// What a part shows: the digits being typed into the chosen field, else its value.
std::u16string PartText(const PickerState& state, int index) {
    const FormatPart& part = state.parts[static_cast<size_t>(index)];
    const SYSTEMTIME& time = state.time;
    // Half-typed digits are shown as they stand, without padding. Measuring, painting and
    // WM_GETTEXT all go through this method and so agree on the text.
    if (index == state.field && !state.typed.empty()) {
        return state.typed;
    }
    const int wide = part.letters >= 2 ? 2 : 1;
    switch (part.part) {
    case Part::Literal:
        return part.literal;
    case Part::Day:
        return Padded(time.wDay, wide);
    case Part::Weekday: {
        const std::u16string name = WeekdayName(DayOfWeek(time.wYear, time.wMonth, time.wDay));
        return part.letters == 3 ? name.substr(0, 3) : name;
    }
    case Part::Month:
        return Padded(time.wMonth, wide);
    case Part::MonthName: {
        const std::u16string name = MonthName(time.wMonth);
        return part.letters == 3 ? name.substr(0, 3) : name;
    }
    case Part::Year:
        return part.letters == 2 ? Padded(time.wYear % 100, 2) : Padded(time.wYear, 4);
    case Part::Hour12:
        // Maps 0..23 to a 12-hour clock without a 0: hour 0 gives 11 % 12 + 1 = 12, hour 12 gives
        // 23 % 12 + 1 = 12 and hour 13 gives 24 % 12 + 1 = 1.
        return Padded((time.wHour + 11) % 12 + 1, wide);
    case Part::Hour24:
        return Padded(time.wHour, wide);
    case Part::Minute:
        return Padded(time.wMinute, wide);
    case Part::Second:
        return Padded(time.wSecond, wide);
    default: {
        const std::u16string mark = time.wHour < 12 ? u"AM" : u"PM";
        return part.letters == 1 ? mark.substr(0, 1) : mark;
    }
    }
}

// Where the fields begin: after the DTS_SHOWNONE box.
int FieldsLeft(HWND picker) {
    // The sum is the left margin, the box's width and the gap after it, 20 in all. NoneBox uses
    // the same 3 and 13, so its box ends at 16.
    return (StyleOf(picker) & DTS_SHOWNONE) ? 3 + 13 + 4 : 3;
}
RECT NoneBox(HWND picker) {
    RECT client{};
    GetClientRect(picker, &client);
    const int top = (client.bottom - 13) / 2;
    return RECT{3, top, 16, top + 13};
}
int ButtonWidth(const PickerState& state) {
    // With an up-down control there is no calendar button to draw or press, so its width is 0.
    return state.upDown ? 0 : GetSystemMetrics(SM_CXVSCROLL);
}

// The parts' places along the field, measured in the picker's font.
std::vector<RECT> PartRects(HWND picker, PickerState& state, HDC dc) {
    RECT client{};
    GetClientRect(picker, &client);
    // The widths hold only for the font selected here, so PaintPicker selects the same one before
    // drawing. The result has one rectangle for each part, literals included, so a part's index
    // also finds its rectangle.
    HGDIOBJ old = Select(dc, FontOr(state.font));
    std::vector<RECT> rects;
    int x = FieldsLeft(picker);
    for (int index = 0; index < static_cast<int>(state.parts.size()); ++index) {
        const std::u16string text = PartText(state, index);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        rects.push_back(RECT{x, (client.bottom - size.cy) / 2, x + size.cx, (client.bottom + size.cy) / 2});
        x += size.cx;
    }
    Select(dc, old);
    return rects;
}

// Redraws and tells the parent without checking for a difference; that is left to the caller. With
// no date, the flag is GDT_NONE and the date in the notification stays zero.
void Changed(HWND picker, PickerState& state) {
    InvalidateRect(picker, nullptr, TRUE);
    NMDATETIMECHANGE change{};
    change.dwFlags = state.none ? static_cast<DWORD>(GDT_NONE) : static_cast<DWORD>(GDT_VALID);
    if (!state.none) {
        change.st = state.time;
    }
    NotifyParent(picker, DTN_DATETIMECHANGE, &change);
}

// Takes a date the user made, the day kept within its month; the parent told when it differs.
void Commit(HWND picker, PickerState& state, SYSTEMTIME time) {
    // Stepping or typing a month can leave a day the month lacks, such as 31 in February; it
    // becomes the month's last day. The month must already be 1..12 for DaysIn.
    time.wDay = static_cast<uint16_t>(std::min<int>(time.wDay, DaysIn(time.wYear, time.wMonth)));
    time = WithWeekday(time);
    InvalidateRect(picker, nullptr, TRUE);
    // SYSTEMTIME is eight 16-bit values without padding, so comparing its bytes compares the
    // dates. The redraw comes before this test because the typed digits on show may have changed
    // even when the date has not.
    if (!Valid(time) || std::memcmp(&time, &state.time, sizeof time) == 0) {
        return;
    }
    // Stored before the parent is told, so that a DTM_GETSYSTEMTIME sent from its handler already
    // gets the new date.
    state.time = time;
    Changed(picker, state);
}

int Wrap(int value, int low, int high) {
    // In C++ the remainder of a negative number is negative, so the span is added before the
    // second remainder. In 1..31, stepping down from 1 gives -1 % 31 + 31 = 30 and so 31; stepping
    // up from 31 gives 0 and so 1.
    const int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

// Steps the chosen field by `delta`, wrapping within its range (the year stops at its ends).
void StepField(HWND picker, PickerState& state, int delta) {
    if (state.none || state.field < 0) {
        return;
    }
    // Unfinished digits are thrown away and the step starts from the stored date. For fields other
    // than the year the value is already stored by TypeDigit; a half-typed year is lost.
    state.typed.clear();
    SYSTEMTIME time = state.time;
    switch (state.parts[static_cast<size_t>(state.field)].part) {
    case Part::Day:
    case Part::Weekday:
        time.wDay = static_cast<uint16_t>(Wrap(time.wDay + delta, 1, DaysIn(time.wYear, time.wMonth)));
        break;
    case Part::Month:
    case Part::MonthName:
        time.wMonth = static_cast<uint16_t>(Wrap(time.wMonth + delta, 1, 12));
        break;
    case Part::Year:
        time.wYear = static_cast<uint16_t>(std::clamp(time.wYear + delta, 1601, 9999));
        break;
    case Part::Hour12:
    case Part::Hour24:
        // Both kinds of hour step through all 24, so going up from 11 AM gives 12 PM and turns the
        // AM/PM mark. Passing midnight wraps to 0 and leaves the date alone.
        time.wHour = static_cast<uint16_t>(Wrap(time.wHour + delta, 0, 23));
        break;
    case Part::Minute:
        time.wMinute = static_cast<uint16_t>(Wrap(time.wMinute + delta, 0, 59));
        break;
    case Part::Second:
        time.wSecond = static_cast<uint16_t>(Wrap(time.wSecond + delta, 0, 59));
        break;
    case Part::AmPm:
        // The size and sign of the step do not matter here: there are two halves, so any step
        // switches between them, 9 to 21 and 21 to 9.
        time.wHour = static_cast<uint16_t>((time.wHour + 12) % 24);
        break;
    case Part::Literal:
        break;
    }
    Commit(picker, state, time);
}

// Ends the digits typed into the chosen field: a year of one or two digits is read in the century
// window 1950..2049, one of three or four as written.
void FinishTyping(HWND picker, PickerState& state) {
    if (state.typed.empty() || state.field < 0) {
        state.typed.clear();
        return;
    }
    // TypeDigit puts nothing but the digits 0 to 9 here and at most four of them, so the
    // conversion cannot fail or overflow.
    const int value = std::stoi(std::string(state.typed.begin(), state.typed.end()));
    const bool year = state.parts[static_cast<size_t>(state.field)].part == Part::Year;
    const size_t digits = state.typed.size();
    // Cleared before Commit so that the parent, if it reads the text during the notification, sees
    // the stored value. Fields other than the year need no more than this, as TypeDigit has stored
    // them.
    state.typed.clear();
    InvalidateRect(picker, nullptr, TRUE);
    if (year) {
        SYSTEMTIME time = state.time;
        // The count of digits decides, not the value: "49" gives 2049 and "50" gives 1950, while
        // "0049" is read as the year 49. That lies outside 1601..9999, so the old year stays.
        time.wYear = static_cast<uint16_t>(digits <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value);
        if (time.wYear >= 1601 && time.wYear <= 9999) {
            Commit(picker, state, time);
        }
    }
}

// A digit typed into the chosen field: the digits so far make its value as soon as they are one;
// a digit that would pass the field's largest starts the field over.
void TypeDigit(HWND picker, PickerState& state, int digit) {
    if (state.none || state.field < 0) {
        return;
    }
    const Part part = state.parts[static_cast<size_t>(state.field)].part;
    const int yearDigits = state.parts[static_cast<size_t>(state.field)].letters == 2 ? 2 : 4;
    int largest = 0;
    int smallest = 0;
    switch (part) {
    case Part::Day:
        // The limit follows the month on show. In a 28-day February, typing 3 stores the 3rd; a 1
        // after it would make 31, so the entry starts over and stores the 1st.
        largest = DaysIn(state.time.wYear, state.time.wMonth);
        smallest = 1;
        break;
    case Part::Month:
    case Part::MonthName:
        largest = 12;
        smallest = 1;
        break;
    case Part::Hour12:
        largest = 12;
        smallest = 1;
        break;
    case Part::Hour24:
        largest = 23;
        break;
    case Part::Minute:
    case Part::Second:
        largest = 59;
        break;
    case Part::Year:
        largest = 9999;
        break;
    default:
        // Weekday names and the AM/PM mark take no digits; WM_CHAR handles the letters for the
        // latter.
        return;
    }
    const size_t most = part == Part::Year ? static_cast<size_t>(yearDigits) : 2;
    // When the field already holds its full number of digits, the next one begins a new entry.
    std::u16string typed = state.typed.size() >= most ? std::u16string() : state.typed;
    typed.push_back(static_cast<char16_t>(u'0' + digit));
    int value = std::stoi(std::string(typed.begin(), typed.end()));
    // For a month, 1 then 2 gives 12, but 1 then 5 would give 15, so the 5 stands alone and
    // selects May.
    if (value > largest) {
        typed = std::u16string(1, static_cast<char16_t>(u'0' + digit));
        value = digit;
    }
    state.typed = typed;
    InvalidateRect(picker, nullptr, TRUE);
    // A year is not stored digit by digit, since "2" or "20" would be read as something else. It
    // waits for its last digit, or for FinishTyping when the field is left, the calendar drops or
    // the focus goes.
    if (part == Part::Year) {
        if (typed.size() == most) {
            FinishTyping(picker, state);
        }
        return;
    }
    // A leading 0 in a day, month or 12-hour field is shown but not stored, so that 0 then 5 can
    // give 05.
    if (value < smallest) {
        return;
    }
    SYSTEMTIME time = state.time;
    switch (part) {
    case Part::Day:
        time.wDay = static_cast<uint16_t>(value);
        break;
    case Part::Month:
    case Part::MonthName:
        time.wMonth = static_cast<uint16_t>(value);
        break;
    case Part::Hour12:
        // Keeps the half of the day already set. A 3 in the afternoon gives 15, and 12 becomes 0
        // in the morning or 12 in the afternoon because 12 % 12 is 0.
        time.wHour = static_cast<uint16_t>(value % 12 + (time.wHour >= 12 ? 12 : 0));
        break;
    case Part::Hour24:
        time.wHour = static_cast<uint16_t>(value);
        break;
    case Part::Minute:
        time.wMinute = static_cast<uint16_t>(value);
        break;
    default:
        time.wSecond = static_cast<uint16_t>(value);
        break;
    }
    // The typed digits are left in place, so the next digit can extend the number. The parent may
    // thus hear of two changes for one two-digit entry.
    Commit(picker, state, time);
}

void ChooseField(HWND picker, PickerState& state, int field) {
    if (field != state.field) {
        // The typed digits must be finished while the index still names their field; after the
        // change a typed year would be taken for the new field's value.
        FinishTyping(picker, state);
        state.field = field;
        InvalidateRect(picker, nullptr, TRUE);
    }
}

void ToggleNone(HWND picker, PickerState& state) {
    // A year still being typed is stored first, so the date that is kept or reported is the one
    // the user entered.
    FinishTyping(picker, state);
    state.none = !state.none;
    Changed(picker, state);
}

void PaintPicker(HWND picker, PickerState& state, HDC dc) {
    RECT client{};
    GetClientRect(picker, &client);
    FillSolid(dc, client, GetSysColor(IsWindowEnabled(picker) ? COLOR_WINDOW : COLOR_BTNFACE));
    // PartRects selects and restores the font itself, so it is called before this method selects
    // its own.
    const std::vector<RECT> rects = PartRects(picker, state, dc);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == picker;
    if (StyleOf(picker) & DTS_SHOWNONE) {
        RECT box = NoneBox(picker);
        // DrawEdge shrinks this copy to the space inside the border because of BF_ADJUST; the
        // check mark below still uses the full box.
        RECT edge = box;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillSolid(dc, edge, GetSysColor(COLOR_WINDOW));
        if (!state.none) {
            DrawCheckMark(dc, box, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    for (int index = 0; index < static_cast<int>(state.parts.size()); ++index) {
        const std::u16string text = PartText(state, index);
        RECT cell = rects[static_cast<size_t>(index)];
        // The highlight needs the focus and a date, so an unfocused or cleared picker shows none
        // although its field index is kept.
        const bool chosen = focused && index == state.field && !state.none;
        if (chosen) {
            FillSolid(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(state.none ? COLOR_GRAYTEXT
                                     : chosen   ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_WINDOWTEXT));
        // DT_NOPREFIX makes an ampersand in a program's literal text appear as itself instead of
        // underlining the next letter.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!state.upDown) {
        RECT button{client.right - ButtonWidth(state), client.top, client.right, client.bottom};
        PushBox(dc, button, IsWindowVisible(state.calendar) != FALSE);
        Arrow(dc, button, 1, GetSysColor(COLOR_BTNTEXT));
    }
    Select(dc, old);
}

void CloseCalendar(HWND picker, PickerState& state) {
    // Callers need not check whether the calendar is open: when it is hidden already, the parent
    // gets no second DTN_CLOSEUP.
    if (!IsWindowVisible(state.calendar)) {
        return;
    }
    ShowWindow(state.calendar, SW_HIDE);
    InvalidateRect(picker, nullptr, TRUE);
    NMHDR header{};
    NotifyParent(picker, DTN_CLOSEUP, &header);
}

void DropCalendar(HWND picker, PickerState& state) {
    if (state.upDown || IsWindowVisible(state.calendar)) {
        return;
    }
    // Stores a half-typed year first, so the calendar opens at the date the user was entering.
    FinishTyping(picker, state);
    if (!state.calendar) {
        // A pop-up can extend beyond the picker and its parent, which a child window could not. It
        // is created hidden, kept after closing and destroyed in the picker's WM_DESTROY.
        state.calendar = CreateWindowExW(WS_EX_TOPMOST, MONTHCAL_CLASSW, u"", WS_POPUP, 0, 0, kCalendarWidth,
                                         kCalendarHeight, picker, HMENU(), nullptr, nullptr);
        if (!state.calendar) {
            return;
        }
        SetPropW(state.calendar, kPickerProperty,
                 reinterpret_cast<HANDLE>(static_cast<uintptr_t>(picker.Value())));
    }
    // The font and date are sent at every drop, since both may have changed while the calendar was
    // hidden.
    SendMessageW(state.calendar, WM_SETFONT, static_cast<WPARAM>(state.font.Value()), 0);
    SendMessageW(state.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&state.time));
    NMHDR header{};
    // The parent hears DTN_DROPDOWN before the calendar is placed and shown.
    NotifyParent(picker, DTN_DROPDOWN, &header);
    RECT window{};
    GetWindowRect(picker, &window);
    // Opens against the picker's lower left corner. SWP_NOACTIVATE leaves the focus with the
    // picker, which passes the keys on to the calendar from its own WM_KEYDOWN.
    SetWindowPos(state.calendar, HWND_TOPMOST, window.left, window.bottom, kCalendarWidth, kCalendarHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(picker, nullptr, TRUE);
}

void PlaceUpDown(HWND picker, const PickerState& state) {
    if (state.upDown) {
        RECT client{};
        GetClientRect(picker, &client);
        const int width = GetSystemMetrics(SM_CXVSCROLL);
        MoveWindow(state.upDown, client.right - width, 0, width, client.bottom, TRUE);
    }
}

// DTS_UPDOWN (which the time format holds) steps the field with an up-down control at the right in
// place of the calendar's button; the control comes and goes with the style.
void KeepUpDown(HWND picker, PickerState& state) {
    const bool wanted = (StyleOf(picker) & DTS_UPDOWN) != 0;
    if (wanted && !state.upDown) {
        // The button that closes the calendar goes away with this style, so an open calendar is
        // closed first.
        CloseCalendar(picker, state);
        state.upDown = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, picker,
                                       HMENU(), nullptr, nullptr);
        // The position rests at 1, in the middle of 0..2, so that both arrows have room to move.
        // The picker answers UDN_DELTAPOS with TRUE, which refuses the move, so the position stays
        // at 1 and each press gives just a delta.
        SendMessageW(state.upDown, UDM_SETRANGE32, 0, 2);
        SendMessageW(state.upDown, UDM_SETPOS32, 0, 1);
        PlaceUpDown(picker, state);
    } else if (!wanted && state.upDown) {
        DestroyWindow(state.upDown);
        state.upDown = HWND();
    }
}

LRESULT PickerProcedure(HWND picker, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<PickerState>(picker);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(picker, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE: {
        PickerState* made = AttachState<PickerState>(picker);
        // Today's date until one is set.
        SYSTEMTIME now{};
        // If the clock cannot be read as a valid date, the state's initial date remains.
        if (Os::LocalTimeFromCTime(static_cast<int64_t>(std::time(nullptr)), now) && Valid(now)) {
            made->time = WithWeekday(now);
        }
        UseFormat(*made, StyleFormat(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style));
        return DefWindowProcW(picker, message, wParam, lParam);
    }
    case WM_CREATE:
        KeepUpDown(picker, *state);
        return 0;
    case WM_SIZE:
        PlaceUpDown(picker, *state);
        return 0;
    case WM_STYLECHANGED:
        if (static_cast<int>(wParam) == GWL_STYLE) {
            // A format set by the program outlives a style change; the up-down control still
            // follows the new style.
            if (!state->customFormat) {
                UseFormat(*state, StyleFormat(StyleOf(picker)));
            }
            KeepUpDown(picker, *state);
            InvalidateRect(picker, nullptr, TRUE);
        }
        return 0;
    case WM_DESTROY:
        // A pop-up is not a child of the picker and would not be destroyed along with it, as the
        // up-down control is. The handle is cleared because messages can still arrive before
        // WM_NCDESTROY frees the state.
        if (state->calendar) {
            DestroyWindow(state->calendar);
            state->calendar = HWND();
        }
        return 0;
    case WM_NCDESTROY:
        FreeState<PickerState>(picker);
        return DefWindowProcW(picker, message, wParam, lParam);
    case WM_GETDLGCODE:
        // A dropped calendar takes Enter and Escape too.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (IsWindowVisible(state->calendar) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (lParam) {
            InvalidateRect(picker, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SETFOCUS:
        InvalidateRect(picker, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        // A typed year is stored before the calendar closes, so the parent hears of the change
        // before DTN_CLOSEUP.
        FinishTyping(picker, *state);
        CloseCalendar(picker, *state);
        InvalidateRect(picker, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(picker, &paint);
        PaintPicker(picker, *state, dc);
        EndPaint(picker, &paint);
        return 0;
    }
    case DTM_GETSYSTEMTIME:
        if (!lParam) {
            return GDT_ERROR;
        }
        // With no date the caller's structure is left untouched, so the return value has to be
        // checked before reading it.
        if (state->none) {
            return GDT_NONE;
        }
        *reinterpret_cast<SYSTEMTIME*>(lParam) = state->time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        // GDT_NONE clears the box of a DTS_SHOWNONE picker; a date must be a real one.
        state->typed.clear();
        if (wParam == static_cast<WPARAM>(GDT_NONE)) {
            if (!(StyleOf(picker) & DTS_SHOWNONE)) {
                return FALSE;
            }
            state->none = true;
            InvalidateRect(picker, nullptr, TRUE);
            return TRUE;
        }
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // A refused date leaves the stored one as it was. An accepted one redraws but sends no
        // DTN_DATETIMECHANGE, as the program made the change and not the user.
        if (wParam != GDT_VALID || !time || !Valid(*time)) {
            return FALSE;
        }
        state->time = WithWeekday(*time);
        state->none = false;
        InvalidateRect(picker, nullptr, TRUE);
        return TRUE;
    }
    case DTM_SETFORMATW:
        // A format of the picker's letters; none goes back to the style's.
        state->customFormat = lParam != 0;
        // A null pointer gives up the program's format and returns to the one the style names.
        UseFormat(*state, lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                                 : StyleFormat(StyleOf(picker)));
        InvalidateRect(picker, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // What the picker shows.
        std::u16string text;
        for (int index = 0; index < static_cast<int>(state->parts.size()); ++index) {
            text += PartText(*state, index);
        }
        return AnswerText(text, message, wParam, lParam);
    }
    case DTM_GETMONTHCAL:
        return IsWindowVisible(state->calendar) ? static_cast<LRESULT>(state->calendar.Value()) : 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == state->upDown && header->code == UDN_DELTAPOS) {
            // The up-down steps the field (the picker taking the keys); its own position stays.
            if (GetFocus() != picker) {
                SetFocus(picker);
            }
            StepField(picker, *state, reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
            return TRUE;
        }
        if (header && header->hwndFrom == state->calendar && header->code == MCN_SELECT) {
            SYSTEMTIME chosen{};
            SendMessageW(state->calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
            // The time of day stays; the calendar picks the date (and ticks a cleared box).
            chosen.wHour = state->time.wHour;
            chosen.wMinute = state->time.wMinute;
            chosen.wSecond = state->time.wSecond;
            chosen.wMilliseconds = state->time.wMilliseconds;
            // Closing comes first, so the parent hears DTN_CLOSEUP and then the change.
            CloseCalendar(picker, *state);
            // Ticking a cleared box is a change even if the date picked equals the one kept.
            // Commit would find no difference and stay silent, so this path stores the date and
            // calls Changed directly.
            if (state->none) {
                state->none = false;
                state->time = WithWeekday(chosen);
                Changed(picker, *state);
            } else {
                Commit(picker, *state, chosen);
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(picker);
        RECT client{};
        GetClientRect(picker, &client);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!state->upDown && point.x >= client.right - ButtonWidth(*state)) {
            if (IsWindowVisible(state->calendar)) {
                CloseCalendar(picker, *state);
            } else {
                DropCalendar(picker, *state);
            }
            return 0;
        }
        // The whole strip to the left of the fields works as the box, including the space around
        // it.
        if ((StyleOf(picker) & DTS_SHOWNONE) && point.x < FieldsLeft(picker)) {
            ToggleNone(picker, *state);
            return 0;
        }
        // The field under the pointer (or the next one after literal text) takes the selection.
        HDC dc = GetDC(picker);
        const std::vector<RECT> rects = PartRects(picker, *state, dc);
        ReleaseDC(picker, dc);
        const int count = static_cast<int>(state->parts.size());
        auto editable = [&](int at) {
            return at >= 0 && at < count && Editable(state->parts[static_cast<size_t>(at)]);
        };
        // Starts at one past the last part, which stays the answer when the pointer is to the
        // right of all the text.
        int field = count;
        for (int index = 0; index < count; ++index) {
            // The parts lie edge to edge from left to right, so the first one whose right edge is
            // beyond the pointer is the one under it.
            if (point.x < rects[static_cast<size_t>(index)].right) {
                field = index;
                break;
            }
        }
        // In "M/d/yyyy" a press on the first slash, index 1, goes on to the day at 2. A press past
        // the end starts at 5, finds nothing ahead and goes back to the year at 4.
        if (!editable(field)) {
            const int after = NextField(*state, field, 1);
            field = editable(after) ? after : NextField(*state, field, -1);
        }
        if (editable(field)) {
            ChooseField(picker, *state, field);
        }
        return 0;
    }
    case WM_CHAR:
        // An open calendar has the keyboard, so characters are swallowed here instead of editing a
        // field behind it.
        if (IsWindowVisible(state->calendar)) {
            return 0;
        }
        if (wParam >= u'0' && wParam <= u'9') {
            TypeDigit(picker, *state, static_cast<int>(wParam - u'0'));
        } else if (state->field >= 0 && !state->none &&
                   state->parts[static_cast<size_t>(state->field)].part == Part::AmPm &&
                   (wParam == u'a' || wParam == u'A' || wParam == u'p' || wParam == u'P')) {
            const bool afternoon = wParam == u'p' || wParam == u'P';
            // StepField switches the half whatever the step, so it is called just when the wanted
            // half differs; A typed at 9 in the morning changes nothing.
            if ((state->time.wHour >= 12) != afternoon) {
                StepField(picker, *state, 1);
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (IsWindowVisible(state->calendar)) {
            // A dropped calendar has the keys: it moves its day, Enter picks it, Escape closes it.
            if (wParam == VK_ESCAPE || wParam == VK_F4) {
                CloseCalendar(picker, *state);
            } else {
                SendMessageW(state->calendar, message, wParam, lParam);
            }
            return 0;
        }
        switch (wParam) {
        case VK_LEFT:
        case VK_RIGHT:
            // At either end NextField returns the same index and ChooseField then does nothing, so
            // the arrows stop there instead of wrapping, and digits being typed are kept.
            ChooseField(picker, *state, NextField(*state, state->field, wParam == VK_LEFT ? -1 : 1));
            return 0;
        case VK_HOME:
        case VK_END:
            ChooseField(picker, *state,
                        wParam == VK_HOME ? NextField(*state, -1, 1)
                                          : NextField(*state, static_cast<int>(state->parts.size()), -1));
            return 0;
        case VK_UP:
        case VK_DOWN:
            StepField(picker, *state, wParam == VK_UP ? 1 : -1);
            return 0;
        case VK_SPACE:
            if (StyleOf(picker) & DTS_SHOWNONE) {
                ToggleNone(picker, *state);
            }
            return 0;
        case VK_F4:
            DropCalendar(picker, *state);
            return 0;
        default:
            return DefWindowProcW(picker, message, wParam, lParam);
        }
    default:
        return DefWindowProcW(picker, message, wParam, lParam);
    }
}

} // namespace

bool RegisterDateTime() {
    // The redraw styles repaint the whole picker on a resize, which it needs because its button
    // hangs on the right edge and its text is centred vertically. If the first registration fails,
    // the calendar class is not registered.
    return RegisterControlClass(DATETIMEPICK_CLASSW, PickerProcedure, CS_HREDRAW | CS_VREDRAW) &&
           RegisterControlClass(MONTHCAL_CLASSW, CalendarProcedure, CS_DBLCLKS);
}

} // namespace Velmora::Controls
