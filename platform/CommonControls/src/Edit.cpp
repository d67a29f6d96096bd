// "Edit": single and multi-line text with a selection, the limit (EN_MAXTEXT when a change would
// pass it), one level of undo, the clipboard, ES_NUMBER, ES_PASSWORD, ES_READONLY and the case
// styles. EN_UPDATE and EN_CHANGE follow each change the user (or EM_REPLACESEL) makes.
#include "ControlsInternal.h"

#include "CommonControls/Dialogs.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Text.h"
#include "os/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

namespace Velmora::Controls {

namespace {

// Limits count UTF-16 units, without the terminating null. An edit starts with the single-line
// value, and WM_NCCREATE swaps in the larger one for ES_MULTILINE.
constexpr size_t kSingleLineLimit = 0x7FFE;    // Win32's default for a single line
constexpr size_t kMultiLineLimit = 0xFFFFFFFE; // and the most, which EM_LIMITTEXT 0 gives
// Pixels between the client's left edge and the text. Painting, hit testing and scrolling each use
// it, so a click lands on the character that was drawn there.
constexpr int kMargin = 1;

// One per window: attached in WM_NCCREATE, freed in WM_NCDESTROY. `anchor` and `caret` are UTF-16
// indexes into `text`, no greater than its size, and equal when nothing is selected. Code that
// shortens `text` must bring both back into range.
struct EditState : Common {
    std::u16string text;
    size_t anchor = 0; // where the selection started
    size_t caret = 0;  // where it ends: the caret
    size_t limit = kSingleLineLimit;
    // Zero means plain text. Any other value stops copy and cut, and masks the text of a
    // single-line edit.
    char16_t password = 0;
    bool modified = false;
    bool focused = false;
    // True while a mouse drag is extending the selection.
    bool tracking = false;
    int scroll = 0; // pixels the single line is scrolled left
    // A copy of the whole text, not a record of the change. With its anchor and caret it means
    // something just while `canUndo` is set.
    std::u16string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
    bool canUndo = false;
};

DWORD Style(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

// The anchor may lie after the caret when the selection was made backwards: anchor 5 and caret 2
// give the range 2 to 5, the end not included.
size_t SelStart(const EditState& state) {
    return std::min(state.anchor, state.caret);
}
size_t SelEnd(const EditState& state) {
    return std::max(state.anchor, state.caret);
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
}

// The text as shown: password characters for a password edit.
std::u16string Shown(HWND window, const EditState& state) {
    // One mask character stands for each code unit, so an index into the shown text is also an
    // index into `state.text`.
    if (state.password && !(Style(window) & ES_MULTILINE)) {
        return std::u16string(state.text.size(), state.password);
    }
    return state.text;
}

// Measures with whatever font is selected in `dc`, so the caller must select the edit's font
// first. An empty or reversed range is 0 wide.
int TextWidth(HDC dc, const std::u16string& text, size_t from, size_t to) {
    if (to <= from) {
        return 0;
    }
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + from, static_cast<int>(to - from), &size);
    return size.cx;
}

// The lines of a multi-line text: start and end (before "\r\n" or "\n") of each.
std::vector<std::pair<size_t, size_t>> Lines(const std::u16string& text) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Runs one step past the last unit so that the final line is entered too, even an empty one:
    // "a\r\nb" gives (0,1) and (3,4), "a\n" gives (0,1) and (2,2), and "" gives (0,0). The result
    // is therefore never empty, and callers rely on that when they take size() - 1.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            // `i > start` keeps the look back inside this line, and keeps index -1 from being read
            // at the start of the text.
            size_t end = (i > start && text[i - 1] == u'\r') ? i - 1 : i;
            if (i == text.size() && i > 0 && text[i - 1] == u'\r') {
                end = i - 1;
            }
            lines.emplace_back(start, end);
            start = i + 1;
        }
    }
    return lines;
}

