// Tooltips: the tools of a "tooltips_class32" window, the pointer's moves relayed to it, and the
// initial, automatic-pop and reshow delays on the runtime's timers (so on the test clock).
#include "ControlsInternal.h"

#include "Resources/ResourceModule.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::Controls {

namespace {

// Timer numbers within one tooltip window. Setting a timer under a number already running restarts
// it, which Relay relies on to begin the delay again.
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// The other two delays derive from this one: 500 gives 5000 for the automatic pop and 100 for the
// reshow.
constexpr int kDefaultInitialMs = 500;

// A tool is identified by its window and id together. With TTF_IDISHWND the id is itself a window
// handle and that whole window is the tool, so the rectangle plays no part in finding it.
struct Tool {
    UINT flags = 0;
    HWND window{};
    UINT_PTR id = 0;
    RECT rect{};
    std::u16string text;
    // Set when the owner supplies the text on request; `text` is then empty and TextOf asks for it
    // whenever the tip is about to show.
    bool callback = false;
    LPARAM data = 0;
};

struct TooltipState {
    std::vector<Tool> tools;
    int initialMs = kDefaultInitialMs;
    int popMs = kDefaultInitialMs * 10;
    int reshowMs = kDefaultInitialMs / 5;
    bool active = true;
    // Stays set while the tip is only waiting for its timer and after it has popped, so it says
    // nothing about visibility; `shown` does. As an index into `tools` it must be corrected when
    // an earlier tool is removed.
    int current = -1; // the tool under the pointer
    bool shown = false;
    // The text after ampersands and line ends are dealt with. Measuring and painting both use it,
    // so the window fits what is drawn.
    std::u16string shownText;
    HFONT font{};
    int maxWidth = -1; // TTM_SETMAXTIPWIDTH: -1 one line, else lines broken at this width and at "\n"
};

// A tool's text as given: a string of the module when it is a resource number.
std::u16string GivenText(const void* module, const char16_t* text) {
    // LPSTR_TEXTCALLBACKW is a marker in place of a pointer and must be caught before anything
    // reads through it.
    if (!text || text == LPSTR_TEXTCALLBACKW) {
        return {};
    }
    // A resource number is a small value in the place of a pointer. The buffer starts zeroed, so a
    // string that cannot be loaded comes out empty; a longer one is cut at 511 units.
    if (IS_INTRESOURCE(text)) {
        char16_t loaded[512] = {};
        LoadStringW(static_cast<HINSTANCE>(const_cast<void*>(module)),
                    static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), loaded, 512);
        return loaded;
    }
    return text;
}

bool SameTool(const Tool& tool, HWND window, UINT_PTR id) {
    return tool.window == window && tool.id == id;
}

