// The clipboard: one table of formats under one lock, opened by one thread at a time.
#include "UiRuntime/Clipboard.h"

#include "ClipboardState.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

namespace {

// Keeps the clipboard formats in one table that the calls read and change under its lock. A writer
// opens, empties (which makes its window the owner), sets data and closes; closing passes changed
// text to the system clipboard and notifies the listeners. Data may be null as a promise, which
// the owner is asked to fill when a reader wants it. Text set as ANSI or Unicode brings the other
// form as a converted entry. Messages are sent with the lock released, since their handlers may
// call back in here.
struct Format {
    UINT format = 0;
    HANDLE data = nullptr;  // null: rendered on demand (unless `converted`)
    bool converted = false; // a text format made from another one; `data` caches the conversion
};

struct ClipboardTable {
    std::mutex lock;
    DWORD openThread = 0; // 0: closed
    uint32_t openWindow = 0;
    // The window that last emptied the clipboard; 0 when it was opened without one or that window
    // is gone.
    uint32_t owner = 0;
    uint32_t rendering = 0; // the owner while it renders a format on demand
    std::vector<Format> formats;
    DWORD sequence = 1;
    bool changed = false; // since it was opened
    std::vector<uint32_t> listeners;
};

ClipboardTable& Table() {
    static ClipboardTable* table = new ClipboardTable; // data may outlive statics
    return *table;
}

bool IsTextFormat(UINT format) {
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

// Data in the table belongs to the clipboard, so it is freed here when dropped. CF_BITMAP holds a
// GDI object handle widened to pointer size, which GlobalFree could not release.
void FreeData(UINT format, HANDLE data) {
    if (!data) {
        return;
    }
    if (format == CF_BITMAP) {
        DeleteObject(HGDIOBJ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data))));
    } else {
        GlobalFree(data);
    }
}

// The pointer is good until the formats change: adding, erasing or reordering entries can move
// them.
Format* Find(ClipboardTable& table, UINT format) {
    for (Format& each : table.formats) {
        if (each.format == format) {
            return &each;
        }
    }
    return nullptr;
}

// The text formats each real text format brings: the other one, converted when read.
void AddConversions(ClipboardTable& table) {
    bool unicode = false;
    bool ansi = false;
    for (const Format& each : table.formats) {
        // Converted entries do not count as sources; otherwise two of them could keep each other
        // alive with no real text left.
        unicode |= each.format == CF_UNICODETEXT && !each.converted;
        ansi |= each.format == CF_TEXT && !each.converted;
    }
    std::erase_if(table.formats, [&](const Format& each) {
        bool stale = each.converted &&
                     ((each.format == CF_TEXT && !unicode) || (each.format == CF_UNICODETEXT && !ansi));
        if (stale) {
            FreeData(each.format, each.data);
        }
        return stale;
    });
    if (unicode && !Find(table, CF_TEXT)) {
        table.formats.push_back(Format{CF_TEXT, nullptr, true});
    }
    if (ansi && !Find(table, CF_UNICODETEXT)) {
        table.formats.push_back(Format{CF_UNICODETEXT, nullptr, true});
    }
}

// Keeps the converted formats after the real ones, as EnumClipboardFormats lists them.
void OrderFormats(ClipboardTable& table) {
    // Stable, so that real formats keep the order in which they were set.
    std::stable_partition(table.formats.begin(), table.formats.end(),
                          [](const Format& each) { return !each.converted; });
}

std::u16string ReadUnicode(HANDLE data) {
    std::u16string text;
    size_t size = GlobalSize(data);
    auto* units = static_cast<const char16_t*>(GlobalLock(data));
    if (units) {
        // The block may be longer than its text or lack a terminator, so reading stops at the
        // first null unit or at the end of the block, whichever comes first; an odd last byte is
        // ignored.
        size_t count = size / sizeof(char16_t);
        text.assign(units, std::find(units, units + count, u'\0'));
        GlobalUnlock(data);
    }
    return text;
}

