// The date-time picker ("SysDateTimePick32"): a date in short form (month/day/year) whose fields the
// arrows step, and a drop-down month calendar ("SysMonthCal32") to pick a day from; the parent hears
// DTN_DATETIMECHANGE after each change the user makes.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace Velmora::Controls {

namespace {

constexpr int kCellWidth = 22;
constexpr int kCellHeight = 15;
constexpr int kTitleHeight = 20;
constexpr int kCalendarWidth = 7 * kCellWidth + 4;
constexpr int kCalendarHeight = kTitleHeight + 7 * kCellHeight + 4;
// The property of a dropped calendar naming the picker it belongs to (a pop-up's owner is the
// picker's top-level window, so the picker is named here).
constexpr char16_t kPickerProperty[] = u"Velmora.PickerOwner";

int DaysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The day of the week (0 Sunday) of a date in the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        year -= 1;
    }
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// A date the picker may hold: years 1601..9999 (what a FILETIME can say), a real day.
bool Valid(const SYSTEMTIME& time) {
    return time.wYear >= 1601 && time.wYear <= 9999 && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysIn(time.wYear, time.wMonth) && time.wHour < 24 &&
           time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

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
    SYSTEMTIME selected{2026, 1, 4, 1, 0, 0, 0, 0};
    int shownYear = 2026;
    int shownMonth = 1;
    HFONT font{};
};

const char16_t* MonthName(int month) {
    static const char16_t* names[] = {u"January",   u"February", u"March",    u"April",
                                      u"May",       u"June",     u"July",     u"August",
                                      u"September", u"October",  u"November", u"December"};
    return names[month - 1];
}

// The cell of a day of the shown month: row 0 holds the week's first days.
RECT DayCell(const CalendarState& state, int day) {
    const int first = DayOfWeek(state.shownYear, state.shownMonth, 1);
    const int index = first + day - 1;
    const int x = 2 + (index % 7) * kCellWidth;
    const int y = kTitleHeight + kCellHeight + 2 + (index / 7) * kCellHeight;
    return RECT{x, y, x + kCellWidth, y + kCellHeight};
}

