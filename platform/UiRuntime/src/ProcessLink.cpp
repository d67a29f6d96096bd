// The link between the user's UI processes: a slot held for the process's life, a server answering
// on its socket while the runtime runs, and the calls that go to the holder of a handle's slot.
// Requests are an operation byte and its fields (little-endian numbers, texts as a count and UTF-16
// units); answers are the fields of the result.
#include "ProcessLink.h"

#include "HandleTable.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"

#include "os/UserLink.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

namespace Velmora::Ui {

namespace {

// Carries window calls between the UI processes of one user. A Remote function encodes its request
// with Writer, Call sends it to the slot held in the window's handle, and Reader decodes what
// comes back. On the other side the server hands the bytes to Answer, which reads the fields in
// the same order, runs the ordinary window function on a local window and encodes the result. The
// two sides agree only through the Op values and the field order, so a change to one needs the
// matching change in the other. StartProcessLink has to claim a slot before the server can run.
constexpr DWORD kQueryTimeoutMs = 5000;
// A send's answer comes this much later than its own time-out at most.
constexpr DWORD kSendMarginMs = 1000;
constexpr UINT kProjectHandOver = 1544;
constexpr UINT kHelpRequest = 1545;

// The values travel as a request's first byte, so both processes must agree on them. Only the
// first is written out; a new one in the middle would shift those after it. Zero stays free,
// because Reader::U8 gives 0 for an empty request and that must match no case in Answer.
enum class Op : uint8_t {
    FindWindow = 1,
    TopLevels,
    GetProp,
    IsWindow,
    IsIconic,
    ThreadProcess,
    LastActivePopup,
    Show,
    Foreground,
    BringToTop,
    Send,
    Post,
};

// Appends fields in the order of the calls; each call returns the writer itself so that a whole
// request can be one chained expression.
class Writer {
public:
    Writer& U8(uint8_t value) {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    // The low byte goes first whatever the machine's own order: 1544 (0x608) becomes 08 06 00 00.
    Writer& U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    Writer& U64(uint64_t value) {
        U32(static_cast<uint32_t>(value));
        return U32(static_cast<uint32_t>(value >> 32));
    }
    // A text or none (null).
    Writer& Text(const char16_t* text) {
        // None is the count 0xFFFFFFFF with no units after it, which keeps it apart from an empty
        // text, whose count is 0. The text "ab" becomes 02 00 00 00 61 00 62 00.
        if (!text) {
            return U32(0xFFFFFFFFu);
        }
        std::u16string_view units(text);
        U32(static_cast<uint32_t>(units.size()));
        for (char16_t unit : units) {
            m_bytes.push_back(static_cast<char>(unit & 0xFF));
            m_bytes.push_back(static_cast<char>(unit >> 8));
        }
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Keeps a reference to the bytes, so the string must outlive the reader. A failed read is final:
// later reads give 0 and Ok stays false, which lets callers read all the fields first and test Ok
// once at the end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool Ok() const { return m_ok; }
    uint8_t U8() {
        if (!Need(1)) {
            return 0;
        }
        return static_cast<uint8_t>(m_bytes[m_at++]);
    }
    uint32_t U32() {
        if (!Need(4)) {
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The byte passes through uint8_t first, since a signed char holding 0x80 would
            // otherwise widen to 0xFFFFFF80 and spoil the higher bytes.
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_at++])) << (8 * i);
        }
        return value;
    }
    uint64_t U64() {
        // The low half is read in a statement of its own: the operands of | have no fixed order of
        // evaluation, so two reads in one expression could swap the halves.
        uint64_t low = U32();
        return low | (static_cast<uint64_t>(U32()) << 32);
    }
    // False for none.
    bool Text(std::u16string& text) {
        // Both none and a cut-off message return false with `text` untouched; only Ok tells them
        // apart, as none leaves it true.
        uint32_t count = U32();
        if (count == 0xFFFFFFFFu || !m_ok) {
            return false;
        }
        // The whole length is checked before the first unit is read, so a count larger than the
        // message costs no work.
        if (!Need(static_cast<size_t>(count) * 2)) {
            return false;
        }
        text.clear();
        for (uint32_t i = 0; i < count; ++i) {
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(m_bytes[m_at]) |
                                                 (static_cast<uint8_t>(m_bytes[m_at + 1]) << 8)));
            m_at += 2;
        }
        return true;
    }