std::string ReadAnsi(HANDLE data) {
    std::string text;
    size_t size = GlobalSize(data);
    auto* bytes = static_cast<const char*>(GlobalLock(data));
    if (bytes) {
        text.assign(bytes, std::find(bytes, bytes + size, '\0'));
        GlobalUnlock(data);
    }
    return text;
}

HANDLE MakeBlock(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        // GlobalFree returns null on success, so both failures report null.
        return block ? GlobalFree(block) : nullptr;
    }
    std::memcpy(at, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The converted text of `format` made from its real counterpart; null when that is not rendered, or
// when the conversion failed (`*failed` set): the code page cannot be used, or it cannot hold the
// text, which would reach the reader with its characters lost.
HANDLE Convert(ClipboardTable& table, UINT format, bool* failed = nullptr) {
    const auto fail = [&] {
        if (failed != nullptr) {
            *failed = true;
        }
        return HANDLE{};
    };
    if (format == CF_TEXT) {
        Format* source = Find(table, CF_UNICODETEXT);
        // Not rendered yet is no failure: the entry stays on offer and can be converted later.
        if (!source || !source->data) {
            return nullptr;
        }
        std::string ansi;
        bool exact = false;
        if (!Os::Utf16ToAnsi(ReadUnicode(source->data), ansi, &exact) || !exact) {
            return fail();
        }
        return MakeBlock(ansi.c_str(), ansi.size() + 1);
    }
    Format* source = Find(table, CF_TEXT);
    if (!source || !source->data) {
        return nullptr;
    }
    std::u16string unicode;
    if (!Os::AnsiToUtf16(ReadAnsi(source->data), unicode)) {
        return fail();
    }
    return MakeBlock(unicode.c_str(), (unicode.size() + 1) * sizeof(char16_t));
}

// Takes back the converted `format` that could not be made: it is not offered.
void Withdraw(ClipboardTable& table, UINT format) {
    std::erase_if(table.formats, [&](const Format& each) {
        const bool withdrawn = each.format == format && each.converted;
        if (withdrawn && each.data) {
            FreeData(each.format, each.data);
        }
        return withdrawn;
    });
}

// True when the calling thread has the clipboard open; else ERROR_CLIPBOARD_NOT_OPEN.
bool IsOpenHere(const ClipboardTable& table) {
    if (table.openThread != 0 && table.openThread == GetCurrentThreadId()) {
        return true;
    }
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

// Asks the owner to render `format` (WM_RENDERFORMAT), outside the lock; true when it answered.
void RenderOnDemand(uint32_t owner, UINT format) {
    ClipboardTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        // While this is set, SetClipboardData accepts data from the owner's thread, though that
        // thread may not have the clipboard open.
        table.rendering = owner;
    }
    // Blocks until the handler returns. The owner's SetClipboardData takes the lock itself, so
    // holding it here would deadlock.
    SendMessageW(HWND(owner), WM_RENDERFORMAT, format, 0);
    std::lock_guard<std::mutex> guard(table.lock);
    table.rendering = 0;
}

// The text that the system clipboard is to carry: the Unicode text, or the ANSI text converted.
bool TextForSystem(ClipboardTable& table, std::u16string& text) {
    Format* unicode = Find(table, CF_UNICODETEXT);
    // Real text alone is considered, and a promise not yet rendered is passed over: closing does
    // not ask the owner for it.
    if (unicode && !unicode->converted && unicode->data) {
        text = ReadUnicode(unicode->data);
        return true;
    }
    Format* ansi = Find(table, CF_TEXT);
    if (ansi && !ansi->converted && ansi->data) {
        Os::AnsiToUtf16(ReadAnsi(ansi->data), text);
        return true;
    }
    return false;
}

} // namespace