void PaintCalendar(HWND calendar, const CalendarState& state, HDC dc) {
    RECT client{};
    GetClientRect(calendar, &client);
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
    RECT previous{title.left, title.top, title.left + kTitleHeight, title.bottom};
    RECT next{title.right - kTitleHeight, title.top, title.right, title.bottom};
    Arrow(dc, previous, 2, GetSysColor(COLOR_CAPTIONTEXT));
    Arrow(dc, next, 3, GetSysColor(COLOR_CAPTIONTEXT));
    static const char16_t* weekdays[] = {u"S", u"M", u"T", u"W", u"T", u"F", u"S"};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    for (int column = 0; column < 7; ++column) {
        RECT cell{2 + column * kCellWidth, kTitleHeight, 2 + (column + 1) * kCellWidth,
                  kTitleHeight + kCellHeight};
        DrawTextW(dc, weekdays[column], 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RECT rule{2, kTitleHeight + kCellHeight, client.right - 2, kTitleHeight + kCellHeight + 1};
    FillSolid(dc, rule, GetSysColor(COLOR_BTNSHADOW));
    for (int day = 1; day <= DaysIn(state.shownYear, state.shownMonth); ++day) {
        const RECT cell = DayCell(state, day);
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

LRESULT CalendarProcedure(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<CalendarState>(calendar);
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
        return MA_NOACTIVATE;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        return 0;
    case WM_ERASEBKGND:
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
        if (!time || !Valid(*time)) {
            return FALSE;
        }
        state->selected = WithWeekday(*time);
        ShowMonth(*state, time->wYear, time->wMonth);
        InvalidateRect(calendar, nullptr, TRUE);
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client{};
        GetClientRect(calendar, &client);
        if (point.y < kTitleHeight) {
            if (point.x < kTitleHeight) {
                ShowMonth(*state, state->shownYear, state->shownMonth - 1);
            } else if (point.x >= client.right - kTitleHeight) {
                ShowMonth(*state, state->shownYear, state->shownMonth + 1);
            }
            InvalidateRect(calendar, nullptr, TRUE);
            return 0;
        }
        for (int day = 1; day <= DaysIn(state->shownYear, state->shownMonth); ++day) {
            const RECT cell = DayCell(*state, day);
            if (PtInRect(&cell, point)) {
                SYSTEMTIME chosen = state->selected;
                chosen.wYear = static_cast<uint16_t>(state->shownYear);
                chosen.wMonth = static_cast<uint16_t>(state->shownMonth);
                chosen.wDay = static_cast<uint16_t>(day);
                state->selected = WithWeekday(chosen);
                InvalidateRect(calendar, nullptr, TRUE);
                struct {
                    NMHDR header;
                    SYSTEMTIME start;
                    SYSTEMTIME end;
                } select{};
                select.start = select.end = state->selected;
                HANDLE picker = GetPropW(calendar, kPickerProperty);
                if (picker) {
                    select.header = NMHDR{calendar, 0, MCN_SELECT};
                    SendMessageW(HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(picker))), WM_NOTIFY,
                                 0, reinterpret_cast<LPARAM>(&select));
                } else {
                    NotifyParent(calendar, MCN_SELECT, &select);
                }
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

enum Field { kMonth, kDay, kYear };

struct PickerState {
    SYSTEMTIME time{2026, 1, 4, 1, 0, 0, 0, 0};
    int field = kMonth;
    HFONT font{};
    HWND calendar{};
};

int ButtonWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

// The texts of the fields, in order.
std::u16string FieldText(const PickerState& state, int field) {
    switch (field) {
    case kMonth:
        return Digits(state.time.wMonth);
    case kDay:
        return Digits(state.time.wDay);
    default:
        return Digits(state.time.wYear);
    }
}

void Changed(HWND picker, PickerState& state) {
    InvalidateRect(picker, nullptr, TRUE);
    NMDATETIMECHANGE change{};
    change.dwFlags = GDT_VALID;
    change.st = state.time;
    NotifyParent(picker, DTN_DATETIMECHANGE, &change);
}

// Steps the selected field by `delta`, wrapping within its range; the day kept within the month.
void StepField(HWND picker, PickerState& state, int delta) {
    SYSTEMTIME time = state.time;
    auto wrap = [](int value, int low, int high) {
        const int span = high - low + 1;
        return low + ((value - low) % span + span) % span;
    };
    switch (state.field) {
    case kMonth:
        time.wMonth = static_cast<uint16_t>(wrap(time.wMonth + delta, 1, 12));
        break;
    case kDay:
        time.wDay = static_cast<uint16_t>(wrap(time.wDay + delta, 1, DaysIn(time.wYear, time.wMonth)));
        break;
    default:
        time.wYear = static_cast<uint16_t>(std::clamp(time.wYear + delta, 1601, 9999));
        break;
    }
    time.wDay = static_cast<uint16_t>(std::min<int>(time.wDay, DaysIn(time.wYear, time.wMonth)));
    state.time = WithWeekday(time);
    Changed(picker, state);
}

void PaintPicker(HWND picker, const PickerState& state, HDC dc) {
    RECT client{};
    GetClientRect(picker, &client);
    FillSolid(dc, client, GetSysColor(IsWindowEnabled(picker) ? COLOR_WINDOW : COLOR_BTNFACE));
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == picker;
    int x = 3;
    for (int field = kMonth; field <= kYear; ++field) {
        const std::u16string text = FieldText(state, field);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        RECT cell{x, (client.bottom - size.cy) / 2, x + size.cx, (client.bottom + size.cy) / 2};
        const bool chosen = focused && field == state.field;
        if (chosen) {
            FillSolid(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_LEFT | DT_SINGLELINE);
        x += size.cx;
        if (field != kYear) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SIZE slash{};
            GetTextExtentPoint32W(dc, u"/", 1, &slash);
            RECT separator{x, cell.top, x + slash.cx, cell.bottom};
            DrawTextW(dc, u"/", 1, &separator, DT_LEFT | DT_SINGLELINE);
            x += slash.cx;
        }
    }
    RECT button{client.right - ButtonWidth(), client.top, client.right, client.bottom};
    PushBox(dc, button, IsWindowVisible(state.calendar) != FALSE);
    Arrow(dc, button, 1, GetSysColor(COLOR_BTNTEXT));
    Select(dc, old);
}

void CloseCalendar(HWND picker, PickerState& state) {
    if (!IsWindowVisible(state.calendar)) {
        return;
    }
    ShowWindow(state.calendar, SW_HIDE);
    InvalidateRect(picker, nullptr, TRUE);
    NMHDR header{};
    NotifyParent(picker, DTN_CLOSEUP, &header);
}

void DropCalendar(HWND picker, PickerState& state) {
    if (!state.calendar) {
        state.calendar = CreateWindowExW(WS_EX_TOPMOST, MONTHCAL_CLASSW, u"", WS_POPUP, 0, 0, kCalendarWidth,
                                         kCalendarHeight, picker, HMENU(), nullptr, nullptr);
        if (!state.calendar) {
            return;
        }
        SetPropW(state.calendar, kPickerProperty,
                 reinterpret_cast<HANDLE>(static_cast<uintptr_t>(picker.Value())));
    }
    SendMessageW(state.calendar, WM_SETFONT, static_cast<WPARAM>(state.font.Value()), 0);
    SendMessageW(state.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&state.time));
    NMHDR header{};
    NotifyParent(picker, DTN_DROPDOWN, &header);
    RECT window{};
    GetWindowRect(picker, &window);
    SetWindowPos(state.calendar, HWND_TOPMOST, window.left, window.bottom, kCalendarWidth, kCalendarHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(picker, nullptr, TRUE);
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
        if (Os::LocalTimeFromCTime(static_cast<int64_t>(std::time(nullptr)), now) && Valid(now)) {
            made->time = WithWeekday(now);
        }
        return DefWindowProcW(picker, message, wParam, lParam);
    }
    case WM_DESTROY:
        if (state->calendar) {
            DestroyWindow(state->calendar);
            state->calendar = HWND();
        }
        return 0;
    case WM_NCDESTROY:
        FreeState<PickerState>(picker);
        return DefWindowProcW(picker, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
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
        *reinterpret_cast<SYSTEMTIME*>(lParam) = state->time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam != GDT_VALID || !time || !Valid(*time)) {
            return FALSE;
        }
        state->time = WithWeekday(*time);
        InvalidateRect(picker, nullptr, TRUE);
        return TRUE;
    }
    case DTM_GETMONTHCAL:
        return IsWindowVisible(state->calendar) ? static_cast<LRESULT>(state->calendar.Value()) : 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == state->calendar && header->code == MCN_SELECT) {
            SYSTEMTIME chosen{};
            SendMessageW(state->calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
            // The time of day stays; the calendar picks the date.
            chosen.wHour = state->time.wHour;
            chosen.wMinute = state->time.wMinute;
            chosen.wSecond = state->time.wSecond;
            chosen.wMilliseconds = state->time.wMilliseconds;
            CloseCalendar(picker, *state);
            if (chosen.wYear != state->time.wYear || chosen.wMonth != state->time.wMonth ||
                chosen.wDay != state->time.wDay) {
                state->time = WithWeekday(chosen);
                Changed(picker, *state);
            }
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(picker);
        RECT client{};
        GetClientRect(picker, &client);
        if (GET_X_LPARAM(lParam) >= client.right - ButtonWidth()) {
            if (IsWindowVisible(state->calendar)) {
                CloseCalendar(picker, *state);
            } else {
                DropCalendar(picker, *state);
            }
            return 0;
        }
        // The field under the pointer takes the selection.
        HDC dc = GetDC(picker);
        HGDIOBJ old = Select(dc, FontOr(state->font));
        int x = 3;
        for (int field = kMonth; field <= kYear; ++field) {
            const std::u16string text = FieldText(*state, field) + (field != kYear ? u"/" : u"");
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            x += size.cx;
            if (GET_X_LPARAM(lParam) < x || field == kYear) {
                state->field = field;
                break;
            }
        }
        Select(dc, old);
        ReleaseDC(picker, dc);
        InvalidateRect(picker, nullptr, TRUE);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT:
            state->field = std::max(static_cast<int>(kMonth), state->field - 1);
            InvalidateRect(picker, nullptr, TRUE);
            return 0;
        case VK_RIGHT:
            state->field = std::min(static_cast<int>(kYear), state->field + 1);
            InvalidateRect(picker, nullptr, TRUE);
            return 0;
        case VK_UP:
        case VK_DOWN:
            StepField(picker, *state, wParam == VK_UP ? 1 : -1);
            return 0;
        case VK_F4:
            DropCalendar(picker, *state);
            return 0;
        case VK_ESCAPE:
            CloseCalendar(picker, *state);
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
    return RegisterControlClass(DATETIMEPICK_CLASSW, PickerProcedure, CS_HREDRAW | CS_VREDRAW) &&
           RegisterControlClass(MONTHCAL_CLASSW, CalendarProcedure, CS_DBLCLKS);
}

} // namespace Velmora::Controls