// Keeps the caret in sight on a single line.
void ScrollToCaret(HWND window, EditState& state) {
    if (Style(window) & ES_MULTILINE) {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - 2 * kMargin;
    HDC dc = GetDC(window);
    // The font must be selected before measuring, and the old one put back before the DC is
    // released.
    HGDIOBJ old = Select(dc, FontOr(state.font));
    const std::u16string shown = Shown(window, state);
    const int caretX = TextWidth(dc, shown, 0, state.caret);
    Select(dc, old);
    ReleaseDC(window, dc);
    // Scrolls a quarter of the width further than needed, so that the next few keys don't each
    // scroll again. With width 100 and scroll 0, a caret at 130 sets scroll to 55 and shows at 75.
    // Moving back to 40 is then left of 55 and sets scroll to 15.
    if (caretX - state.scroll > width) {
        state.scroll = caretX - width + width / 4;
    } else if (caretX < state.scroll) {
        state.scroll = std::max(0, caretX - width / 4);
    }
}

// Call it once text, anchor and caret are final: scrolling measures up to the caret, and the
// notifications let other code read the edit. EN_UPDATE goes out before the repaint is asked for,
// EN_CHANGE after.
void Changed(HWND window, EditState& state) {
    state.modified = true;
    ScrollToCaret(window, state);
    Notify(window, EN_UPDATE);
    Repaint(window);
    Notify(window, EN_CHANGE);
}

// Must run before the text is altered. It overwrites the level saved before.
void SaveUndo(EditState& state) {
    state.undoText = state.text;
    state.undoAnchor = state.anchor;
    state.undoCaret = state.caret;
    state.canUndo = true;
}

// Puts `insert` in the selection's place, keeping to the limit: what does not fit is left out and
// EN_MAXTEXT sent. True when the text changed.
bool ReplaceSelection(HWND window, EditState& state, std::u16string insert, bool undoable) {
    const size_t start = SelStart(state);
    const size_t end = SelEnd(state);
    // What stays once the selection is gone; the selected units don't count against the limit.
    // With limit 10, 9 units and 2 of them selected, 7 are kept, so an insert of 5 is cut to 3.
    const size_t kept = state.text.size() - (end - start);
    bool truncated = false;
    if (kept + insert.size() > state.limit) {
        // The text can already be longer than the limit, since EM_LIMITTEXT doesn't shorten it.
        // Without the test the unsigned subtraction would wrap to a huge room.
        const size_t room = state.limit > kept ? state.limit - kept : 0;
        insert.resize(room);
        truncated = true;
    }
    // Nothing to insert and nothing to remove: leave before the undo level, the modified flag and
    // the change notifications are touched.
    if (insert.empty() && start == end) {
        if (truncated) {
            Notify(window, EN_MAXTEXT);
        }
        return false;
    }
    if (undoable) {
        SaveUndo(state);
    }
    state.text.replace(start, end - start, insert);
    // The selection collapses to a caret just after the inserted text.
    state.anchor = state.caret = start + insert.size();
    Changed(window, state);
    if (truncated) {
        Notify(window, EN_MAXTEXT);
    }
    return true;
}

std::u16string SelectedText(const EditState& state) {
    return state.text.substr(SelStart(state), SelEnd(state) - SelStart(state));
}

void Copy(HWND window, const EditState& state) {
    if (state.password || SelStart(state) == SelEnd(state)) {
        return; // a password never leaves its edit
    }
    const std::u16string text = SelectedText(state);
    // The clipboard takes movable global memory, and CF_UNICODETEXT must end in a null, hence the
    // extra unit.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!block) {
        return;
    }
    auto* bytes = static_cast<char16_t*>(GlobalLock(block));
    std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    GlobalUnlock(block);
    if (OpenClipboard(window)) {
        EmptyClipboard();
        // Once this succeeds the system owns the block and it must not be freed here. On failure
        // it is still ours, as it is when the clipboard can't be opened.
        if (!SetClipboardData(CF_UNICODETEXT, block)) {
            GlobalFree(block);
        }
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

// Gives an empty string when the clipboard can't be opened or holds no Unicode text.
std::u16string ClipboardText(HWND window) {
    std::u16string text;
    if (!OpenClipboard(window)) {
        return text;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data) {
        const auto* units = static_cast<const char16_t*>(GlobalLock(data));
        if (units) {
            // The block's size bounds the search, so data without a terminating null isn't read
            // past its end.
            const size_t most = GlobalSize(data) / sizeof(char16_t);
            size_t length = 0;
            while (length < most && units[length] != 0) {
                ++length;
            }
            // Copied while the block is locked and the clipboard open; the memory belongs to the
            // clipboard, so no pointer into it may be kept.
            text.assign(units, length);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Without ES_NUMBER anything passes. With it just the ASCII digits do, so signs, separators and
// spaces are refused.
bool Accepts(HWND window, char16_t character) {
    return !(Style(window) & ES_NUMBER) || (character >= u'0' && character <= u'9');
}

// Maps unit by unit, so the length stays the same. ES_UPPERCASE wins if both styles are set.
std::u16string Cased(HWND window, std::u16string text) {
    const DWORD style = Style(window);
    for (char16_t& unit : text) {
        if (style & ES_UPPERCASE) {
            unit = static_cast<char16_t>(std::towupper(unit));
        } else if (style & ES_LOWERCASE) {
            unit = static_cast<char16_t>(std::towlower(unit));
        }
    }
    return text;
}

void Paste(HWND window, EditState& state) {
    std::u16string text = ClipboardText(window);
    if (!(Style(window) & ES_MULTILINE)) {
        // A single line takes the clipboard text up to its first line break. The cut comes before
        // the check below, so "12\r\nab" pastes as "12" even with ES_NUMBER.
        const size_t line = text.find_first_of(u"\r\n");
        if (line != std::u16string::npos) {
            text.resize(line);
        }
    }
    // All or nothing: one refused unit rejects the whole paste. "12a" in an ES_NUMBER edit beeps
    // and leaves text and selection as they were.
    for (char16_t unit : text) {
        if (!Accepts(window, unit)) {
            MessageBeep(0);
            return;
        }
    }
    ReplaceSelection(window, state, Cased(window, text), true);
}

void Undo(HWND window, EditState& state) {
    if (!state.canUndo) {
        return;
    }
    // Swapping rather than copying leaves the undone state in the undo fields, so a second undo
    // brings the change back. That is why `canUndo` stays set.
    std::swap(state.text, state.undoText);
    std::swap(state.anchor, state.undoAnchor);
    std::swap(state.caret, state.undoCaret);
    Changed(window, state);
}

// Keys and mouse move the caret through here. `extend` leaves the anchor where it is, so the
// selection grows or shrinks; otherwise it collapses to the caret. A target past the end is
// brought back to it.
void MoveCaret(HWND window, EditState& state, size_t to, bool extend) {
    state.caret = std::min(to, state.text.size());
    if (!extend) {
        state.anchor = state.caret;
    }
    ScrollToCaret(window, state);
    Repaint(window);
}

// The character index nearest to a client point.
size_t IndexAt(HWND window, EditState& state, POINT point) {
    HDC dc = GetDC(window);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    const std::u16string shown = Shown(window, state);
    size_t from = 0;
    size_t to = shown.size();
    // Turns the client position into one measured from the start of the text, undoing the offset
    // used when painting.
    int x = point.x - kMargin + state.scroll;
    if (Style(window) & ES_MULTILINE) {
        const auto lines = Lines(shown);
        const int height = LineHeight(window, state.font);
        // A drag can leave the window: above it gives the first line, below the last line gives
        // the last. The inner max guards against dividing by a zero height.
        const size_t line =
            std::min(lines.size() - 1, static_cast<size_t>(std::max(0, point.y / std::max(1, height))));
        from = lines[line].first;
        to = lines[line].second;
        x = point.x - kMargin;
    }
    // A point left of the line keeps this start. One past its end runs through the loop and leaves
    // the line's end.
    size_t best = from;
    for (size_t i = from; i <= to; ++i) {
        const int width = TextWidth(dc, shown, from, i);
        if (width <= x) {
            best = i;
        }
        if (i < to) {
            const int next = TextWidth(dc, shown, from, i + 1);
            if (x >= width && x < next) {
                // Picks the nearer side of the character under the point. For one spanning 20 to
                // 28, x = 23 gives its start (6 < 8) and x = 24 the index after it (8 >= 8).
                best = (x - width) * 2 >= next - width ? i + 1 : i;
                break;
            }
        }
    }
    Select(dc, old);
    ReleaseDC(window, dc);
    return best;
}

void PaintEdit(HWND window, EditState& state, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    // A read-only or disabled edit asks for its colours as a static control does.
    const bool readOnly = (Style(window) & ES_READONLY) || !IsWindowEnabled(window);
    HBRUSH brush = AskColours(window, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = Select(dc, FontOr(state.font));
    // Comes after AskColours, so that gray replaces a text colour set there.
    if (!IsWindowEnabled(window)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    const std::u16string shown = Shown(window, state);
    const int height = LineHeight(window, state.font);
    const bool multi = (Style(window) & ES_MULTILINE) != 0;
    // A single-line edit is painted as one line, even if its text holds line breaks.
    std::vector<std::pair<size_t, size_t>> lines =
        multi ? Lines(shown) : std::vector<std::pair<size_t, size_t>>{{0, shown.size()}};
    const size_t selStart = SelStart(state);
    const size_t selEnd = SelEnd(state);
    const bool showSelection = state.focused || (Style(window) & ES_NOHIDESEL);
    // Kept so that the colour can be put back after each highlighted stretch.
    const COLORREF textColour = GetTextColor(dc);
    for (size_t line = 0; line < lines.size(); ++line) {
        const auto [from, to] = lines[line];
        // Lines of a multi-line edit stack from the top; a single line is centred. A client 30
        // high with a line of 16 gives y = 7, and a client lower than the line gives 0.
        const int y = multi ? static_cast<int>(line) * height : std::max(0, (client.bottom - height) / 2);
        const int x0 = kMargin - (multi ? 0 : state.scroll);
        ExtTextOutW(dc, x0, y, 0, nullptr, shown.c_str() + from, static_cast<UINT>(to - from), nullptr);
        // The part of the selection on this line. With lines (0,1) and (3,4) and a selection from
        // 0 to 4, the stretches are 0 to 1 and 3 to 4; the break between is not highlighted. A
        // line outside the selection gives a >= b.
        const size_t a = std::max(from, selStart);
        const size_t b = std::min(to, selEnd);
        if (showSelection && a < b) {
            RECT highlight{x0 + TextWidth(dc, shown, from, a), y, x0 + TextWidth(dc, shown, from, b),
                           y + height};
            FillSolid(dc, highlight, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // The selected part is drawn a second time over the line, on the highlight just
            // filled, which covered the first drawing.
            ExtTextOutW(dc, highlight.left, y, 0, nullptr, shown.c_str() + a, static_cast<UINT>(b - a),
                        nullptr);
            SetTextColor(dc, textColour);
        }
        // The caret is painted here as a bar one pixel wide, so moving it needs a repaint. `to` is
        // included so that it shows after the last character.
        if (state.focused && state.caret >= from && state.caret <= to) {
            const int caretX = x0 + TextWidth(dc, shown, from, state.caret);
            RECT caret{caretX, y, caretX + 1, y + height};
            FillSolid(dc, caret, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    Select(dc, oldFont);
}

// Starts afresh with new text: caret at the start, no undo, not modified. Null counts as empty.
// Text over the limit is cut without EN_MAXTEXT, so the limit must be set first. The caller
// repaints and notifies.
void SetText(EditState& state, const char16_t* text) {
    state.text = text ? std::u16string(text) : std::u16string();
    if (state.text.size() > state.limit) {
        state.text.resize(state.limit);
    }
    state.anchor = state.caret = 0;
    state.scroll = 0;
    state.canUndo = false;
    state.modified = false;
}

void KeyDown(HWND window, EditState& state, WPARAM key) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool multi = (Style(window) & ES_MULTILINE) != 0;
    switch (key) {
    case VK_LEFT:
        // With a selection and no Shift, the arrow drops the selection and goes to its edge
        // instead of moving by one. VK_RIGHT does the same with the other edge.
        if (!shift && state.anchor != state.caret) {
            MoveCaret(window, state, SelStart(state), false);
        } else if (state.caret > 0) {
            size_t to = state.caret - 1;
            // "\r\n" is crossed in one step so that the caret doesn't stop inside it: in "a\r\nb",
            // Left from 3 goes to 1 and Right from 1 goes to 3.
            if (to > 0 && state.text[to] == u'\n' && state.text[to - 1] == u'\r') {
                --to;
            }
            MoveCaret(window, state, to, shift);
        }
        break;
    case VK_RIGHT:
        if (!shift && state.anchor != state.caret) {
            MoveCaret(window, state, SelEnd(state), false);
        } else if (state.caret < state.text.size()) {
            size_t to = state.caret + 1;
            if (state.text[state.caret] == u'\r' && to < state.text.size() && state.text[to] == u'\n') {
                ++to;
            }
            MoveCaret(window, state, to, shift);
        }
        break;
    case VK_HOME:
    case VK_END: {
        size_t to = key == VK_HOME ? 0 : state.text.size();
        // With Ctrl, or on a single line, Home and End go to the ends of the whole text; otherwise
        // to those of the caret's line.
        if (multi && !control) {
            for (const auto& line : Lines(state.text)) {
                if (state.caret >= line.first && state.caret <= line.second) {
                    to = key == VK_HOME ? line.first : line.second;
                }
            }
        }
        MoveCaret(window, state, to, shift);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (multi) {
            const auto lines = Lines(state.text);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (state.caret >= lines[i].first && state.caret <= lines[i].second) {
                    // The column counts characters, not pixels, and is cut to the target line's
                    // length. With lines (0,5) and (7,9), Down from 4 aims at 11 and lands on 9.
                    // On the first or last line the target is that same line.
                    const size_t column = state.caret - lines[i].first;
                    const size_t target =
                        key == VK_UP ? (i == 0 ? 0 : i - 1) : std::min(lines.size() - 1, i + 1);
                    MoveCaret(window, state, std::min(lines[target].first + column, lines[target].second),
                              shift);
                    break;
                }
            }
        } else {
            // On a single line Up acts as Left and Down as Right; Shift is read again in the
            // nested call, so it still extends.
            KeyDown(window, state, key == VK_UP ? VK_LEFT : VK_RIGHT);
        }
        break;
    case VK_DELETE:
        if (Style(window) & ES_READONLY) {
            break;
        }
        if (shift) {
            // Sent as a message rather than calling Copy directly, so that the password and
            // read-only tests in the WM_CUT case apply.
            SendMessageW(window, WM_CUT, 0, 0);
        } else {
            // With nothing selected, the next character (or a whole "\r\n") is selected first and
            // then removed like any selection. Undo saves that selection too, so the text comes
            // back selected. At the end of the text nothing is selected and ReplaceSelection does
            // nothing.
            if (state.anchor == state.caret && state.caret < state.text.size()) {
                state.caret += (state.text[state.caret] == u'\r' && state.caret + 1 < state.text.size() &&
                                state.text[state.caret + 1] == u'\n')
                                   ? 2
                                   : 1;
            }
            ReplaceSelection(window, state, u"", true);
        }
        break;
    case VK_INSERT:
        if (control) {
            SendMessageW(window, WM_COPY, 0, 0);
        } else if (shift) {
            SendMessageW(window, WM_PASTE, 0, 0);
        }
        break;
    default:
        break;
    }
}

void Character(HWND window, EditState& state, char16_t character) {
    const bool readOnly = (Style(window) & ES_READONLY) != 0;
    // Ctrl with a letter arrives as that letter's place in the alphabet. The clipboard and undo
    // keys are passed on as messages, so each rule about them stays in one place, the window
    // procedure.
    switch (character) {
    case 1: // Ctrl+A
        state.anchor = 0;
        state.caret = state.text.size();
        Repaint(window);
        return;
    case 3: // Ctrl+C
        SendMessageW(window, WM_COPY, 0, 0);
        return;
    case 22: // Ctrl+V
        SendMessageW(window, WM_PASTE, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessageW(window, WM_CUT, 0, 0);
        return;
    case 26: // Ctrl+Z
        SendMessageW(window, WM_UNDO, 0, 0);
        return;
    case 8: // Backspace
        // Tested here because ReplaceSelection doesn't look at ES_READONLY.
        if (readOnly) {
            MessageBeep(0);
            return;
        }
        // Selects the character before the caret, or both halves of "\r\n", for ReplaceSelection
        // to remove. At the start of the text there is nothing to select and the key has no
        // effect.
        if (state.anchor == state.caret && state.caret > 0) {
            size_t back = 1;
            if (state.caret >= 2 && state.text[state.caret - 1] == u'\n' &&
                state.text[state.caret - 2] == u'\r') {
                back = 2;
            }
            state.anchor = state.caret - back;
        }
        ReplaceSelection(window, state, u"", true);
        return;
    case u'\r':
        if (!readOnly && (Style(window) & ES_MULTILINE)) {
            // Enter is stored as the pair that Lines, the arrow keys and both delete keys treat as
            // one break.
            ReplaceSelection(window, state, u"\r\n", true);
        }
        return;
    default:
        break;
    }
    // Drops the control codes not handled above. Tab alone goes on, and then just in a multi-line
    // edit.
    if (character < u' ' && character != u'\t') {
        return;
    }
    if (character == u'\t' && !(Style(window) & ES_MULTILINE)) {
        return;
    }
    if (readOnly || !Accepts(window, character)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(window, state, Cased(window, std::u16string(1, character)), true);
}

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* state = StateOf<EditState>(window);
    // Messages can come before WM_NCCREATE has attached the state or after WM_NCDESTROY has freed
    // it. Past this test, `state` is null in no case but WM_NCCREATE.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE: {
        EditState* fresh = AttachState<EditState>(window);
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The limit must be raised before SetText below, which would otherwise cut a long initial
        // text to the single-line limit.
        if (create->style & ES_MULTILINE) {
            fresh->limit = kMultiLineLimit;
        }
        if (create->style & ES_PASSWORD) {
            fresh->password = u'*';
        }
        SetText(*fresh, create->lpszName);
        return TRUE;
    }
    case WM_NCDESTROY:
        FreeState<EditState>(window);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* asked = reinterpret_cast<const MSG*>(lParam);
        // Asks for Enter in a dialog just when ES_WANTRETURN is set; otherwise the dialog manager
        // keeps it for the default button. `asked` is null when the query is about no particular
        // key.
        if ((Style(window) & ES_MULTILINE) && asked && asked->message == WM_KEYDOWN) {
            if ((asked->wParam == VK_RETURN && (Style(window) & ES_WANTRETURN))) {
                code |= DLGC_WANTMESSAGE;
            }
        }
        return code;
    }
    case WM_SETTEXT:
        SetText(*state, reinterpret_cast<const char16_t*>(lParam));
        Repaint(window);
        if (!(Style(window) & ES_MULTILINE)) {
            Notify(window, EN_UPDATE);
            Notify(window, EN_CHANGE);
        }
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) {
            return 0;
        }
        // wParam counts the terminating null: room for 5 with a text of 10 copies 4 units, adds
        // the null and returns 4.
        const size_t count = std::min(static_cast<size_t>(wParam) - 1, state->text.size());
        auto* out = reinterpret_cast<char16_t*>(lParam);
        std::memcpy(out, state->text.data(), count * sizeof(char16_t));
        out[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.size());
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        if (lParam) {
            Repaint(window);
        }
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SETFOCUS:
        state->focused = true;
        Repaint(window);
        Notify(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        Repaint(window);
        Notify(window, EN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because PaintEdit fills the whole client area itself;
        // erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintEdit(window, *state, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ENABLE:
        Repaint(window);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window) {
            SetFocus(window);
        }
        const size_t at = IndexAt(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        MoveCaret(window, *state, at, (wParam & MK_SHIFT) != 0);
        // With the capture, moves and the button's release still arrive when the drag leaves the
        // window.
        SetCapture(window);
        state->tracking = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->tracking) {
            MoveCaret(window, *state,
                      IndexAt(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED at once. That case also
            // ends the drag when something else takes the capture.
            state->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->tracking = false;
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, *state, wParam);
        return 0;
    case WM_CHAR:
        Character(window, *state, static_cast<char16_t>(wParam));
        return 0;
    case WM_COPY:
        Copy(window, *state);
        return 0;
    case WM_CUT:
        // The password test guards the removal as well: Copy would refuse, and the text would be
        // lost without reaching the clipboard.
        if (!state->password && !(Style(window) & ES_READONLY)) {
            Copy(window, *state);
            ReplaceSelection(window, *state, u"", true);
        }
        return 0;
    case WM_CLEAR:
        if (!(Style(window) & ES_READONLY)) {
            ReplaceSelection(window, *state, u"", true);
        }
        return 0;
    case WM_PASTE:
        if (!(Style(window) & ES_READONLY)) {
            Paste(window, *state);
        }
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo(window, *state);
        // Still TRUE after an undo, since the undone change can be brought back.
        return state->canUndo ? TRUE : FALSE;
    case EM_CANUNDO:
        return state->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        state->canUndo = false;
        return 0;
    case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(SelStart(*state));
        const DWORD end = static_cast<DWORD>(SelEnd(*state));
        if (wParam) {
            *reinterpret_cast<DWORD*>(wParam) = start;
        }
        if (lParam) {
            *reinterpret_cast<DWORD*>(lParam) = end;
        }
        // The result has 16 bits for each index, so a larger one is reported as 65535; the
        // pointers above receive the full values.
        return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
        // Taken as signed 32-bit values so that -1 is seen as negative, even when it arrives as
        // 0xFFFFFFFF in a wider parameter.
        const int64_t start = static_cast<int32_t>(wParam);
        const int64_t end = static_cast<int32_t>(lParam);
        const int64_t size = static_cast<int64_t>(state->text.size());
        if (start < 0) {
            state->anchor = state->caret; // no selection, the caret stays
        } else {
            state->anchor = static_cast<size_t>(std::min(start, size));
            // A negative end means the end of the text, so 0 and -1 select everything. A start
            // greater than the end is kept as it is: the caret then stands before the anchor.
            state->caret = static_cast<size_t>(end < 0 ? size : std::min(end, size));
        }
        ScrollToCaret(window, *state);
        Repaint(window);
        return 0;
    }
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // A program's replacement skips the ES_READONLY, ES_NUMBER and case rules that typing and
        // pasting follow, but not the limit. wParam says whether it can be undone.
        ReplaceSelection(window, *state, text ? std::u16string(text) : std::u16string(), wParam != 0);
        return 0;
    }
    case EM_LIMITTEXT: {
        const bool multi = (Style(window) & ES_MULTILINE) != 0;
        // Zero asks for the largest limit. Text already longer is left alone; the limit applies to
        // later changes.
        state->limit = wParam == 0 ? (multi ? kMultiLineLimit : 0x7FFFFFFE) : static_cast<size_t>(wParam);
        return 0;
    }
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_SETPASSWORDCHAR:
        state->password = static_cast<char16_t>(wParam);
        Repaint(window);
        return 0;
    case EM_GETPASSWORDCHAR:
        return state->password;
    case EM_SETREADONLY: {
        LONG style = GetWindowLongW(window, GWL_STYLE);
        // The style bit is the one record of the read-only state; the tests elsewhere read it
        // afresh, so nothing else needs updating.
        SetWindowLongW(window, GWL_STYLE,
                       wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG>(ES_READONLY)));
        Repaint(window);
        return TRUE;
    }
    case EM_GETMODIFY:
        return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        // An empty multi-line edit still counts one line, as Lines gives at least one.
        return (Style(window) & ES_MULTILINE) ? static_cast<LRESULT>(Lines(state->text).size()) : 1;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Must have succeeded before a window of class WC_EDITW is created, or that window won't get this
// procedure.
bool RegisterEdit() {
    return RegisterControlClass(WC_EDITW, EditProcedure, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace Velmora::Controls