namespace Ui {

// Runs in three steps: find out under the lock whether promises are open, let the owner render
// them without the lock, then lock again and clean up. Ownership is tested again, as another
// thread may have emptied the clipboard meanwhile.
void ClipboardWindowGoes(HWND window) {
    ClipboardTable& table = Table();
    bool renderAll = false;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        std::erase(table.listeners, window.Value());
        if (table.owner == window.Value()) {
            renderAll = std::any_of(table.formats.begin(), table.formats.end(),
                                    [](const Format& each) { return !each.converted && !each.data; });
        }
    }
    if (renderAll) {
        {
            std::lock_guard<std::mutex> guard(table.lock);
            table.rendering = window.Value();
        }
        SendMessageW(window, WM_RENDERALLFORMATS, 0, 0);
    }
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.rendering == window.Value()) {
        table.rendering = 0;
    }
    if (table.owner == window.Value()) {
        // What it did not render goes; the data stays for others to read.
        std::erase_if(table.formats, [](const Format& each) { return !each.converted && !each.data; });
        // Conversions go too when the text they were to be made from has just been erased.
        AddConversions(table);
        table.owner = 0;
    }
    // The clipboard stays open for its thread; just the window is forgotten.
    if (table.openWindow == window.Value()) {
        table.openWindow = 0;
    }
}

} // namespace Ui

BOOL OpenClipboard(HWND window) {
    if (window && !Ui::LookUpWindow(window, Ui::Access::OwnThread)) {
        return FALSE;
    }
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    DWORD thread = GetCurrentThreadId();
    if (table.openThread != 0 && table.openThread != thread) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Opening again on the same thread succeeds and keeps the changed flag, so changes made before
    // are still announced at closing.
    if (table.openThread == 0) {
        table.changed = false;
    }
    table.openThread = thread;
    table.openWindow = window.Value();
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardTable& table = Table();
    std::vector<uint32_t> listeners;
    std::u16string text;
    bool share = false;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!IsOpenHere(table)) {
            return FALSE;
        }
        table.openThread = 0;
        table.openWindow = 0;
        // Listeners and text are copied while locked and used after release, so posting and
        // sharing run without the lock. An open and close with no change announces nothing.
        if (table.changed) {
            listeners = table.listeners;
            share = TextForSystem(table, text);
        }
        table.changed = false;
    }
    if (share) {
        Ui::ShareClipboardText(text);
    }
    for (uint32_t listener : listeners) {
        PostMessageW(HWND(listener), WM_CLIPBOARDUPDATE, 0, 0);
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardTable& table = Table();
    uint32_t former = 0;
    std::vector<Format> dropped;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!IsOpenHere(table)) {
            return FALSE;
        }
        former = table.owner;
        // Taken out under the lock but freed last, after the former owner has handled
        // WM_DESTROYCLIPBOARD.
        dropped = std::exchange(table.formats, {});
        // Opened with a null window, the clipboard gets no owner, and SetClipboardData then
        // refuses promises.
        table.owner = table.openWindow;
        ++table.sequence;
        table.changed = true;
    }
    if (former && IsWindow(HWND(former))) {
        SendMessageW(HWND(former), WM_DESTROYCLIPBOARD, 0, 0);
    }
    for (const Format& each : dropped) {
        FreeData(each.format, each.data);
    }
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (format == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ClipboardTable& table = Table();
    HANDLE replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        // An owner answering WM_RENDERFORMAT or WM_RENDERALLFORMATS need not have the clipboard
        // open; being on the rendering window's thread is enough.
        bool rendering = table.rendering != 0 &&
                         GetCurrentThreadId() == GetWindowThreadProcessId(HWND(table.rendering), nullptr);
        if (!rendering && !IsOpenHere(table)) {
            return nullptr;
        }
        if (!data && !table.owner) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN); // rendered on demand by nobody
            return nullptr;
        }
        Format* existing = Find(table, format);
        if (existing) {
            replaced = existing->data;
            existing->data = data;
            // Real data takes over a converted entry, which from now on is a source itself.
            existing->converted = false;
        } else {
            table.formats.push_back(Format{format, data, false});
        }
        if (IsTextFormat(format)) {
            AddConversions(table);
            for (Format& each : table.formats) {
                if (each.converted && each.data) {
                    FreeData(each.format, std::exchange(each.data, nullptr)); // made again from the new text
                }
            }
            // Text given now is converted now: a conversion that cannot be made is not offered.
            if (data) {
                const UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
                // Looked up afresh, since AddConversions may have moved entries. When both text
                // formats are real there is nothing to convert.
                if (Format* converted = Find(table, other); converted && converted->converted) {
                    bool failed = false;
                    converted->data = Convert(table, other, &failed);
                    if (failed) {
                        Withdraw(table, other);
                    }
                }
            }
        }
        OrderFormats(table);
        // Filling a promise is no new content: the sequence number stays and closing announces
        // nothing for it.
        if (!rendering) {
            ++table.sequence;
            table.changed = true;
        }
    }
    // Freed after the lock is released. Setting the handle that is already stored must not free
    // it.
    if (replaced && replaced != data) {
        FreeData(format, replaced);
    }
    return data;
}