// The tool under the pointer of `message` (client coordinates of its window); -1 for none.
int ToolAt(const TooltipState& state, const MSG& message) {
    // These macros keep the sign, so a position left of or above the window, as can come with a
    // captured mouse, stays negative.
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    // The first match wins: where rectangles overlap, the tool added earlier gets the tip.
    for (size_t at = 0; at < state.tools.size(); ++at) {
        const Tool& tool = state.tools[at];
        if (tool.flags & TTF_IDISHWND) {
            if (HWND(static_cast<uint32_t>(tool.id)) == message.hwnd) {
                return static_cast<int>(at);
            }
        } else if (tool.window == message.hwnd && PtInRect(&tool.rect, point)) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

// WM_NOTIFY about `tool` to the window that holds it.
LRESULT NotifyTool(HWND tooltip, const Tool& tool, UINT code, NMHDR* header) {
    // The header may be the first part of a larger structure, as in TextOf, where the receiver
    // finds the rest behind the same address. The message is sent, not posted, so the structure
    // may live on the caller's stack. A tool without a window gets the answer 0.
    header->hwndFrom = tooltip;
    header->idFrom = tool.id;
    header->code = code;
    return tool.window ? SendMessageW(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(header)) : 0;
}

std::u16string TextOf(HWND tooltip, const Tool& tool) {
    if (!tool.callback) {
        return tool.text;
    }
    // Zeroed, so an owner that does not answer leaves an empty text, and Show then brings up no
    // tip. The owner may set lpszText to a string or resource number, or write into szText.
    NMTTDISPINFOW info{};
    info.uFlags = tool.flags;
    info.lParam = tool.data;
    NotifyTool(tooltip, tool, TTN_GETDISPINFOW, &info.hdr);
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW) {
        return GivenText(info.hinst, info.lpszText);
    }
    // Ends the text even if the owner filled all 80 units of the buffer.
    info.szText[79] = u'\0';
    return info.szText;
}

// Also cancels a tip still waiting for its delay, as the timers go before the check for a visible
// one. TTN_POP is sent to the tool in `current`, so callers must change that field only after this
// call.
void Pop(HWND tooltip, TooltipState& state) {
    KillTimer(tooltip, kInitialTimer);
    KillTimer(tooltip, kPopTimer);
    if (!state.shown) {
        return;
    }
    // Cleared before hiding and notifying, so a further Pop caused by the owner's handler returns
    // early and sends no second TTN_POP.
    state.shown = false;
    ShowWindow(tooltip, SW_HIDE);
    if (state.current >= 0 && state.current < static_cast<int>(state.tools.size())) {
        NMHDR header{};
        NotifyTool(tooltip, state.tools[static_cast<size_t>(state.current)], TTN_POP, &header);
    }
}

// The text's format: one line, or with a maximum width broken at words and at line ends.
UINT TextFormat(const TooltipState& state) {
    // DT_NOPREFIX because Show has already resolved the ampersands; those left in the text are
    // meant to be seen.
    return DT_LEFT | DT_NOPREFIX | (state.maxWidth < 0 ? DT_SINGLELINE : DT_WORDBREAK);
}

// The room the shown text takes.
SIZE TextSize(HWND tooltip, TooltipState& state) {
    HDC dc = GetDC(tooltip);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SIZE size{};
    if (state.maxWidth < 0) {
        GetTextExtentPoint32W(dc, state.shownText.c_str(), static_cast<int>(state.shownText.size()), &size);
    } else {
        // As wide as the widest line, up to the maximum; as tall as the broken lines.
        int widest = 1;
        size_t from = 0;
        // The <= lets an empty last line count too. For "ab\ncd" the lines run 0 to 2 and 3 to 5;
        // `from` then becomes 6, past the size of 5, and the loop ends.
        while (from <= state.shownText.size()) {
            size_t end = state.shownText.find(u'\n', from);
            end = end == std::u16string::npos ? state.shownText.size() : end;
            SIZE line{};
            GetTextExtentPoint32W(dc, state.shownText.c_str() + from, static_cast<int>(end - from), &line);
            widest = std::max(widest, static_cast<int>(line.cx));
            from = end + 1;
        }
        // The 8 is the side margin that Show adds back: a maximum of 200 leaves 192 for the text.
        // The inner max keeps the room at least one pixel wide for very small maximums. The height
        // starts at 0 and DT_CALCRECT grows it to fit the broken lines.
        RECT room{0, 0, std::min(widest, std::max(1, state.maxWidth - 8)), 0};
        DrawTextW(dc, state.shownText.c_str(), static_cast<int>(state.shownText.size()), &room,
                  TextFormat(state) | DT_CALCRECT);
        size = SIZE{room.right, room.bottom};
    }
    Select(dc, old);
    ReleaseDC(tooltip, dc);
    return size;
}

// Brings up the tip of `current`, when the initial timer fires or when a visible tip gets new
// text. The text is fetched, cleaned, measured and placed in that order, since each step uses the
// result of the one before.
void Show(HWND tooltip, TooltipState& state) {
    if (state.current < 0 || state.current >= static_cast<int>(state.tools.size())) {
        return;
    }
    // A copy, not a reference: TextOf may send a message to the owner, whose handler could add or
    // remove tools and so move the vector's contents.
    const Tool tool = state.tools[static_cast<size_t>(state.current)];
    state.shownText = TextOf(tooltip, tool);
    if (!(GetWindowLongW(tooltip, GWL_STYLE) & TTS_NOPREFIX)) {
        // Without TTS_NOPREFIX a tip shows a control's label as it reads: "&&" is "&", a lone "&" goes.
        std::u16string shown;
        for (size_t at = 0; at < state.shownText.size(); ++at) {
            // The increment skips the ampersand and the unit after it is copied whatever it is: "A
            // && &B" becomes "A & B". An ampersand at the very end has nothing after it and is
            // dropped.
            if (state.shownText[at] == u'&' && ++at >= state.shownText.size()) {
                break;
            }
            shown.push_back(state.shownText[at]);
        }
        state.shownText = std::move(shown);
    }
    // A line end is "\n" (a "\r" before it is dropped); one line shows none.
    std::erase(state.shownText, u'\r');
    if (state.maxWidth < 0) {
        std::replace(state.shownText.begin(), state.shownText.end(), u'\n', u' ');
    }
    // Without text no window is placed and no pop timer started. `current` stays, so the next
    // pointer move over the tool starts the delay again.
    if (state.shownText.empty()) {
        return;
    }
    // The 8 and 4 added to this size match the margins of 4 and 2 on either side that WM_PAINT
    // takes off: a text of 100 by 16 gets a window of 108 by 20.
    const SIZE size = TextSize(tooltip, state);
    POINT pointer{};
    GetCursorPos(&pointer);
    // Below the pointer's arrow, as wide as the text and a border.
    SetWindowPos(tooltip, HWND_TOPMOST, pointer.x, pointer.y + 20, size.cx + 8, size.cy + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    state.shown = true;
    InvalidateRect(tooltip, nullptr, TRUE);
    NMHDR header{};
    NotifyTool(tooltip, tool, TTN_SHOW, &header);
    // Counts from the moment the tip appears; when it fires, WM_TIMER calls Pop.
    SetTimer(tooltip, kPopTimer, static_cast<UINT>(state.popMs), nullptr);
}

// Turns pointer messages into tip changes: moves choose the tool and start its delay, while
// buttons and leaving take the tip away. Showing is left to WM_TIMER, so nothing appears directly
// from here.
void Relay(HWND tooltip, TooltipState& state, const MSG& message) {
    switch (message.message) {
    case WM_MOUSELEAVE:
        Pop(tooltip, state);
        KillTimer(tooltip, kInitialTimer);
        state.current = -1;
        return;
    case WM_MOUSEMOVE: {
        // An inactive tooltip acts as if the pointer were over no tool.
        const int tool = state.active ? ToolAt(state, message) : -1;
        if (tool != state.current) {
            // Read before Pop clears it, since it decides between the short reshow delay and the
            // initial one. Pop in turn runs before `current` changes, so that TTN_POP reaches the
            // tool being left.
            const bool wasShown = state.shown;
            Pop(tooltip, state);
            state.current = tool;
            if (tool >= 0) {
                // From one tool straight to another the next one comes after the reshow delay.
                SetTimer(tooltip, kInitialTimer,
                         static_cast<UINT>(wasShown ? state.reshowMs : state.initialMs), nullptr);
            }
        } else if (tool >= 0 && !state.shown) {
            // The pointer has not rested yet: the initial delay starts over.
            SetTimer(tooltip, kInitialTimer, static_cast<UINT>(state.initialMs), nullptr);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // `current` is kept, so after a click the tip returns only once the pointer moves over the
        // tool again and the initial delay passes.
        Pop(tooltip, state);
        KillTimer(tooltip, kInitialTimer);
        return;
    default:
        return;
    }
}

// TTF_SUBCLASS: the tool's window relays its own pointer messages, its procedure wrapped.
constexpr char16_t kTooltipProperty[] = u"Velmora.Tooltip";
// The wrapped window carries its former procedure under this name. Its presence also marks the
// window as already wrapped.
constexpr char16_t kOriginalProperty[] = u"Velmora.TooltipOriginal";

// Stands in for the tool window's own procedure. It relays pointer messages to the tooltip first
// and then lets the former procedure handle every message, so the window behaves as before.
LRESULT RelayingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProperty));
    HANDLE tooltip = GetPropW(window, kTooltipProperty);
    if (tooltip && ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSELEAVE)) {
        // The position stays in client coordinates of this window, as ToolAt expects. The
        // structure can be on the stack because the message is sent and handled before the call
        // returns.
        MSG relayed{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tooltip))), TTM_RELAYEVENT, 0,
                     reinterpret_cast<LPARAM>(&relayed));
    }
    // On the window's last message the properties go and the former procedure is put back. It was
    // read into a local at the top, so the call below still reaches it after the property is gone.
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kTooltipProperty);
        RemovePropW(window, kOriginalProperty);
        if (original) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        }
    }
    return original ? CallWindowProcW(original, window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
}