private:
    bool Need(size_t count) {
        // Compares with what is left instead of adding to m_at, which cannot wrap because m_at
        // never passes the end. With 6 bytes and m_at at 4, Need(4) tests 2 >= 4, fails, and m_at
        // stays where it is.
        m_ok = m_ok && m_bytes.size() - m_at >= count;
        return m_ok;
    }
    const std::string& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

struct Link {
    std::mutex lock;   // starting and stopping
    Os::LinkSlot slot; // held from the first start to the process's end
    bool claimed = false;
    // Atomic because OwnSlot reads it without taking `lock`.
    std::atomic<int> number{0}; // the slot's number, 0 for none
    Os::LinkServer server;
};

Link& TheLink() {
    // Allocated once and not deleted, so no destructor runs at exit and the slot stays held until
    // the process ends.
    static Link* link = new Link;
    return *link;
}

int OwnSlot() {
    return TheLink().number.load();
}

std::vector<int> OtherSlots() {
    std::vector<int> slots = Os::HeldLinkSlots();
    // Keeps a process from calling its own server. The order of the remaining slots is unchanged,
    // which NextTopLevel depends on.
    std::erase(slots, OwnSlot());
    return slots;
}

// The sends a thread waiting for another process answers meanwhile.
void ServeOwnSends() {
    // Without this, two threads of different processes that send to each other would both sit
    // waiting until their time-outs ran out.
    ServeSends(*CurrentQueue());
}

// One request to a slot; false when its holder did not answer.
bool Call(int slot, const Writer& request, std::string& answer, DWORD timeoutMs = kQueryTimeoutMs,
          bool serve = true) {
    // INFINITE is translated to the link's own constant; other values pass on as milliseconds.
    uint32_t wait = timeoutMs == INFINITE ? Os::kLinkWaitForever : timeoutMs;
    return Os::CallLinkSlot(slot, request.Bytes(), answer, wait,
                            serve ? ServeOwnSends : std::function<void()>());
}

int SlotOfWindow(HWND window) {
    // The slot is part of the handle's value, so the holder is known without a lookup, even for a
    // window that has since been destroyed.
    return static_cast<int>(HandleTable::SlotOf(window.Value()));
}

// A query about one remote window answered by a single number; `fallback` when nobody answers.
uint64_t AskAbout(Op op, HWND window, uint64_t fallback, bool wide = false) {
    std::string answer;
    // Only a missing answer sets the last error. An answer that is too short gives `fallback` and
    // leaves the error as it was.
    if (!Call(SlotOfWindow(window), Writer().U8(static_cast<uint8_t>(op)).U32(window.Value()), answer)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return fallback;
    }
    Reader reader(answer);
    uint64_t value = wide ? reader.U64() : reader.U32();
    return reader.Ok() ? value : fallback;
}

std::vector<HWND> TopLevelsOf(int slot) {
    std::vector<HWND> windows;
    std::string answer;
    if (!Call(slot, Writer().U8(static_cast<uint8_t>(Op::TopLevels)), answer)) {
        return windows;
    }
    Reader reader(answer);
    uint32_t count = reader.U32();
    // The count comes from the other process, so the loop also ends when the bytes run out. The
    // inner test drops the zero handle that a failed read produces.
    for (uint32_t i = 0; i < count && reader.Ok(); ++i) {
        HWND window(reader.U32());
        if (reader.Ok()) {
            windows.push_back(window);
        }
    }
    return windows;
}

// ---- The answering side (the server's connection threads) ----

// A window of this process named in a request: null for a handle of another process or a dead one.
HWND LocalWindow(uint32_t value) {
    if (HandleTable::Instance().IsRemote(value) || !FindLiveWindow(value)) {
        return HWND();
    }
    return HWND(value);
}

std::string LocalTopLevels() {
    std::vector<uint32_t> handles;
    {
        WindowSystem& system = Windows();
        // The lock covers only the copying of the handles; the answer is encoded after it is
        // released.
        std::lock_guard<std::mutex> guard(system.lock);
        for (const auto& window : system.desktop->children) {
            handles.push_back(window->handle);
        }
    }
    Writer answer;
    answer.U32(static_cast<uint32_t>(handles.size()));
    for (uint32_t handle : handles) {
        answer.U32(handle);
    }
    return answer.Bytes();
}