// Returns a handle that still belongs to the clipboard. A promise is rendered first with the lock
// released, then the format is looked up a second time, because the owner's answer changes the
// table.
HANDLE GetClipboardData(UINT format) {
    ClipboardTable& table = Table();
    uint32_t owner = 0;
    UINT render = 0;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (!IsOpenHere(table)) {
            return nullptr;
        }
        Format* found = Find(table, format);
        if (!found) {
            return nullptr;
        }
        if (found->data) {
            return found->data;
        }
        // A format to render first: itself, or the real text a converted one is made from.
        render = !found->converted ? format : (format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
        // If CF_TEXT is a converted entry and CF_UNICODETEXT is a promise, render is
        // CF_UNICODETEXT, and CF_TEXT is converted from it below.
        Format* source = Find(table, render);
        if (source && !source->data) {
            owner = table.owner;
        }
    }
    if (owner) {
        RenderOnDemand(owner, render);
    }
    std::lock_guard<std::mutex> guard(table.lock);
    Format* found = Find(table, format);
    if (!found) {
        return nullptr;
    }
    // The result is stored, so later reads get the same block until the text changes.
    if (found->converted && !found->data) {
        bool failed = false;
        found->data = Convert(table, format, &failed);
        if (failed) {
            Withdraw(table, format);
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return nullptr;
        }
    }
    return found->data;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return Find(table, format) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (!IsOpenHere(table)) {
        return 0;
    }
    // Lets the caller tell the end of the list from a failure, as both return 0.
    SetLastError(NO_ERROR);
    auto at = table.formats.begin();
    // 0 starts the walk, and the caller then passes the format last returned. With two formats A
    // and B, 0 gives A, A gives B and B gives 0; a format not in the list also gives 0.
    if (format != 0) {
        at = std::find_if(table.formats.begin(), table.formats.end(),
                          [&](const Format& each) { return each.format == format; });
        if (at != table.formats.end()) {
            ++at;
        }
    }
    return at == table.formats.end() ? 0 : at->format;
}

int CountClipboardFormats() {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return static_cast<int>(table.formats.size());
}

int GetPriorityClipboardFormat(const UINT* formats, int count) {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // 0 means an empty clipboard, -1 that it holds none of the listed formats. The caller's order
    // decides, not the table's.
    if (table.formats.empty()) {
        return 0;
    }
    for (int i = 0; formats && i < count; ++i) {
        if (Find(table, formats[i])) {
            return static_cast<int>(formats[i]);
        }
    }
    return -1;
}

HWND GetClipboardOwner() {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return HWND(table.owner);
}

HWND GetOpenClipboardWindow() {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return HWND(table.openWindow);
}

// Rises by one for EmptyClipboard and for data set outside rendering, so a reader can compare two
// values to notice new content; the clipboard need not be open for this.
DWORD GetClipboardSequenceNumber() {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.sequence;
}

BOOL AddClipboardFormatListener(HWND window) {
    if (!Ui::LookUpWindow(window, Ui::Access::OwnThread)) {
        return FALSE;
    }
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // A second registration succeeds without a second entry, so a window gets one message per
    // announced change.
    if (std::find(table.listeners.begin(), table.listeners.end(), window.Value()) == table.listeners.end()) {
        table.listeners.push_back(window.Value());
    }
    return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND window) {
    ClipboardTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto at = std::find(table.listeners.begin(), table.listeners.end(), window.Value());
    if (at == table.listeners.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    table.listeners.erase(at);
    return TRUE;
}

} // namespace Velmora