void Subclass(HWND tooltip, HWND window) {
    // Wrapping a window twice would store RelayingProcedure as its own original, and it would then
    // call itself without end. A window already wrapped therefore goes on relaying to the tooltip
    // that wrapped it first.
    if (!IsWindow(window) || GetPropW(window, kOriginalProperty)) {
        return;
    }
    const LONG_PTR original =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelayingProcedure));
    SetPropW(window, kOriginalProperty, reinterpret_cast<HANDLE>(original));
    SetPropW(window, kTooltipProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(tooltip.Value())));
}

// Takes its own copy of the text, so the caller's string need not outlive the message. The
// callback marker is recorded separately because GivenText turns it into an empty string.
Tool ToolFrom(const TOOLINFOW& info) {
    Tool tool;
    tool.flags = info.uFlags;
    tool.window = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    tool.data = info.lParam;
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACKW;
    tool.text = GivenText(info.hinst, info.lpszText);
    return tool;
}

LRESULT TooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<TooltipState>(window);
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE:
        AttachState<TooltipState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeState<TooltipState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCHITTEST:
        // The tip lets the pointer through to the window beneath, so it does not take mouse input
        // meant for the tool.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // The fill covers the whole client area, which is why WM_ERASEBKGND can answer 1 without
        // painting.
        FillSolid(dc, client, GetSysColor(COLOR_INFOBK));
        Frame(dc, client, GetSysColor(COLOR_INFOTEXT));
        HGDIOBJ old = Select(dc, FontOr(state->font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT text = client;
        InflateRect(&text, -4, -2);
        DrawTextW(dc, state->shownText.c_str(), static_cast<int>(state->shownText.size()), &text,
                  TextFormat(*state));
        Select(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kInitialTimer) {
            // Timers repeat until killed; this one must fire once per wait.
            KillTimer(window, kInitialTimer);
            Show(window, *state);
        } else if (wParam == kPopTimer) {
            Pop(window, *state);
        }
        return 0;
    // Switching off hides a visible tip and cancels a waiting one. Switching on shows nothing by
    // itself: the next pointer move finds the tool.
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active) {
            Pop(window, *state);
            state->current = -1;
        }
        return 0;
    case TTM_ADDTOOLW: {
        const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        if (!info) {
            return FALSE;
        }
        // No check is made for a tool with the same window and id. Deleting, updating and reading
        // act on the first match.
        state->tools.push_back(ToolFrom(*info));
        if (info->uFlags & TTF_SUBCLASS) {
            // With TTF_IDISHWND the pointer messages go to the window named by the id, so that one
            // is wrapped, not the owner in hwnd.
            Subclass(window,
                     (info->uFlags & TTF_IDISHWND) ? HWND(static_cast<uint32_t>(info->uId)) : info->hwnd);
        }
        return TRUE;
    }
    case TTM_DELTOOLW: {
        const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
        for (size_t at = 0; info && at < state->tools.size(); ++at) {
            if (SameTool(state->tools[at], info->hwnd, info->uId)) {
                // Pop runs before the erase, while the index still leads to the tool that should
                // get TTN_POP. Removing an earlier tool shifts the rest down: with `current` at 3,
                // deleting index 1 makes it 2.
                if (state->current == static_cast<int>(at)) {
                    Pop(window, *state);
                    state->current = -1;
                } else if (state->current > static_cast<int>(at)) {
                    --state->current;
                }
                state->tools.erase(state->tools.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
        }
        return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
        const int previous = state->maxWidth;
        // Every negative width becomes -1, the mark for a single line. The previous value is the
        // answer.
        state->maxWidth = static_cast<int>(lParam) < 0 ? -1 : static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    case TTM_UPDATETIPTEXTW:
    case TTM_GETTEXTW: {
        // The tool's text, new or read (TTM_GETTEXTW fills lpszText, of 80 units as Win32 had it, or
        // as many as wParam says); a shown tip takes its new text at once.
        auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
        for (size_t at = 0; info && at < state->tools.size(); ++at) {
            Tool& tool = state->tools[at];
            if (!SameTool(tool, info->hwnd, info->uId)) {
                continue;
            }
            if (message == TTM_GETTEXTW) {
                if (info->lpszText) {
                    // A callback tool reads as empty here; the owner is not asked for its text.
                    const std::u16string text = tool.callback ? std::u16string() : tool.text;
                    AnswerText(text, WM_GETTEXT, wParam ? wParam : 80,
                               reinterpret_cast<LPARAM>(info->lpszText));
                }
                return 0;
            }
            tool.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
            tool.text = GivenText(info->hinst, info->lpszText);
            if (state->shown && state->current == static_cast<int>(at)) {
                // Show places the tip at the pointer, which may have moved since the tip came up,
                // so the old position is kept to put it back.
                RECT placed{};
                GetWindowRect(window, &placed);
                state->shownText.clear();
                state->shown = false;
                // Show starts the pop timer afresh, so the new text gets the full showing time.
                KillTimer(window, kPopTimer);
                Show(window, *state);
                if (state->shown) {
                    // The tip stays where it came up, sized for the new text.
                    RECT now{};
                    GetWindowRect(window, &now);
                    SetWindowPos(window, HWND_TOPMOST, placed.left, placed.top, now.right - now.left,
                                 now.bottom - now.top, SWP_NOACTIVATE);
                }
            }
            return 0;
        }
        return 0;
    }
    case TTM_WINDOWFROMPOINT:
        // The window under a screen point, which the program may answer otherwise by wrapping this.
        return lParam ? static_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)).Value())
                      : 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_RELAYEVENT:
        if (lParam) {
            Relay(window, *state, *reinterpret_cast<const MSG*>(lParam));
        }
        return 0;
    case TTM_POP:
        // The tool stays current, so a further move over it starts the initial delay again.
        Pop(window, *state);
        return 0;
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_RESHOW:
            return state->reshowMs;
        case TTDT_AUTOPOP:
            return state->popMs;
        case TTDT_INITIAL:
        // The automatic setting has no field of its own, so reading it gives the initial delay.
        case TTDT_AUTOMATIC:
            return state->initialMs;
        default:
            return 0;
        }
    case TTM_SETDELAYTIME: {
        // A negative time restores the default.
        const int ms = static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        const bool reset = ms < 0;
        switch (wParam) {
        // Sets all three delays in the default proportions: 1000 gives a pop time of 10000 and a
        // reshow of 200.
        case TTDT_AUTOMATIC: {
            const int initial = reset ? kDefaultInitialMs : ms;
            state->initialMs = initial;
            state->popMs = initial * 10;
            state->reshowMs = initial / 5;
            break;
        }
        case TTDT_RESHOW:
            // A reset here follows the initial delay in force, not the built-in default: with an
            // initial delay of 800, reshow becomes 160, and the automatic pop below becomes 8000.
            state->reshowMs = reset ? state->initialMs / 5 : ms;
            break;
        case TTDT_AUTOPOP:
            state->popMs = reset ? state->initialMs * 10 : ms;
            break;
        case TTDT_INITIAL:
            // Changes this delay alone; pop and reshow keep their values even if they were derived
            // from the old one.
            state->initialMs = reset ? kDefaultInitialMs : ms;
            break;
        default:
            break;
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterTooltips() {
    // CS_SAVEBITS lets the system keep the picture beneath the tip, so hiding it need not make the
    // windows below repaint.
    return RegisterControlClass(TOOLTIPS_CLASSW, TooltipProcedure, CS_SAVEBITS);
}

} // namespace Velmora::Controls