// Runs a call that belongs to the window's thread there; FALSE when it cannot.
uint32_t OnWindowThread(HWND window, std::function<LRESULT()> task) {
    LRESULT result = 0;
    // Answer runs on a connection thread, while showing or activating a window belongs to the
    // thread that owns it. A null window is turned away before anything is queued.
    if (!window || !RunOnThreadOf(window, std::move(task), kQueryTimeoutMs, result)) {
        return FALSE;
    }
    return static_cast<uint32_t>(result);
}

// Reads each request in the order its Remote counterpart wrote it. A window that is not a live one
// of this process still gets a complete answer, made of zeros or an error code, so the caller can
// tell it from a link that failed.
std::string Answer(const std::string& request) {
    Reader reader(request);
    Op op = static_cast<Op>(reader.U8());
    Writer answer;
    switch (op) {
    case Op::FindWindow: {
        std::u16string className;
        std::u16string windowName;
        bool anyClass = !reader.Text(className);
        bool anyName = !reader.Text(windowName);
        // A text sent as none becomes a null pointer again, which leaves that criterion open; an
        // empty text stays an empty string.
        HWND found = FindWindowExW(HWND(), HWND(), anyClass ? nullptr : className.c_str(),
                                   anyName ? nullptr : windowName.c_str());
        return answer.U32(found.Value()).Bytes();
    }
    case Op::TopLevels:
        return LocalTopLevels();
    case Op::GetProp: {
        HWND window = LocalWindow(reader.U32());
        std::u16string name;
        bool named = reader.Text(name);
        HANDLE value = window && named ? GetPropW(window, name.c_str()) : nullptr;
        // The value travels as a bare 64-bit number; nothing it might point to is copied along.
        return answer.U64(reinterpret_cast<uintptr_t>(value)).Bytes();
    }
    case Op::IsWindow:
        return answer.U32(LocalWindow(reader.U32()) ? 1 : 0).Bytes();
    case Op::IsIconic: {
        HWND window = LocalWindow(reader.U32());
        return answer.U32(window && Velmora::IsIconic(window) ? 1 : 0).Bytes();
    }
    case Op::ThreadProcess: {
        HWND window = LocalWindow(reader.U32());
        DWORD process = 0;
        DWORD thread = window ? Velmora::GetWindowThreadProcessId(window, &process) : 0;
        // Both fields are written even for a dead window, as 0 and 0, because the caller reads
        // two.
        return answer.U32(thread).U32(process).Bytes();
    }
    case Op::LastActivePopup: {
        HWND window = LocalWindow(reader.U32());
        return answer.U32(window ? Velmora::GetLastActivePopup(window).Value() : 0).Bytes();
    }
    case Op::Show: {
        HWND window = LocalWindow(reader.U32());
        int command = static_cast<int>(reader.U32());
        // The lambda holds copies of the handle and the command, so it needs none of this thread's
        // locals when it runs on the other thread.
        return answer.U32(OnWindowThread(window, [=] { return Velmora::ShowWindow(window, command); }))
            .Bytes();
    }
    case Op::Foreground: {
        HWND window = LocalWindow(reader.U32());
        return answer.U32(OnWindowThread(window, [=] { return Velmora::SetForegroundWindow(window); }))
            .Bytes();
    }
    case Op::BringToTop: {
        HWND window = LocalWindow(reader.U32());
        return answer.U32(OnWindowThread(window, [=] { return Velmora::BringWindowToTop(window); })).Bytes();
    }
    case Op::Send: {
        HWND window = LocalWindow(reader.U32());
        UINT message = reader.U32();
        WPARAM wParam = reader.U64();
        LPARAM lParam = static_cast<LPARAM>(reader.U64());
        UINT flags = reader.U32();
        DWORD timeoutMs = reader.U32();
        // The message filter is applied here as well as in Remote::Send. A bad window is reported
        // ahead of a message that may not travel.
        if (!reader.Ok() || !window || !CrossesProcesses(message)) {
            DWORD error = !window ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED;
            return answer.U8(0).U64(0).U32(error).Bytes();
        }
        DWORD_PTR result = 0;
        bool sent =
            timeoutMs == INFINITE
                ? (result = static_cast<DWORD_PTR>(SendMessageW(window, message, wParam, lParam)), true)
                : SendMessageTimeoutW(window, message, wParam, lParam, flags, timeoutMs, &result) != 0;
        // The last error belongs to one thread, so it is written into the answer for Remote::Send
        // to set again on the calling thread.
        return answer.U8(sent ? 1 : 0).U64(result).U32(sent ? 0 : GetLastError()).Bytes();
    }
    case Op::Post: {
        HWND window = LocalWindow(reader.U32());
        UINT message = reader.U32();
        WPARAM wParam = reader.U64();
        LPARAM lParam = static_cast<LPARAM>(reader.U64());
        if (!reader.Ok() || !window || !CrossesProcesses(message)) {
            return answer.U8(0).U32(!window ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED).Bytes();
        }
        // Returns as soon as the message is queued; the answer says nothing about its handling.
        bool posted = PostMessageW(window, message, wParam, lParam) != 0;
        return answer.U8(posted ? 1 : 0).U32(posted ? 0 : GetLastError()).Bytes();
    }
    }
    // Reached for an operation byte without a case. The empty answer makes the caller's first read
    // fail, so it ends as not Ok.
    return {};
}

} // namespace

void StartProcessLink() {
    Link& link = TheLink();
    std::lock_guard<std::mutex> guard(link.lock);
    // Set before the outcome is known, so the claim is tried once per process. After a failed
    // claim `number` stays 0 and later starts do not try again.
    if (!link.claimed) {
        link.claimed = true;
        if (link.slot.Claim()) {
            link.number = link.slot.Number();
            // The handle table learns the slot before the server starts below, so no request is
            // answered while the number is still missing.
            HandleTable::Instance().SetProcessSlot(static_cast<uint32_t>(link.number.load()));
        }
    }
    // A start after a stop finds the slot still held and only restarts the server; a second start
    // in a row changes nothing.
    if (link.slot.Number() != 0 && !link.server.IsRunning()) {
        link.server.Start(link.slot.Number(), Answer);
    }
}

// Only the server ends here. The slot and its number remain, so the next start runs under the same
// number.
void StopProcessLink() {
    Link& link = TheLink();
    std::lock_guard<std::mutex> guard(link.lock);
    // A request may be waiting for this thread: it is answered while the server stops.
    link.server.Stop(ServeOwnSends);
}

bool IsRemoteWindow(HWND window) {
    return HandleTable::Instance().IsRemote(window.Value());
}

// wParam and lParam cross as plain numbers, so a message whose parameter is a pointer would arrive
// with an address of the sender's memory. The range 0xC000 to 0xFFFF is the one for registered
// messages: 0xC123 passes, WM_USER + 1 (0x0401) does not.
bool CrossesProcesses(UINT message) {
    return message == kProjectHandOver || message == kHelpRequest || message == WM_CLOSE ||
           message == WM_DESTROY || (message >= 0xC000 && message <= 0xFFFF);
}

namespace Remote {

HWND FindWindow(const char16_t* className, const char16_t* windowName) {
    if (className && reinterpret_cast<uintptr_t>(className) < 0x10000) {
        return HWND(); // a class atom is this process's own
    }
    Writer request;
    request.U8(static_cast<uint8_t>(Op::FindWindow)).Text(className).Text(windowName);
    // One encoded request serves all the slots. A holder that does not answer is passed over after
    // its time-out, and the first match ends the search.
    for (int slot : OtherSlots()) {
        std::string answer;
        if (!Call(slot, request, answer)) {
            continue;
        }
        Reader reader(answer);
        HWND found(reader.U32());
        if (reader.Ok() && found) {
            return found;
        }
    }
    return HWND();
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    for (int slot : OtherSlots()) {
        std::vector<HWND> theirs = TopLevelsOf(slot);
        windows.insert(windows.end(), theirs.begin(), theirs.end());
    }
    return windows;
}

// For a window of this process `after` is 0, so the first non-empty list supplies the result. With
// slots 2, 3 and 5 and the last window of slot 3, slot 2 is skipped, slot 3 has nothing further,
// and the first window of slot 5 is returned.
HWND NextTopLevel(HWND window) {
    int after = IsRemoteWindow(window) ? SlotOfWindow(window) : 0;
    for (int slot : OtherSlots()) {
        if (slot < after) {
            continue;
        }
        std::vector<HWND> theirs = TopLevelsOf(slot);
        if (slot == after) {
            auto at = std::find(theirs.begin(), theirs.end(), window);
            // A window that has gone since the caller got its handle is not in the list; the walk
            // then goes on with the next slot.
            if (at == theirs.end() || at + 1 == theirs.end()) {
                continue;
            }
            return *(at + 1);
        }
        if (!theirs.empty()) {
            return theirs.front();
        }
    }
    return HWND();
}

HANDLE GetProp(HWND window, const char16_t* name) {
    if (!name || reinterpret_cast<uintptr_t>(name) < 0x10000) {
        return nullptr; // an atom is this process's own
    }
    std::string answer;
    if (!Call(SlotOfWindow(window),
              Writer().U8(static_cast<uint8_t>(Op::GetProp)).U32(window.Value()).Text(name), answer)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Reader reader(answer);
    uint64_t value = reader.U64();
    return reader.Ok() ? reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)) : nullptr;
}

BOOL IsWindow(HWND window) {
    // No answer counts as 0, so a window whose process has ended is reported as no window.
    return AskAbout(Op::IsWindow, window, 0) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    return AskAbout(Op::IsIconic, window, 0) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    std::string answer;
    if (!Call(SlotOfWindow(window), Writer().U8(static_cast<uint8_t>(Op::ThreadProcess)).U32(window.Value()),
              answer)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Reader reader(answer);
    DWORD thread = reader.U32();
    DWORD process = reader.U32();
    // `processId` is written only once both fields have arrived; on failure the caller's variable
    // keeps its value.
    if (!reader.Ok()) {
        return 0;
    }
    if (processId) {
        *processId = process;
    }
    return thread;
}

HWND GetLastActivePopup(HWND window) {
    return HWND(static_cast<uint32_t>(AskAbout(Op::LastActivePopup, window, 0)));
}

BOOL ShowWindow(HWND window, int command) {
    std::string answer;
    Writer request;
    request.U8(static_cast<uint8_t>(Op::Show)).U32(window.Value()).U32(static_cast<uint32_t>(command));
    // The holder itself waits up to 5000 ms for the window's thread, so the caller waits 6000 ms
    // and can still receive its FALSE.
    if (!Call(SlotOfWindow(window), request, answer, kQueryTimeoutMs + kSendMarginMs)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Reader reader(answer);
    return reader.U32() && reader.Ok() ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
    return AskAbout(Op::Foreground, window, 0) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND window) {
    return AskAbout(Op::BringToTop, window, 0) ? TRUE : FALSE;
}

bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
          LRESULT& result) {
    result = 0;
    if (!CrossesProcesses(message)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    Writer request;
    request.U8(static_cast<uint8_t>(Op::Send))
        .U32(window.Value())
        .U32(message)
        .U64(wParam)
        .U64(static_cast<uint64_t>(lParam))
        .U32(flags)
        .U32(timeoutMs);
    // The holder applies `timeoutMs` itself, so its own error should arrive first: 2000 ms there
    // means 3000 ms here. INFINITE is left alone, as adding 1000 to 0xFFFFFFFF would wrap to 999.
    DWORD wait = timeoutMs == INFINITE ? INFINITE : timeoutMs + kSendMarginMs;
    std::string answer;
    // SMTO_BLOCK asks that the caller handle no incoming sends while it waits, so the serving
    // function is left out.
    if (!Call(SlotOfWindow(window), request, answer, wait, !(flags & SMTO_BLOCK))) {
        // An unlimited wait cannot run out, so silence there points to the holder; with a limit it
        // is reported as a time-out.
        SetLastError(timeoutMs == INFINITE ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TIMEOUT);
        return false;
    }
    Reader reader(answer);
    bool sent = reader.U8() != 0;
    result = static_cast<LRESULT>(reader.U64());
    DWORD error = reader.U32();
    if (!reader.Ok()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (!sent) {
        SetLastError(error);
    }
    return sent;
}

BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!CrossesProcesses(message)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Writer request;
    request.U8(static_cast<uint8_t>(Op::Post))
        .U32(window.Value())
        .U32(message)
        .U64(wParam)
        .U64(static_cast<uint64_t>(lParam));
    std::string answer;
    if (!Call(SlotOfWindow(window), request, answer)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Reader reader(answer);
    bool posted = reader.U8() != 0;
    DWORD error = reader.U32();
    if (!reader.Ok() || !posted) {
        // A complete answer carries the holder's own error; one that is cut short has none to pass
        // on.
        SetLastError(reader.Ok() ? error : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

} // namespace Remote

} // namespace Velmora::Ui
